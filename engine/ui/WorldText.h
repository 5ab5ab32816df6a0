#pragma once

#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

namespace engine {

class Transform;

// A text label standing in the world (the rank over each car). After everything has moved in a
// frame it turns to face away from the camera it is given, so it reads the right way round from
// there; without a camera it keeps its own rotation. A line is fontSize / 10 world units tall
// before the object's scale.
//
// A label can also behave like a marker on the screen: drawn upright at the place its position
// projects to, its line height kept between two bounds (fractions of the screen's height), faded
// out as the camera comes close, and, when it keeps clear, left out wherever a nearer label that
// keeps clear, or anything drawn on a screen canvas, already covers its place.
class WorldText final : public Component {
  TOBOGGAN_COMPONENT(WorldText)

 public:
  std::string text;
  Color color = Color::white;
  int fontSize = 10;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Ref<Transform> faceCamera;
  // Drawn round the letters first, so the text reads on any background (alpha 0: no outline).
  Color outlineColor = Color::clear;
  // Bounds of a line's height on screen, in fractions of the screen's height (0: unbounded).
  float minScreenHeight = 0.0f;
  float maxScreenHeight = 0.0f;
  // Nearer to the camera than fadeDistance the label fades, and nearer than hideDistance it is
  // gone (both 0: it never fades).
  float fadeDistance = 0.0f;
  float hideDistance = 0.0f;
  bool keepClear = false;

  // True when the label is drawn as a marker on the screen rather than as a plane in the world.
  bool OnScreen() const {
    return minScreenHeight > 0.0f || maxScreenHeight > 0.0f || fadeDistance > 0.0f || keepClear;
  }
  // How much of the label shows at `distance` from the camera, 0..1.
  float Visibility(float distance) const;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;
  void LateUpdate() override;

  void SetText(std::string value) { text = std::move(value); }
  // Turns the label so its forward axis points from the camera towards it, keeping the
  // camera's up.
  void FaceAwayFrom(const Transform& camera);
};

}  // namespace engine
