#pragma once

#include <optional>

#include <SDL_events.h>

#include "engine/core/Math.h"

namespace engine {

class InputSystem;
class UiSystem;
enum class PointerEvent;

// What an SDL event asks of the window driver, beyond feeding the input system.
enum class WindowAction {
  None,
  Quit,
  ToggleFullscreen,  // F11
  Screenshot,        // F12
  ToggleOverlay,     // F1
  Resized,           // the drawable size may have changed
};

// Turns SDL events into the game's input: mouse button 0 and the first touch finger both become
// the one pointer of the InputSystem (pointer positions in drawable pixels, origin top left);
// losing the focus or minimising is leaving the game and becomes one focus event (minimising is
// also a pause), getting both back is returning; Esc (and a device's back key) becomes the back
// key. The mouse events SDL makes up from touches (and the touches it makes up from the mouse) are
// ignored, so a tap counts once.
//
// A game controller is a third finger on the same pointer. The left stick sideways or the
// triggers (the right one steers right, the left one left) put the finger down and drag it, at a
// speed that grows with the deflection; a face button puts it down too, on the control the d-pad
// has focused when there is one. Letting go of all of them lifts the finger, as does unplugging
// the controller. The controller's Back button is the back key. On the keyboard the arrow keys
// move the same focus and Enter or space taps the focused control.
class SdlEventTranslator {
 public:
  // With a UI system the d-pad moves its focus and a face button presses the focused control.
  explicit SdlEventTranslator(InputSystem& input, UiSystem* ui = nullptr)
      : input_(input), ui_(ui) {}

  // The stick's share of the drawable width a finger travels in a second at full deflection.
  static constexpr float kDragWidthsPerSecond = 0.6f;
  // Deflections below these count as released.
  static constexpr float kStickDeadZone = 0.25f;
  static constexpr float kTriggerDeadZone = 0.1f;

  // The window's size in screen coordinates (what mouse events use) and its drawable size in
  // pixels (what the game draws and the pointer is measured in); they differ on high-DPI screens.
  void SetSizes(Vector2 windowSize, Vector2 drawableSize);

  WindowAction Translate(const SDL_Event& event);
  // Drags the controller's finger for a frame of `seconds` while the stick or a trigger is
  // deflected. Once a frame, after the frame's events.
  void Advance(float seconds);

  // Whether a game controller holds the pointer.
  bool gamepadHolds() const { return pad_.holding; }

  bool minimized() const { return minimized_; }
  // Whether the player is in the game: the window has the focus and is not minimised. The game
  // hears each change of it once, as a focus event, the way a phone reports leaving and
  // returning; minimising and restoring are also a pause and a resume.
  bool present() const { return windowFocused_ && !minimized_; }
  // The finger that drives the pointer, when a touch is down.
  std::optional<SDL_FingerID> activeFinger() const { return finger_; }

 private:
  // Mouse and touch both end here: one pointer, one code path.
  void Pointer(PointerEvent event, Vector2 pixels);
  WindowAction WindowEvent(const SDL_WindowEvent& event);
  // Tells the game when `present()` has changed.
  void ReportPresence();

  WindowAction MoveFocus(Vector2 direction);
  // Enter or space: a tap on the focused control, if there is one.
  void PressFocusedByKey(SDL_Keycode key);
  void ControllerAxis(const SDL_ControllerAxisEvent& event);
  void ControllerButton(const SDL_ControllerButtonEvent& event, bool down);
  void ControllerRemoved(SDL_JoystickID which);
  // Whether `which` may drive the pad's finger: the controller in use, or any while none is.
  bool Accepts(SDL_JoystickID which);
  // The stick and triggers together, -1 (left) .. 1 (right).
  float Steering() const;
  // Puts the controller's finger down or lifts it when what is held changes.
  void UpdatePadFinger(bool facePressed);

  // One controller at a time drives the finger.
  struct Pad {
    std::optional<SDL_JoystickID> which;
    float stickX = 0.0f, leftTrigger = 0.0f, rightTrigger = 0.0f;
    unsigned faceButtons = 0;  // a bit per face button held
    bool holding = false;
    Vector2 position;
  };

  InputSystem& input_;
  UiSystem* ui_;
  Pad pad_;
  Vector2 windowSize_{540, 960};
  Vector2 drawableSize_{540, 960};
  std::optional<SDL_FingerID> finger_;
  bool mouseHeld_ = false;
  bool minimized_ = false;
  bool windowFocused_ = true;
  bool wasPresent_ = true;
  SDL_Keycode keyHolding_ = 0;  // the key pressing the focused control, while it is down
  Vector2 keyPosition_;
};

}  // namespace engine
