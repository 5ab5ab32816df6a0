/*
 * Keeps a chosen index into the options and opens or closes their list through the UI system. Both
 * setters clamp the index and refresh the caption, but only SetValue raises onValueChanged. Row
 * rectangles are computed on demand from the laid-out screen rectangle, and hit testing uses the
 * same ones.
 */
#include "engine/ui/Dropdown.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Dropdown::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  v.Field("options", options);
  v.Field("value", value_);
  v.Field("onValueChanged", onValueChanged.binding);
  v.Field("captionText", captionText);
  v.Field("itemHeight", itemHeight);
}

const MethodTable* Dropdown::Methods() const {
  static const MethodTable table =
      MethodTable()
          .Add("SetValue", &Dropdown::SetValue)
          .Add("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
          .Add("Show", &Dropdown::Show)
          .Add("Hide", &Dropdown::Hide)
          .Add("RefreshShownValue", &Dropdown::RefreshShownValue);
  return &table;
}

void Dropdown::OnDisable() { Hide(); }

int Dropdown::Clamped(int index) const {
  if (options.empty()) return 0;
  return Mathf::Clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
  const int chosen = Clamped(index);
  // Compared after clamping: with three options and index 2 chosen, SetValue(7) changes nothing
  // and raises no event.
  if (chosen == value_) return;
  value_ = chosen;
  RefreshShownValue();
  // Raised last, so listeners find the new value and caption already in place.
  onValueChanged.Invoke(chosen);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Clamped(index);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  // The options can be changed without touching value_, so the index is checked again here; out of
  // range blanks the caption.
  const bool inRange = value_ >= 0 && value_ < static_cast<int>(options.size());
  captionText->text = inRange ? options[static_cast<std::size_t>(value_)] : std::string();
}

void Dropdown::Show() {
  if (!isActiveAndEnabled() || !IsInteractable() || options.empty()) return;
  UiSystem* ui = world().GetSystem<UiSystem>();
  if (!ui) return;
  expanded_.value = true;
  ui->OpenDropdown(*this);
}

void Dropdown::Hide() {
  if (!expanded_.value) return;
  // Cleared before the UI system is told, so a nested Hide returns at once.
  expanded_.value = false;
  // Only reachable through a live object: a copy that was never attached has nothing open.
  if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->ForgetDropdown(*this);
}

void Dropdown::OnClick(UiSystem&) { Show(); }

Rect Dropdown::ItemScreenRect(int index) const {
  const RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt || !rt->laidOut() || index < 0 || index >= static_cast<int>(options.size())) return {};
  const Rect own = rt->screenRect();
  const float rowHeight = itemHeight * rt->canvasSpace().scale;
  // With itemHeight 80 and scale 0.5, rows are 40 pixels high; below a control at y 100 and height
  // 50, row 2 starts at 230.
  return {own.x, own.y + own.height + rowHeight * static_cast<float>(index), own.width, rowHeight};
}

int Dropdown::ItemAtScreenPoint(Vector2 screenPoint) const {
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    if (ItemScreenRect(i).Contains(screenPoint)) return i;
  }
  return -1;
}

}  // namespace engine
