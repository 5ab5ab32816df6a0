/*
 * Opens an SDL window with an OpenGL 3.3 core context and manages its size, fullscreen state,
 * vertical sync and buffer swaps. Open does the setup in order: video subsystem, window and
 * context, version check, sync. When a step fails it fills `error` and returns null, and the
 * destructor releases whatever had been created by then. SetFullscreen saves the windowed position
 * and size, which windowedPlacement reports for as long as fullscreen lasts.
 */
#include "engine/app/GameWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

namespace engine {

// No driver at all, a null name, counts as headless too.
bool IsHeadlessVideoDriver(const char* driver) {
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string& error) {
  std::unique_ptr<GameWindow> window(new GameWindow());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video driver: ") + SDL_GetError();
    return nullptr;
  }
  window->videoStarted_ = true;

  // At full resolution the 3D scene is drawn straight into the window, which needs depth; a
  // driver that has none for a window still gets one, drawn through an off-screen target.
  for (const int depthBits : {24, 0}) {
    // SDL applies these attributes when the window and context are created, so each attempt sets
    // them all again first. The second attempt, with 0 depth bits, runs only if the first one
    // failed.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    if (window->CreateWindowAndContext(options, error)) break;
  }
  if (!window->context_) return nullptr;
  if (SDL_GL_MakeCurrent(window->window_, window->context_) != 0) {
    error = std::string("cannot use the OpenGL context: ") + SDL_GetError();
    return nullptr;
  }
  // epoxy reports the version as ten times the major number plus the minor, so 3.3 is 33. It asks
  // the current context, hence the MakeCurrent before it.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL driver offers " + window->glDescription() + ", the game needs 3.3";
    return nullptr;
  }
  window->SetVerticalSync(options.verticalSync);
  return window;
}

bool GameWindow::CreateWindowAndContext(const WindowOptions& options, std::string& error) {
  // Clears what a failed earlier attempt left, the context before its window. context_ is reset
  // because the function can return before assigning it again.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width > 0 ? options.width : 540,
                             options.height > 0 ? options.height : 960, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  return true;
}

GameWindow::~GameWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Measured in screen units, whereas drawableSize is in pixels; on a high-DPI display the two can
// differ.
Vector2 GameWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 GameWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

const char* GameWindow::videoDriver() const { return SDL_GetCurrentVideoDriver(); }

std::string GameWindow::glDescription() const {
  const auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + ", " + text(GL_RENDERER);
}

void GameWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  if (fullscreen) {
    // Must be read before the switch, since afterwards SDL would report the fullscreen geometry.
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  }
  // If SDL refuses, fullscreen_ keeps its old value and so still matches the window.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullscreen_ = fullscreen;
  if (!fullscreen && windowedWidth_ > 0 && windowedHeight_ > 0) {
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  }
}

WindowPlacement GameWindow::windowedPlacement() const {
  if (fullscreen_) return {windowedX_, windowedY_, windowedWidth_, windowedHeight_};
  WindowPlacement p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.width, &p.height);
  return p;
}

bool GameWindow::SetVerticalSync(bool on) {
  // Adaptive sync first (tears rather than stutters when a frame is late), then plain.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return true;
  // Reached when sync is turned off or the adaptive interval of -1 was refused. The result tells
  // whether the driver accepted the setting.
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void GameWindow::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
