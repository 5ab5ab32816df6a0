/*
 * Assembles a drawable game in a fixed order: runtime, audio, world services, the program's
 * content, then the renderer as a system of the world. After that a frame is one world step, which
 * also draws, and Capture reads the result back from the framebuffer the renderer targets.
 * Teardown runs the other way, so nothing is destroyed while the world still refers to it.
 */
#include "engine/app/PlaySession.h"

#include <epoxy/gl.h>

#include <string_view>

#include "engine/app/ProceduralSounds.h"
#include "engine/app/SdlMixerBackend.h"
#include "engine/app/StartupTimeline.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/serial/SceneByName.h"

namespace engine {

namespace {
// Mesa's software rasterisers name themselves in the renderer string.
bool DrawsInSoftware() {
  const GLubyte* name = glGetString(GL_RENDERER);
  // The string is null when no context is current, which counts as hardware drawing here.
  if (!name) return false;
  const std::string_view renderer(reinterpret_cast<const char*>(name));
  for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (renderer.find(soft) != std::string_view::npos) return true;
  return false;
}

void MarkStep(StartupTimeline* startup, std::string_view step) {
  if (startup) startup->Mark(step);
}
}  // namespace

PlaySession::PlaySession(const Options& options)
    : renderSettings_(options.renderSettings), offscreen_(options.offscreen) {
  runtime_ = std::make_unique<Runtime>(options.runtime);
  MarkStep(options.startup, startup_step::kRuntime);
  if (options.sound) {
    sound_ = std::make_unique<SdlMixerBackend>();
    // Even with the device put off, the backend gets its clips and joins the runtime now, so
    // OpenSoundDevice has only the device left to open.
    if (!options.soundDeviceLater) sound_->Open();
    ProceduralSounds::Install(runtime_->audio().library(), *sound_);
    runtime_->audio().SetBackend(sound_.get());
  } else {
    ProceduralSounds::RegisterClips(runtime_->audio().library());
  }
  MarkStep(options.startup, startup_step::kAudio);
  World& world = runtime_->world();
  // Replaces whatever the options held with what the driver reports, before setup can run.
  renderSettings_.softwareRenderer = DrawsInSoftware();
  world.Provide(renderSettings_);
  world.Provide(environment_);
  // Runs after the services are provided, so content can rely on them, and before the renderer
  // joins the world.
  if (options.setup) options.setup(*runtime_);
  Font::Default();  // the renderer's text is drawn with it; loaded once per process
  MarkStep(options.startup, startup_step::kContent);
  // Last in the frame: it draws what the cameras and the UI made of this frame.
  renderer_ = std::make_unique<Renderer>();
  world.AddSystem(*renderer_);
  // Needs the renderer to exist, because Resize passes the size on to it.
  Resize(static_cast<int>(options.runtime.screenSize.x),
         static_cast<int>(options.runtime.screenSize.y));
  MarkStep(options.startup, startup_step::kRenderer);
}

PlaySession::~PlaySession() {
  // The world lets go of the renderer before it is deleted. The sound backend, a member, outlives
  // this body and so the runtime too.
  runtime_->world().RemoveSystem(*renderer_);
  renderer_.reset();
  runtime_.reset();
}

void PlaySession::OpenSoundDevice() {
  // The main sounds replay only when this call opened the device; one already open is left
  // undisturbed.
  if (sound_ && !sound_->isOpen() && sound_->Open()) runtime_->audio().ReplayMainSounds();
}

bool PlaySession::LoadScene(const std::string& nameOrFile, std::string& error) {
  return LoadSceneByNameOrFile(runtime_->world(), runtime_->registry(), nameOrFile, nameOrFile,
                               error);
}

void PlaySession::Resize(int width, int height) {
  runtime_->ui().SetScreenSize(width, height);
  runtime_->ads().SetScreenSize(Vector2{static_cast<float>(width), static_cast<float>(height)});
  renderer_->SetOutputSize(width, height);
  // The framebuffer is handed over again after each resize, as Ensure may have replaced it. If
  // Ensure fails, the renderer keeps its previous target.
  if (offscreen_ && output_.Ensure(width, height, 0, true))
    renderer_->SetOutputFramebuffer(output_.framebuffer());
}

void PlaySession::Step(float realDeltaSeconds) { runtime_->world().Step(realDeltaSeconds); }

PixelImage PlaySession::Capture() const {
  // Zero means the window's own framebuffer; GL_BACK is not a valid read buffer for any other.
  const unsigned framebuffer = renderer_->outputFramebuffer();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // The window's picture is in its back buffer until the swap.
  if (framebuffer == 0) glReadBuffer(GL_BACK);
  return ReadFramebuffer(renderer_->outputWidth(), renderer_->outputHeight());
}

}  // namespace engine
