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
class WorldText final : public Component {
  TOBOGGAN_COMPONENT(WorldText)

 public:
  std::string text;
  Color color = Color::white;
  int fontSize = 10;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Ref<Transform> faceCamera;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;
  void LateUpdate() override;

  void SetText(std::string value) { text = std::move(value); }
  // Turns the label so its forward axis points from the camera towards it, keeping the
  // camera's up.
  void FaceAwayFrom(const Transform& camera);
};

}  // namespace engine
