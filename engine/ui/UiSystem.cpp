/*
 * Runs the UI each frame: PollEvents lays out the canvases and turns the stored pointer sample
 * into presses, releases and clicks, and Present lays them out again for drawing. Layout fills
 * roots_ bottom first and Raycast reads it backwards, so hits are only as fresh as the last
 * layout. SetPointer merely stores input until PollEvents takes it. A press goes to the open
 * drop-down list or, without one, to the nearest receiver at or above the element hit, and is
 * remembered until PointerUp ends it. MoveFocus uses the same raycast to find controls that a
 * press would reach.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// The first component of type T on the object that takes part in the frame.
template <class T>
T* LiveComponent(const GameObject& object) {
  for (const auto& c : object.components()) {
    // A disabled component is passed over, so a later enabled one of the same type is still found.
    if (auto* typed = ComponentCast<T>(c.get()); typed && typed->isActiveAndEnabled()) return typed;
  }
  return nullptr;
}

bool InsideAnotherCanvas(const Canvas& canvas) {
  // The walk starts at the parent, so a canvas does not count as inside itself. A disabled outer
  // canvas does not count either, which makes the inner one a root.
  for (Transform* t = canvas.transform().parent(); t; t = t->parent()) {
    if (LiveComponent<Canvas>(t->gameObject())) return true;
  }
  return false;
}

// Lays out the active children of `parent`. An object without a RectTransform passes its parent's
// rectangle on unchanged to its own children. An inactive subtree is neither drawn nor hit, and
// is laid out again by the first layout after it becomes active.
void LayOutChildren(const Transform& parent, const Rect& parentRect, const Affine2& parentToCanvas,
                    const CanvasSpace& space) {
  for (Transform* child : parent.children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) {
      // The element comes before its children, because its fresh rectangle and map are the input
      // for theirs.
      rt->LayOut(parentRect, parentToCanvas, space);
      LayOutChildren(*child, rt->rect(), rt->localToCanvas(), space);
    } else {
      LayOutChildren(*child, parentRect, parentToCanvas, space);
    }
  }
}

bool CatchesPointer(const GameObject& object, Vector2 screenPoint) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt || !rt->ContainsScreenPoint(screenPoint)) return false;
  for (const auto& c : object.components()) {
    const auto* graphic = dynamic_cast<const Graphic*>(c.get());
    if (graphic && graphic->raycastTarget && graphic->isActiveAndEnabled()) return true;
  }
  return false;
}

// The topmost raycast target in the subtree of `object`: later children first, each child's own
// subtree before the child, and the object itself last, since what is drawn later lies on top.
GameObject* RaycastSubtree(GameObject& object, Vector2 screenPoint) {
  if (!object.activeInHierarchy()) return nullptr;
  for (const auto& c : object.components()) {
    const auto* group = ComponentCast<CanvasGroup>(c.get());
    // One closed group shuts out the object and its whole subtree, so the search goes on with what
    // lies behind.
    if (group && !group->LetsPointerIn()) return nullptr;
  }
  const auto& children = object.transform().children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (GameObject* hit = RaycastSubtree((*it)->gameObject(), screenPoint)) return hit;
  }
  return CatchesPointer(object, screenPoint) ? &object : nullptr;
}

}  // namespace

UiSystem::~UiSystem() {
  // A list left open must not try to reach this system once it is gone.
  if (Dropdown* list = open_.get()) list->expanded_.value = false;
}

void UiSystem::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(width, 1);
  screenHeight_ = std::max(height, 1);
}

void UiSystem::SetPointer(const PointerSample& sample) {
  // Edges not yet consumed are kept, so a press and its release reported before one frame both
  // count.
  const bool pressed = pointer_.pressedThisFrame || sample.pressedThisFrame;
  // Both edges are merged before the copy below, which would otherwise overwrite the ones still
  // waiting.
  const bool released = pointer_.releasedThisFrame || sample.releasedThisFrame;
  pointer_ = sample;
  pointer_.pressedThisFrame = pressed;
  pointer_.releasedThisFrame = released;
}

void UiSystem::RegisterCanvas(Canvas& canvas) {
  // A canvas may arrive both by registering and by the world search; a second entry would lay it
  // out twice.
  for (const Ref<Canvas>& known : registered_) {
    if (known == &canvas) return;
  }
  registered_.emplace_back(canvas);
}

void UiSystem::FindCanvasesOnce(World& world) {
  if (canvasesFound_) return;
  // The search runs once; canvases created later must come in through RegisterCanvas.
  canvasesFound_ = true;
  std::vector<Canvas*> found;
  world.FindObjectsOfType(found, true);
  for (Canvas* canvas : found)
    RegisterCanvas(*canvas);
}

void UiSystem::Layout() {
  // Dead references go first, because the loop below uses each canvas without a null check.
  std::erase_if(registered_, [](const Ref<Canvas>& c) { return !c; });
  roots_.clear();
  for (const Ref<Canvas>& ref : registered_) {
    Canvas* canvas = ref.get();
    if (!canvas->isActiveAndEnabled() || InsideAnotherCanvas(*canvas)) continue;
    // Insertion keeps equal sort orders in registration order without a sort's scratch memory.
    roots_.push_back(ref);
    // With sort orders 0 and 5 in place, a new 0 moves below the 5 and stops at the equal 0,
    // giving 0, 0, 5 with the newcomer second.
    for (std::size_t i = roots_.size() - 1; i > 0 && roots_[i - 1]->sortOrder > canvas->sortOrder;
         --i)
      std::swap(roots_[i - 1], roots_[i]);
  }
  for (const Ref<Canvas>& canvas : roots_)
    LayOutCanvas(*canvas);
}

void UiSystem::LayOutCanvas(Canvas& canvas) {
  RectTransform* rt = canvas.gameObject().GetComponent<RectTransform>();
  Rect rootRect;
  CanvasSpace space;
  if (canvas.renderMode == CanvasRenderMode::ScreenSpaceOverlay) {
    const Vector2 screen{static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
    canvas.scaleFactor_ =
        Canvas::ScaleFactorFor(screen, canvas.referenceResolution, canvas.matchWidthOrHeight);
    // The size is in canvas units: a 1080 by 1920 screen at scale factor 2 gives 540 by 960.
    canvas.size_ = screen / canvas.scaleFactor_;
    rootRect = {0.0f, 0.0f, canvas.size_.x, canvas.size_.y};
    space = {canvas.scaleFactor_, screen.y};
  } else {
    // A world-space panel is as large as its own rectangle says, around its pivot.
    canvas.scaleFactor_ = 1.0f;
    canvas.size_ = rt ? rt->sizeDelta : canvas.referenceResolution;
    const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    // Puts the pivot at the origin: a 200 by 100 panel with pivot (0.5, 0.5) starts at (-100,
    // -50).
    rootRect = {-pivot.x * canvas.size_.x, -pivot.y * canvas.size_.y, canvas.size_.x,
                canvas.size_.y};
  }
  if (rt) rt->LayOutAsRoot(rootRect, space);
  LayOutChildren(canvas.transform(), rootRect, Affine2{}, space);
}

GameObject* UiSystem::Raycast(Vector2 screenPoint) const {
  // Topmost canvas first. A canvas may have been destroyed since the last layout, hence the null
  // test.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
    const Canvas* canvas = it->get();
    if (!canvas || canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) continue;
    if (GameObject* hit = RaycastSubtree(canvas->gameObject(), screenPoint)) return hit;
  }
  return nullptr;
}

GameObject* UiSystem::hoveredObject() const {
  // A separate flag is needed because a null hit is also a result to keep. PollEvents clears it
  // each frame after the layout.
  if (!hoverKnown_) {
    hovered_ = Ref<GameObject>(Raycast(hoverPoint_));
    hoverKnown_ = true;
  }
  return hovered_.get();
}

bool UiSystem::IsPointerOverUi() const { return hoveredObject() || open_; }

void UiSystem::Label(Rect screenRect, std::string_view text, TextAnchor alignment, int fontSize,
                     Color color) {
  // Slots are reused frame after frame, text buffers included.
  if (labelCount_ == labels_.size()) labels_.emplace_back();
  // Only the first labelCount_ slots belong to the current frame; PollEvents resets the count and
  // leaves the slots in place.
  ImmediateLabel& label = labels_[labelCount_++];
  label.screenRect = screenRect;
  label.text.assign(text);
  label.alignment = alignment;
  label.fontSize = fontSize;
  label.color = color;
}

Dropdown* UiSystem::openDropdown() const { return open_.get(); }

void UiSystem::OpenDropdown(Dropdown& dropdown) {
  Dropdown* previous = open_.get();
  if (previous == &dropdown) return;
  // At most one list is open, so the earlier one is marked closed before its place is taken.
  if (previous) previous->expanded_.value = false;
  open_ = Ref<Dropdown>(dropdown);
}

void UiSystem::ForgetDropdown(const Dropdown& dropdown) {
  // A drop-down that has already been replaced must not clear the entry of its successor.
  if (open_.get() == &dropdown) open_.reset();
}

Selectable* UiSystem::focused() const {
  Selectable* s = focused_.get();
  // The stored reference is not cleared here, so the focus comes back if the control becomes
  // usable again.
  if (!s || !s->isActiveAndEnabled() || !s->IsInteractable()) return nullptr;
  const RectTransform* rect = s->gameObject().GetComponent<RectTransform>();
  return rect && rect->laidOut() ? s : nullptr;
}

std::optional<Rect> UiSystem::FocusedScreenRect() const {
  const Selectable* s = focused();
  if (!s) return std::nullopt;
  // The RectTransform cannot be null here: focused() returns a control only when it has one that
  // is laid out.
  return s->gameObject().GetComponent<RectTransform>()->screenRect();
}

void UiSystem::GatherFocusCandidates(GameObject& object) {
  if (!object.activeInHierarchy()) return;
  for (const auto& c : object.components()) {
    const auto* group = ComponentCast<CanvasGroup>(c.get());
    if (group && !group->LetsPointerIn()) return;
  }
  if (Selectable* s = LiveComponent<Selectable>(object); s && s->IsInteractable()) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    // Only a control a tap on its centre reaches: not one hidden under a panel.
    if (rect && rect->laidOut() && NearestSelectable(Raycast(rect->screenRect().center())) == s)
      focusCandidates_.push_back(s);
  }
  // The search goes on below a control too, so controls nested in it are candidates as well.
  for (Transform* child : object.transform().children())
    GatherFocusCandidates(child->gameObject());
}

void UiSystem::MoveFocus(Vector2 direction) {
  const float length = std::hypot(direction.x, direction.y);
  if (length <= 0.0f) return;
  // Unit length makes the distances below come out in pixels, whatever the length of the input.
  const Vector2 way{direction.x / length, direction.y / length};
  Layout();
  // These are raw pointers, so the list is refilled for each move and not read between moves.
  focusCandidates_.clear();
  for (const Ref<Canvas>& ref : roots_) {
    Canvas* canvas = ref.get();
    if (canvas && canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay)
      GatherFocusCandidates(canvas->gameObject());
  }
  const Selectable* current = focused();
  const Vector2 from =
      current ? current->gameObject().GetComponent<RectTransform>()->screenRect().center()
              : Vector2{screenWidth_ * 0.5f, screenHeight_ * 0.5f};
  // The nearest control ahead, a sideways step counting twice a step straight on.
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* candidate : focusCandidates_) {
    if (candidate == current) continue;
    const Vector2 to = candidate->gameObject().GetComponent<RectTransform>()->screenRect().center();
    const Vector2 step{to.x - from.x, to.y - from.y};
    const float ahead = step.x * way.x + step.y * way.y;
    // Drops controls behind or level with the start: moving right never picks one straight above.
    if (ahead <= 0.5f) continue;
    const float aside = std::abs(step.x * way.y - step.y * way.x);
    // Moving right, a control 100 ahead and 30 aside scores 160 and loses to one 150 straight
    // ahead, which scores 150.
    const float score = ahead + 2.0f * aside;
    // On a tie the candidate gathered first stays.
    if (score < bestScore) {
      bestScore = score;
      best = candidate;
    }
  }
  if (best) focused_ = Ref<Selectable>(*best);
}

void UiSystem::PollEvents(World& world) {
  labelCount_ = 0;
  FindCanvasesOnce(world);
  Layout();

  // The edges are taken and cleared before any callback runs, so a sample that arrives during
  // delivery keeps its own edges for the next frame.
  const PointerSample sample = pointer_;
  pointer_.pressedThisFrame = false;
  pointer_.releasedThisFrame = false;

  hoverPoint_ = sample.position;
  hoverKnown_ = false;
  // The press goes before the release, so a tap that began and ended between two frames still
  // clicks.
  if (sample.pressedThisFrame) PointerDown(sample.position);
  if (sample.releasedThisFrame) {
    PointerUp(sample.position, true);
  } else if (pressing_ && !sample.held) {
    // The press vanished without a release (focus lost, a touch cancelled): no click.
    PointerUp(sample.position, false);
  }
  RefreshPressedLook();
}

void UiSystem::Present(World& world) {
  FindCanvasesOnce(world);
  Layout();
}

UiSystem::PressReceiver UiSystem::FindPressReceiver(GameObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    GameObject& object = t->gameObject();
    PressReceiver found{&object, LiveComponent<Selectable>(object),
                        LiveComponent<PointerDownHandler>(object)};
    // The walk stops at the first object with either component, so a handler on an outer panel
    // hears nothing of a press on a button inside it. When one object has both, both take the
    // press.
    if (found.selectable || found.handler) return found;
  }
  return {};
}

Selectable* UiSystem::NearestSelectable(GameObject* hit) {
  // Unlike FindPressReceiver, this passes over handlers: a hit on a control's child leads up to
  // the control.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    if (Selectable* selectable = LiveComponent<Selectable>(t->gameObject())) return selectable;
  }
  return nullptr;
}

void UiSystem::PointerDown(Vector2 position) {
  pressing_ = true;
  if (Dropdown* list = open_.get()) {
    pressOnList_ = true;
    pressedRow_ = list->ItemAtScreenPoint(position);
    // A press outside the rows closes the list and, through the return below, reaches nothing
    // underneath.
    if (pressedRow_ < 0) list->Hide();
    return;
  }
  // PollEvents has set hoverPoint_ to this same position, so the cached hover result can serve.
  const PressReceiver receiver = FindPressReceiver(hoveredObject());
  pressedObject_ = receiver.object;
  pressedSelectable_ = receiver.selectable;
  pressedHandler_ = receiver.handler;
  // Runs after the receiver is recorded, so pressedObject() already answers inside the callback.
  if (receiver.handler) receiver.handler->onPointerDown.Invoke();
}

void UiSystem::PointerUp(Vector2 position, bool mayClick) {
  pressing_ = false;
  if (pressOnList_) {
    pressOnList_ = false;
    const int row = pressedRow_;
    pressedRow_ = -1;
    Dropdown* list = open_.get();
    // The release must be on the row where the press began: down on row 2 and up on row 3 selects
    // nothing and leaves the list open.
    if (mayClick && list && row >= 0 && list->ItemAtScreenPoint(position) == row) {
      list->Hide();
      list->SetValue(row);
    }
    return;
  }

  // Local references let the members be cleared before callbacks run, so a callback finds no press
  // in progress.
  const Ref<Selectable> selectable = pressedSelectable_;
  const Ref<PointerDownHandler> handler = pressedHandler_;
  pressedSelectable_.reset();
  pressedHandler_.reset();
  pressedObject_.reset();
  if (Selectable* s = selectable.get()) s->pressed_.value = false;

  // Sent wherever the pointer came up, and also for a cancelled press, so a handler that is still
  // enabled gets an up for its down.
  if (PointerDownHandler* h = handler.get(); h && h->isActiveAndEnabled()) h->onPointerUp.Invoke();

  // Read again because an onPointerUp listener may have destroyed or disabled the control.
  Selectable* s = selectable.get();
  if (!mayClick || !s || !s->isActiveAndEnabled() || !s->IsInteractable()) return;
  // A new raycast at the release point: sliding off the control before letting go gives no click.
  if (NearestSelectable(Raycast(position)) == s) s->OnClick(*this);
}

void UiSystem::RefreshPressedLook() {
  Selectable* s = pressedSelectable_.get();
  if (!s) return;
  // Worked out anew each frame, so the look goes when the pointer slides off and returns when it
  // slides back.
  s->pressed_.value = pressing_ && s->isActiveAndEnabled() && s->IsInteractable() &&
                      NearestSelectable(hoveredObject()) == s;
}

}  // namespace engine
