#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace engine {

// The primary pointer as game code sees it during one frame. Position is in screen pixels with the
// origin at the top-left corner, y growing downwards.
struct PointerState {
  bool pressedThisFrame = false;
  bool held = false;
  bool releasedThisFrame = false;
  Vector2 position;
};

enum class PointerEvent { Down, Move, Up };

// Turns raw pointer events (mouse button 0, the first touch finger, a scripted finger) and
// application focus/pause events into per-frame state. Sources push events between frames; the
// event phase of the frame folds them into the state that Update code reads.
class InputSystem : public FrameSystem {
 public:
  InputSystem();
  void Push(PointerEvent event, Vector2 position);
  void PushFocus(bool focused);
  void PushPause(bool paused);
  // The phone's back key (Esc on a desktop).
  void PushBack();

  void PollEvents(World& world) override;

  const PointerState& pointer() const { return pointer_; }
  bool GetPointerDown() const { return pointer_.pressedThisFrame; }
  bool GetPointer() const { return pointer_.held; }
  bool GetPointerUp() const { return pointer_.releasedThisFrame; }
  Vector2 pointerPosition() const { return pointer_.position; }
  bool focused() const { return focused_; }
  bool GetBackKeyDown() const { return backPressedThisFrame_; }

  // Called at the end of each event phase with the new pointer state (the UI event system
  // listens here).
  std::function<void(const PointerState&)> onPointer;
  // Asked each event phase with the pointer as the device reports it; true when something drawn
  // over the game (an ad) takes it. The game then sees a finger it held lift, and nothing more of
  // that gesture.
  std::function<bool(const PointerState&)> pointerCapture;
  // Called at the end of the event phase of a frame in which the back key was pressed.
  std::function<void()> onBack;

  // The input system registered with `world`, or null.
  static InputSystem* Of(const World& world) { return world.GetSystem<InputSystem>(); }

 private:
  struct RawEvent {
    enum class Kind { Pointer, Focus, Pause, Back } kind;
    PointerEvent pointer;
    Vector2 position;
    bool flag;
  };
  std::vector<RawEvent> queued_;
  std::vector<RawEvent> applying_;
  PointerState pointer_;
  PointerState device_;  // before pointerCapture
  bool gestureCaptured_ = false;
  bool focused_ = true;
  bool backPressedThisFrame_ = false;
};

}  // namespace engine
