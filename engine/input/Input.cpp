/*
 * Queues raw events and folds them once per frame into the state that game code reads. The Push
 * methods only append; PollEvents drains the queue into device_, then derives pointer_ from it,
 * and the two differ while a gesture is captured. onPointer and onBack run last, when that state
 * is complete.
 */
#include "engine/input/Input.h"

namespace engine {

InputSystem::InputSystem() {
  // Room for a busy frame's events, so that a drag does not allocate.
  constexpr std::size_t kTypicalEvents = 32;
  queued_.reserve(kTypicalEvents);
  applying_.reserve(kTypicalEvents);
}

void InputSystem::Push(PointerEvent event, Vector2 position) {
  queued_.push_back(RawEvent{RawEvent::Kind::Pointer, event, position, false});
}

void InputSystem::PushFocus(bool focused) {
  queued_.push_back(RawEvent{RawEvent::Kind::Focus, PointerEvent::Move, {}, focused});
}

void InputSystem::PushPause(bool paused) {
  queued_.push_back(RawEvent{RawEvent::Kind::Pause, PointerEvent::Move, {}, paused});
}

void InputSystem::PushBack() {
  queued_.push_back(RawEvent{RawEvent::Kind::Back, PointerEvent::Move, {}, false});
}

void InputSystem::PollEvents(World& world) {
  device_.pressedThisFrame = false;
  device_.releasedThisFrame = false;
  backPressedThisFrame_ = false;
  // Handlers of focus events may push new events; those wait for the next frame.
  applying_.swap(queued_);
  for (const RawEvent& e : applying_) {
    switch (e.kind) {
      case RawEvent::Kind::Pointer:
        device_.position = e.position;
        // Checking `held` ignores a repeated Down or a stray Up. A tap within one frame sets both
        // pressed and released, leaving held false.
        if (e.pointer == PointerEvent::Down && !device_.held) {
          device_.pressedThisFrame = true;
          device_.held = true;
        } else if (e.pointer == PointerEvent::Up && device_.held) {
          device_.releasedThisFrame = true;
          device_.held = false;
        }
        break;
      case RawEvent::Kind::Focus:
        focused_ = e.flag;
        world.SendApplicationFocus(e.flag);
        break;
      case RawEvent::Kind::Pause:
        world.SendApplicationPause(e.flag);
        break;
      case RawEvent::Kind::Back:
        backPressedThisFrame_ = true;
        break;
    }
  }
  applying_.clear();
  if (pointerCapture && pointerCapture(device_)) gestureCaptured_ = true;
  if (gestureCaptured_) {
    // The old pointer_.held becomes the release flag, so a finger the game saw held lifts exactly
    // once.
    pointer_ = PointerState{false, false, pointer_.held, device_.position};
    // Cleared after pointer_ is set, so the frame of the real release stays hidden too.
    if (!device_.held) gestureCaptured_ = false;  // the gesture is over
  } else {
    pointer_ = device_;
  }
  if (onPointer) onPointer(pointer_);
  if (backPressedThisFrame_ && onBack) onBack();
}

}  // namespace engine
