#include "engine/app/SdlInput.h"

#include <SDL_touch.h>

#include "engine/input/Input.h"

namespace engine {

void SdlEventTranslator::SetSizes(Vector2 windowSize, Vector2 drawableSize) {
  windowSize_ = {windowSize.x > 0 ? windowSize.x : 1.0f, windowSize.y > 0 ? windowSize.y : 1.0f};
  drawableSize_ = {drawableSize.x > 0 ? drawableSize.x : 1.0f,
                   drawableSize.y > 0 ? drawableSize.y : 1.0f};
}

void SdlEventTranslator::Pointer(PointerEvent event, Vector2 pixels) { input_.Push(event, pixels); }

WindowAction SdlEventTranslator::Translate(const SDL_Event& event) {
  // Mouse coordinates are in window units; scale them to drawable pixels.
  const auto mousePixels = [this](int x, int y) {
    return Vector2{static_cast<float>(x) * drawableSize_.x / windowSize_.x,
                   static_cast<float>(y) * drawableSize_.y / windowSize_.y};
  };
  // Touch coordinates are fractions of the window.
  const auto touchPixels = [this](float x, float y) {
    return Vector2{x * drawableSize_.x, y * drawableSize_.y};
  };

  switch (event.type) {
    case SDL_QUIT:
      return WindowAction::Quit;
    case SDL_WINDOWEVENT:
      return WindowEvent(event.window);
    case SDL_KEYDOWN:
      if (event.key.repeat) return WindowAction::None;
      switch (event.key.keysym.sym) {
        case SDLK_F11:
          return WindowAction::ToggleFullscreen;
        case SDLK_F12:
          return WindowAction::Screenshot;
        case SDLK_F1:
          return WindowAction::ToggleOverlay;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          // The phone's back key: the game decides what it means where the player is.
          input_.PushBack();
          return WindowAction::None;
        default:
          return WindowAction::None;
      }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
          finger_)
        return WindowAction::None;
      mouseHeld_ = true;
      Pointer(PointerEvent::Down, mousePixels(event.button.x, event.button.y));
      return WindowAction::None;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || finger_) return WindowAction::None;
      Pointer(PointerEvent::Move, mousePixels(event.motion.x, event.motion.y));
      return WindowAction::None;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
          !mouseHeld_)
        return WindowAction::None;
      mouseHeld_ = false;
      Pointer(PointerEvent::Up, mousePixels(event.button.x, event.button.y));
      return WindowAction::None;
    case SDL_FINGERDOWN:
      // Only the first finger down drives the pointer, and not while the mouse holds it.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || finger_ || mouseHeld_)
        return WindowAction::None;
      finger_ = event.tfinger.fingerId;
      Pointer(PointerEvent::Down, touchPixels(event.tfinger.x, event.tfinger.y));
      return WindowAction::None;
    case SDL_FINGERMOTION:
      if (!finger_ || event.tfinger.fingerId != *finger_) return WindowAction::None;
      Pointer(PointerEvent::Move, touchPixels(event.tfinger.x, event.tfinger.y));
      return WindowAction::None;
    case SDL_FINGERUP:
      if (!finger_ || event.tfinger.fingerId != *finger_) return WindowAction::None;
      finger_.reset();
      Pointer(PointerEvent::Up, touchPixels(event.tfinger.x, event.tfinger.y));
      return WindowAction::None;
    default:
      return WindowAction::None;
  }
}

WindowAction SdlEventTranslator::WindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      input_.PushFocus(true);
      return WindowAction::None;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      input_.PushFocus(false);
      return WindowAction::None;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!minimized_) input_.PushPause(true);
      minimized_ = true;
      return WindowAction::None;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (minimized_) input_.PushPause(false);
      minimized_ = false;
      return WindowAction::Resized;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      return WindowAction::Resized;
    case SDL_WINDOWEVENT_CLOSE:
      return WindowAction::Quit;
    default:
      return WindowAction::None;
  }
}

}  // namespace engine
