#pragma once

#include <span>
#include <string>
#include <utility>

#include "engine/scene/Reflection.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Where text sits in its rectangle: the nine positions, upper left to lower right, numbered 0 to 8
// row by row.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};
inline constexpr EnumEntry kTextAnchors[] = {
    {"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
    {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
    {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
inline std::span<const EnumEntry> EnumEntries(TextAnchor) { return kTextAnchors; }

// A text label on a canvas. Labels let taps through to what lies below them unless they are
// made raycast targets.
class Text final : public Graphic {
  TOBOGGAN_COMPONENT(Text)

 public:
  Text() { raycastTarget = false; }

  std::string text;
  // In canvas units.
  int fontSize = 36;
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Drawn round the letters first, so the text reads on any background (alpha 0: no outline).
  Color outlineColor = Color::clear;
  // Drawn on one line: each line break, with the spaces around it, shows as one space.
  bool singleLine = false;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;

  void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine
