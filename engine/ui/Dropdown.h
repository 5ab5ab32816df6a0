#pragma once

#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Text;

// A chooser of one option from a list (the settings panel's on/off and quality choosers). A tap
// on it opens the list below it; while the list is open it covers the whole screen: a tap on an
// option chooses it and closes the list, a tap anywhere else only closes it.
//
// The chosen index stays within the options (0 when there are none). Choosing a different index
// raises onValueChanged with it; choosing the same one, or SetValueWithoutNotify, does not.
class Dropdown final : public Selectable {
  TOBOGGAN_COMPONENT(Dropdown)

 public:
  std::vector<std::string> options;
  UiEvent<int> onValueChanged;
  // Shows the chosen option's text, when set.
  Ref<Text> captionText;
  // Height of one row of the open list, in canvas units.
  float itemHeight = 80.0f;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;
  void OnDisable() override;

  int value() const { return value_; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // Puts the chosen option's text into the caption.
  void RefreshShownValue();

  bool isExpanded() const { return expanded_.value; }
  // Opens the list (an interactable drop-down with options only) or closes it.
  void Show();
  void Hide();

  void OnClick(UiSystem& ui) override;

  // The open list's rows, in screen pixels (origin top left, y down), stacked under the
  // drop-down's own rectangle; an empty rectangle for an index out of range or before layout.
  Rect ItemScreenRect(int index) const;
  // The row under a screen point, or -1.
  int ItemAtScreenPoint(Vector2 screenPoint) const;

 private:
  friend class UiSystem;

  int Clamped(int index) const;

  int value_ = 0;
  RuntimeState<bool> expanded_;
};

}  // namespace engine
