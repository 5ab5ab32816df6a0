#pragma once

#include <span>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

// Screen-space canvases cover the screen and take the pointer; world-space canvases are panels
// placed in the scene by their object's transform, measured in canvas units, and take no pointer.
enum class CanvasRenderMode { ScreenSpaceOverlay = 0, WorldSpace = 1 };
inline constexpr EnumEntry kCanvasRenderModes[] = {{"ScreenSpaceOverlay", 0}, {"WorldSpace", 1}};
inline std::span<const EnumEntry> EnumEntries(CanvasRenderMode) { return kCanvasRenderModes; }

// The root of a UI tree. The UI is authored for a portrait reference screen and scaled to the real
// one by a factor that weighs width and height (see ScaleFactorFor). Canvases with a higher
// sortOrder draw over, and are hit before, lower ones; among equal ones the canvas enabled later
// is on top. A canvas inside another canvas's tree is laid out as part of the outer one.
class Canvas final : public Component {
  TOBOGGAN_COMPONENT(Canvas)

 public:
  static constexpr Vector2 kReferenceResolution{1080.0f, 1920.0f};

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortOrder = 0;
  Vector2 referenceResolution = kReferenceResolution;
  // 0 scales by width only, 1 by height only; 0.5 weighs both equally.
  float matchWidthOrHeight = 0.5f;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;

  // 2^lerp(log2(w / refW), log2(h / refH), match): the log-space blend of the width and height
  // ratios, so halving both halves the factor and a taller phone grows it by less than its height.
  static float ScaleFactorFor(Vector2 screenSize, Vector2 reference, float match);

  // From the last layout: screen pixels per canvas unit, and the canvas's size in its own units.
  // World-space canvases have a factor of 1.
  float scaleFactor() const { return scaleFactor_; }
  Vector2 size() const { return size_; }

 private:
  friend class UiSystem;

  float scaleFactor_ = 1.0f;
  Vector2 size_ = kReferenceResolution;
};

}  // namespace engine
