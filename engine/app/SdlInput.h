#pragma once

#include <optional>

#include <SDL_events.h>

#include "engine/core/Math.h"

namespace engine {

class InputSystem;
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
// focus changes and minimising become focus and pause events; Esc (and a device's back key)
// becomes the back key. The mouse events SDL makes up from
// touches (and the touches it makes up from the mouse) are ignored, so a tap counts once.
class SdlEventTranslator {
 public:
  explicit SdlEventTranslator(InputSystem& input) : input_(input) {}

  // The window's size in screen coordinates (what mouse events use) and its drawable size in
  // pixels (what the game draws and the pointer is measured in); they differ on high-DPI screens.
  void SetSizes(Vector2 windowSize, Vector2 drawableSize);

  WindowAction Translate(const SDL_Event& event);

  bool minimized() const { return minimized_; }
  // The finger that drives the pointer, when a touch is down.
  std::optional<SDL_FingerID> activeFinger() const { return finger_; }

 private:
  // Mouse and touch both end here: one pointer, one code path.
  void Pointer(PointerEvent event, Vector2 pixels);
  WindowAction WindowEvent(const SDL_WindowEvent& event);

  InputSystem& input_;
  Vector2 windowSize_{540, 960};
  Vector2 drawableSize_{540, 960};
  std::optional<SDL_FingerID> finger_;
  bool mouseHeld_ = false;
  bool minimized_ = false;
};

}  // namespace engine
