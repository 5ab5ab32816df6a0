#pragma once

#include <memory>
#include <string>

#include "engine/app/WindowPlacement.h"
#include "engine/core/Math.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "Toboggan";
  // Window size in screen units; the game draws at the drawable size (pixels).
  int width = 540;
  int height = 960;
  // Hidden windows serve offscreen pictures (screenshots, tests, benchmarks).
  bool visible = true;
  bool resizable = true;
  bool verticalSync = true;
};

// An SDL window with an OpenGL 3.3 core context, current on the calling thread from opening to
// closing. SDL's video subsystem lives as long as the window.
class GameWindow {
 public:
  // Null, with `error` set to one line, when there is no video driver, no window or no GL 3.3.
  static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  void* glContext() const { return context_; }
  Vector2 windowSize() const;
  Vector2 drawableSize() const;
  // The video driver in use ("x11", "wayland", "offscreen", ...).
  const char* videoDriver() const;
  // "4.5 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string glDescription() const;

  bool fullscreen() const { return fullscreen_; }
  // Borderless fullscreen on the window's display, or back to the window at the size and place
  // it had before: SDL alone may keep reporting the full-screen size after leaving it (with no
  // window manager, or one that restores the window on its own), and the game would lay out its
  // screen for a size the window no longer has.
  void SetFullscreen(bool fullscreen);
  // The window's place and size on the desktop in screen units: the ones it had before going
  // full screen, while it is.
  WindowPlacement windowedPlacement() const;
  // False when the driver cannot change it.
  bool SetVerticalSync(bool on);
  void Swap();

 private:
  GameWindow() = default;

  // (Re)creates the window and its GL context with the GL attributes set now.
  bool CreateWindowAndContext(const WindowOptions& options, std::string& error);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoStarted_ = false;
  bool fullscreen_ = false;
  // The window's size and place before it went full screen.
  int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
};

// Whether a video driver puts windows in front of a person: the offscreen and dummy drivers draw
// nowhere anyone can see.
bool IsHeadlessVideoDriver(const char* driver);

}  // namespace engine
