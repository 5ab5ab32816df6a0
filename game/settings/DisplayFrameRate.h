#pragma once

#include <span>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

// An on-screen readout of the smoothed frame time and frame rate, drawn as one immediate label
// over the whole screen at the chosen corner or edge. It reads the scaled frame step, so during a
// slow-down it shows a higher rate than the real one.
class DisplayFrameRate final : public engine::Component {
  TOBOGGAN_COMPONENT(DisplayFrameRate)

 public:
  // Where the readout sits; Nothing hides it.
  enum class alignmentType {
    Nothing = 0,
    UpperLeft = 1,
    UpperCenter = 2,
    UpperRight = 3,
    MiddleLeft = 4,
    MiddleCenter = 5,
    MiddleRight = 6,
    LowerLeft = 7,
    LowerCenter = 8,
    LowerRight = 9
  };

  alignmentType selectAlignment = alignmentType::Nothing;
  engine::Color textColor{0.0f, 1.0f, 1.0f, 1.0f};
  int fontSize = 10;
  engine::TextAnchor textAnchor = engine::TextAnchor::UpperLeft;
  // Smoothed frame time, seconds.
  float deltaTime = 0.0f;

  void Awake() override;
  void Update() override;
  // The drawing pass of the immediate labels: after every update of the frame.
  void LateUpdate() override;

  void Reflect(engine::FieldVisitor& v) override;
};

inline constexpr engine::EnumEntry kAlignmentTypes[] = {
    {"Nothing", 0},     {"UpperLeft", 1},    {"UpperCenter", 2}, {"UpperRight", 3},
    {"MiddleLeft", 4},  {"MiddleCenter", 5}, {"MiddleRight", 6}, {"LowerLeft", 7},
    {"LowerCenter", 8}, {"LowerRight", 9}};
inline std::span<const engine::EnumEntry> EnumEntries(DisplayFrameRate::alignmentType) {
  return kAlignmentTypes;
}

}  // namespace game
