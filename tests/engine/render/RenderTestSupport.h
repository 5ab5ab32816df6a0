#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "engine/app/GameWindow.h"
#include "engine/app/PlaySession.h"
#include "engine/fx/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sky.h"
#include "engine/ui/RectTransform.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::testing {

// One hidden offscreen window (EGL on Mesa's software rasteriser) shared by every drawing test of
// the program, or the reason there is none.
struct OffscreenContext {
  std::unique_ptr<GameWindow> window;
  std::string error;

  static OffscreenContext& Get() {
    static OffscreenContext context = [] {
#if defined(__SANITIZE_ADDRESS__)
      // Mesa sets up a few tables on the first context of a process and keeps them till exit,
      // when it unloads its driver; the leak checker would count them as lost.
      __lsan::ScopedDisabler mesaKeepsItsTables;
#endif
      OffscreenContext c;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      WindowOptions options;
      options.visible = false;
      options.resizable = false;
      options.verticalSync = false;
      c.window = GameWindow::Open(options, c.error);
      // The driver's first programs and draws set up more of those tables: make them now.
      if (c.window) {
        World world;
        Renderer warmUp(nullptr);
        warmUp.SetOutputSize(8, 8);
        warmUp.Draw(world);
        glFinish();
      }
      return c;
    }();
    return context;
  }
};

inline float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
inline bool Near(Color a, Color b, float tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}
inline ::testing::AssertionResult ColorNear(Color actual, Color expected, float tolerance) {
  if (Near(actual, expected, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
         << expected.r << ", " << expected.g << ", " << expected.b << ") within " << tolerance;
}

// Pixels of a screen rectangle (origin top left) that pass a test.
inline int CountPixels(const PixelImage& image, const Rect& r,
                       const std::function<bool(Color)>& test) {
  int count = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      if (x >= 0 && y >= 0 && x < image.width && y < image.height && test(image.At(x, y))) ++count;
    }
  }
  return count;
}

// A game session drawing offscreen at `width` x `height`, with stored settings in a temporary
// folder of its own. Tests using it skip when no GL context could be made at all.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OffscreenContext& context = OffscreenContext::Get();
    if (!context.window) GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << context.error;
    // Another context (a screenshot run) may have been current since.
    SDL_GL_MakeCurrent(context.window->sdl(), context.window->glContext());
  }
  void TearDown() override {
    session.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  PlaySession& Start(int width = 540, int height = 960,
                     RenderSettings settings = RenderSettings::ForQuality(RenderSettings::kHigh)) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "toboggan-render-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    PlaySession::Options options;
    options.runtime.dataDirectory = folder_;
    options.runtime.screenSize = {static_cast<float>(width), static_cast<float>(height)};
    options.renderSettings = settings;
    options.offscreen = true;
    session = std::make_unique<PlaySession>(options);
    EXPECT_TRUE(session->renderer().ok()) << session->renderer().error();
    return *session;
  }
  void Load(const std::string& file) {
    std::string error;
    ASSERT_TRUE(session->LoadScene(file, error)) << error;
  }
  PixelImage Frames(int count) {
    for (int i = 0; i < count; ++i)
      session->Step(1.0f / 60.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return session->Capture();
  }

  // Where a world point lands on the picture, by the main camera.
  Vector2 ScreenOf(Vector3 world) const {
    const Camera* camera = Camera::Main(session->world());
    const Vector3 p =
        camera->WorldToScreenPoint(world, {static_cast<float>(session->renderer().outputWidth()),
                                           static_cast<float>(session->renderer().outputHeight())});
    return {p.x, p.y};
  }
  // What open sky looks like at a pixel, by the view of the last frame.
  Color SkyAt(int x, int y) const {
    const Renderer& r = session->renderer();
    const Vector2 size{static_cast<float>(r.outputWidth()), static_cast<float>(r.outputHeight())};
    const glm::vec2 ndc = ViewMath::ScreenToNdc({x + 0.5f, y + 0.5f}, size);
    return SkyColor(session->environment(), r.lastView().RayDirection(ndc));
  }

  std::unique_ptr<PlaySession> session;

 private:
  std::filesystem::path folder_;
};

inline std::string TestScene(const std::string& name) {
  return std::string(TOBOGGAN_RENDER_TEST_DATA) + "/" + name;
}

}  // namespace engine::testing
