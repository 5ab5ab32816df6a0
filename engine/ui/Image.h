#pragma once

#include <span>
#include <string>
#include <utility>

#include "engine/scene/Reflection.h"
#include "engine/ui/Graphic.h"

namespace engine {

// How a partly filled image is cut: horizontal fills from the left, vertical from the bottom,
// radial sweeps clockwise from the top.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
inline constexpr EnumEntry kFillMethods[] = {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
inline std::span<const EnumEntry> EnumEntries(FillMethod) { return kFillMethods; }

// A sprite (by name; empty draws a plain rectangle of the colour), optionally only partly filled,
// as progress and loading bars are.
class Image final : public Graphic {
  TOBOGGAN_COMPONENT(Image)

 public:
  std::string sprite;
  // 0..1 of the image shown; 1 (the whole image) unless a bar sets it.
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Draw the sprite at its own aspect ratio, fitted inside the rectangle, instead of stretched.
  bool preserveAspect = false;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;

  // Bars hand in raw ratios; the fill keeps to 0..1.
  void SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }
  void SetSprite(std::string name) { sprite = std::move(name); }
};

}  // namespace engine
