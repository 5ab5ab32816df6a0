#include "engine/app/SdlInput.h"

#include <SDL_touch.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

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
        case SDLK_UP:
          return MoveFocus({0.0f, -1.0f});
        case SDLK_DOWN:
          return MoveFocus({0.0f, 1.0f});
        case SDLK_LEFT:
          return MoveFocus({-1.0f, 0.0f});
        case SDLK_RIGHT:
          return MoveFocus({1.0f, 0.0f});
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
          PressFocusedByKey(event.key.keysym.sym);
          return WindowAction::None;
        default:
          return WindowAction::None;
      }
    case SDL_KEYUP:
      if (keyHolding_ && event.key.keysym.sym == keyHolding_) {
        keyHolding_ = 0;
        Pointer(PointerEvent::Up, keyPosition_);
      }
      return WindowAction::None;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
          finger_ || pad_.holding || keyHolding_)
        return WindowAction::None;
      mouseHeld_ = true;
      Pointer(PointerEvent::Down, mousePixels(event.button.x, event.button.y));
      return WindowAction::None;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || finger_ || pad_.holding || keyHolding_)
        return WindowAction::None;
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
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || finger_ || mouseHeld_ || pad_.holding ||
          keyHolding_)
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
    case SDL_CONTROLLERAXISMOTION:
      ControllerAxis(event.caxis);
      return WindowAction::None;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      ControllerButton(event.cbutton, event.type == SDL_CONTROLLERBUTTONDOWN);
      return WindowAction::None;
    case SDL_CONTROLLERDEVICEREMOVED:
      ControllerRemoved(event.cdevice.which);
      return WindowAction::None;
    default:
      return WindowAction::None;
  }
}

namespace {

float AxisValue(Sint16 value) {
  return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

// A deflection past the dead zone, rescaled so the steering starts from 0 at its edge.
float BeyondDeadZone(float value, float deadZone) {
  const float magnitude = std::abs(value);
  if (magnitude <= deadZone) return 0.0f;
  return std::copysign((magnitude - deadZone) / (1.0f - deadZone), value);
}

bool IsFaceButton(Uint8 button) {
  return button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_B ||
         button == SDL_CONTROLLER_BUTTON_X || button == SDL_CONTROLLER_BUTTON_Y;
}

}  // namespace

WindowAction SdlEventTranslator::MoveFocus(Vector2 direction) {
  if (ui_) ui_->MoveFocus(direction);
  return WindowAction::None;
}

void SdlEventTranslator::PressFocusedByKey(SDL_Keycode key) {
  if (!ui_ || keyHolding_ || mouseHeld_ || finger_ || pad_.holding) return;
  const std::optional<Rect> focused = ui_->FocusedScreenRect();
  if (!focused) return;
  // Held until the key comes up, as a tap on the focused control.
  keyHolding_ = key;
  keyPosition_ = focused->center();
  Pointer(PointerEvent::Down, keyPosition_);
}

bool SdlEventTranslator::Accepts(SDL_JoystickID which) {
  if (pad_.which == which) return true;
  if (pad_.holding) return false;
  pad_ = Pad{};
  pad_.which = which;
  return true;
}

float SdlEventTranslator::Steering() const {
  const float stick = BeyondDeadZone(pad_.stickX, kStickDeadZone);
  const float triggers = BeyondDeadZone(pad_.rightTrigger, kTriggerDeadZone) -
                         BeyondDeadZone(pad_.leftTrigger, kTriggerDeadZone);
  return std::clamp(stick + triggers, -1.0f, 1.0f);
}

void SdlEventTranslator::ControllerAxis(const SDL_ControllerAxisEvent& event) {
  const bool steers = event.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                      event.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                      event.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  if (!steers || !Accepts(event.which)) return;
  const float value = AxisValue(event.value);
  if (event.axis == SDL_CONTROLLER_AXIS_LEFTX) pad_.stickX = value;
  if (event.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) pad_.leftTrigger = value;
  if (event.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) pad_.rightTrigger = value;
  UpdatePadFinger(false);
}

void SdlEventTranslator::ControllerButton(const SDL_ControllerButtonEvent& event, bool down) {
  if (down && event.button == SDL_CONTROLLER_BUTTON_BACK) {
    input_.PushBack();
    return;
  }
  if (down && ui_) {
    switch (event.button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return ui_->MoveFocus({0.0f, -1.0f});
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return ui_->MoveFocus({0.0f, 1.0f});
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return ui_->MoveFocus({-1.0f, 0.0f});
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return ui_->MoveFocus({1.0f, 0.0f});
      default:
        break;
    }
  }
  if (!IsFaceButton(event.button) || !Accepts(event.which)) return;
  const unsigned bit = 1u << event.button;
  const bool wasHeld = (pad_.faceButtons & bit) != 0;
  pad_.faceButtons = down ? (pad_.faceButtons | bit) : (pad_.faceButtons & ~bit);
  UpdatePadFinger(down && !wasHeld);
}

void SdlEventTranslator::ControllerRemoved(SDL_JoystickID which) {
  if (pad_.which != which) return;
  // An unplugged controller lets go of everything it held.
  if (pad_.holding) Pointer(PointerEvent::Up, pad_.position);
  pad_ = Pad{};
}

void SdlEventTranslator::UpdatePadFinger(bool facePressed) {
  const bool held = pad_.faceButtons != 0 || std::abs(pad_.stickX) > kStickDeadZone ||
                    pad_.leftTrigger > kTriggerDeadZone || pad_.rightTrigger > kTriggerDeadZone;
  if (held == pad_.holding) return;
  if (!held) {
    pad_.holding = false;
    Pointer(PointerEvent::Up, pad_.position);
    return;
  }
  // The mouse, a finger or a key already holds the pointer: the controller waits its turn.
  if (mouseHeld_ || finger_ || keyHolding_) return;
  pad_.holding = true;
  // A press lands on the focused control; otherwise low in the middle, where a thumb would be.
  pad_.position = {drawableSize_.x * 0.5f, drawableSize_.y * 0.75f};
  if (facePressed && ui_) {
    if (const std::optional<Rect> focused = ui_->FocusedScreenRect())
      pad_.position = focused->center();
  }
  Pointer(PointerEvent::Down, pad_.position);
}

void SdlEventTranslator::Advance(float seconds) {
  if (!pad_.holding) return;
  const float steering = Steering();
  if (steering == 0.0f) return;
  // A long stall is not a long drag.
  const float dt = std::clamp(seconds, 0.0f, 0.1f);
  pad_.position.x += steering * kDragWidthsPerSecond * drawableSize_.x * dt;
  Pointer(PointerEvent::Move, pad_.position);
}

void SdlEventTranslator::ReportPresence() {
  if (present() == wasPresent_) return;
  wasPresent_ = present();
  input_.PushFocus(wasPresent_);
  if (wasPresent_) return;
  // Away from the window the controller's and the keys' releases never arrive (SDL keeps them
  // for the focused window): what they hold is let go now rather than left held on return.
  if (pad_.holding) Pointer(PointerEvent::Up, pad_.position);
  if (keyHolding_) Pointer(PointerEvent::Up, keyPosition_);
  const std::optional<SDL_JoystickID> which = pad_.which;
  pad_ = Pad{};
  pad_.which = which;
  keyHolding_ = 0;
}

WindowAction SdlEventTranslator::WindowEvent(const SDL_WindowEvent& event) {
  // A minimise usually takes the focus too, and a restore gives it back, in either order or not
  // at all depending on the window manager: leaving and returning are told once each.
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      windowFocused_ = true;
      ReportPresence();
      return WindowAction::None;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      windowFocused_ = false;
      ReportPresence();
      return WindowAction::None;
    case SDL_WINDOWEVENT_MINIMIZED:
      // As on a phone: the focus goes before the pause, and comes back after the resume.
      if (!minimized_) {
        minimized_ = true;
        ReportPresence();
        input_.PushPause(true);
      }
      return WindowAction::None;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (minimized_) input_.PushPause(false);
      minimized_ = false;
      ReportPresence();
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
