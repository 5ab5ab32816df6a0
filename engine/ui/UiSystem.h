#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Canvas;
class Dropdown;
class GameObject;
class PointerDownHandler;
class Selectable;

// The primary pointer (first touch, or mouse button 0) as the input module saw it this frame.
// Positions are screen pixels, origin top left, y down.
struct PointerSample {
  bool pressedThisFrame = false;
  bool held = false;
  bool releasedThisFrame = false;
  Vector2 position;
};

// One immediate-mode label: drawn for the frame in which it was asked for.
struct ImmediateLabel {
  Rect screenRect;
  std::string text;
  TextAnchor alignment = TextAnchor::UpperLeft;
  int fontSize = 0;
  Color color;
};

// The UI's frame work: canvas layout for the screen size, and the event system that routes the
// pointer to the topmost UI element under it.
//
// In the event phase it lays the canvases out, finds the topmost raycast target under the pointer
// and delivers, in this order: pointer-down (to the nearest button, drop-down or
// PointerDownHandler at or above the element hit), pointer-up (to whatever took that press) and
// click (to the button or drop-down that took the press, when the pointer comes up over it and it
// is interactable). The topmost target is searched by canvas sortOrder, then hierarchy order
// (children over their parent, later siblings over earlier ones); inactive objects, disabled
// graphics and canvas groups at alpha 0 or not blocking raycasts are passed over. In the present
// phase it lays the canvases out again for drawing.
//
// The immediate-mode labels of a frame are kept from the event phase of that frame to the event
// phase of the next, so a label asked for in Update or LateUpdate is drawn exactly once.
class UiSystem final : public FrameSystem {
 public:
  UiSystem() = default;
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Pixels; sizes below 1 are raised to 1.
  void SetScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // Fed by the input module. The press and release edges are kept until the next event phase of
  // this system consumes them; position and held carry on until the next sample. Fed from the
  // input system's own event phase, the UI sees a press in the same frame when the input system
  // joined the world first, and one frame later otherwise.
  //   input.onPointer = [&ui](const PointerState& p) {
  //     ui.SetPointer({p.pressedThisFrame, p.held, p.releasedThisFrame, p.position});
  //   };
  void SetPointer(const PointerSample& sample);
  const PointerSample& pointer() const { return pointer_; }

  void PollEvents(World& world) override;
  void Present(World& world) override;

  // Computes the rectangles of every live canvas tree for the current screen size.
  void Layout();
  // The object of the topmost screen-space raycast target at a screen point, by the last layout.
  GameObject* Raycast(Vector2 screenPoint) const;

  // Whether this frame's pointer is over a UI element (or an open drop-down list, which covers
  // the screen).
  bool IsPointerOverUi() const;
  GameObject* hoveredObject() const;
  // The object that took the current press (a control or a pointer-down panel), or null.
  GameObject* pressedObject() const { return pressedObject_.get(); }

  void Label(Rect screenRect, std::string_view text, TextAnchor alignment, int fontSize,
             Color color);
  std::span<const ImmediateLabel> labels() const { return {labels_.data(), labelCount_}; }

  // The root canvases of the last layout, in drawing order (bottom first). A canvas destroyed
  // since reads as null.
  std::span<const Ref<Canvas>> canvases() const { return roots_; }

  Dropdown* openDropdown() const;

  // The focus, for a game controller: the d-pad moves it among the controls on screen, a face
  // button presses the focused one, and the renderer rings it. Moves to the nearest control that
  // a press would reach in `direction` (screen pixels, y down) from the focused one, or from the
  // screen's centre when none is focused; stays put when there is none that way.
  void MoveFocus(Vector2 direction);
  // The focused control while it is on screen and interactable; null otherwise.
  Selectable* focused() const;
  // The screen rectangle of the focused control.
  std::optional<Rect> FocusedScreenRect() const;

  // Called by the components themselves.
  void RegisterCanvas(Canvas& canvas);
  void OpenDropdown(Dropdown& dropdown);
  void ForgetDropdown(const Dropdown& dropdown);

 private:
  struct PressReceiver {
    GameObject* object = nullptr;
    Selectable* selectable = nullptr;
    PointerDownHandler* handler = nullptr;
  };

  void FindCanvasesOnce(World& world);
  void LayOutCanvas(Canvas& canvas);
  static PressReceiver FindPressReceiver(GameObject* hit);
  static Selectable* NearestSelectable(GameObject* hit);
  void PointerDown(Vector2 position);
  void PointerUp(Vector2 position, bool mayClick);
  void RefreshPressedLook();

  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  PointerSample pointer_;

  bool canvasesFound_ = false;
  std::vector<Ref<Canvas>> registered_;
  std::vector<Ref<Canvas>> roots_;

  // The object under this frame's pointer, found when first asked for: most frames nobody asks.
  mutable Ref<GameObject> hovered_;
  mutable bool hoverKnown_ = false;
  Vector2 hoverPoint_;
  bool pressing_ = false;
  Ref<GameObject> pressedObject_;
  Ref<Selectable> pressedSelectable_;
  Ref<PointerDownHandler> pressedHandler_;

  Ref<Dropdown> open_;
  // A press that began while a drop-down list was open belongs to the list: the row it began
  // on, or -1 for a press outside the rows.
  bool pressOnList_ = false;
  int pressedRow_ = -1;

  // The controls a press can reach, gathered when the focus moves (a d-pad press, not a frame).
  void GatherFocusCandidates(GameObject& object);
  Ref<Selectable> focused_;
  std::vector<Selectable*> focusCandidates_;

  std::vector<ImmediateLabel> labels_;
  std::size_t labelCount_ = 0;
};

}  // namespace engine
