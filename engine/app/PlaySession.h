#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/render/GlResources.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Renderer;
class SdlMixerBackend;
class StartupTimeline;

// A running game that draws: a Runtime with the renderer joined to its frame, the render
// settings and light provided to the world as services, and the game's clips in its audio
// library (heard when a sound device is asked for and opens). The window, the screenshot command,
// the render tests and the benchmark all play through one. A GL 3.3 context must be current for
// the whole life of the session.
class PlaySession {
 public:
  struct Options {
    RuntimeOptions runtime;
    // Installs the program's content (component types, build list) before anything loads.
    std::function<void(Runtime&)> setup;
    // Sound through the sound device; without one the game stays silent.
    bool sound = false;
    // The device is opened by OpenSoundDevice rather than at once: finding one can take a tenth
    // of a second, which a window would rather spend showing its first frame. Until then the
    // game is silent.
    bool soundDeviceLater = false;
    RenderSettings renderSettings;
    // Draws into a framebuffer of its own instead of the window's (pictures from hidden
    // windows, whose own framebuffer may show nothing).
    bool offscreen = false;
    // A measured launch: the end of each step of the session's start is marked here.
    StartupTimeline* startup = nullptr;
  };

  explicit PlaySession(const Options& options);
  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  Runtime& runtime() { return *runtime_; }
  World& world() { return runtime_->world(); }
  Renderer& renderer() { return *renderer_; }
  RenderSettings& renderSettings() { return renderSettings_; }
  Environment& environment() { return environment_; }
  // Null when no sound was asked for.
  SdlMixerBackend* sound() { return sound_.get(); }
  // Opens the sound device put off by `soundDeviceLater` (once; nothing without sound).
  void OpenSoundDevice();

  // Loads a build-list scene by name (ignoring case), else the scene file at that path. False
  // with a one-line reason.
  bool LoadScene(const std::string& nameOrFile, std::string& error);
  // The picture's size in pixels: the UI's screen and the renderer's output.
  void Resize(int width, int height);
  // One frame of `realDeltaSeconds`, drawn.
  void Step(float realDeltaSeconds);
  // What the output framebuffer holds now.
  PixelImage Capture() const;

 private:
  RenderSettings renderSettings_;
  Environment environment_;
  // Before the runtime, so sound sources can still stop while the world tears down.
  std::unique_ptr<SdlMixerBackend> sound_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Renderer> renderer_;
  bool offscreen_ = false;
  RenderTarget output_;
};

}  // namespace engine
