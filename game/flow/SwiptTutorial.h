#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

// A trigger volume on the tutorial track that arms the left lesson (`isLeft`) or the second right
// lesson when the player's car first drives into it. It fires once.
class SwiptTutorial final : public engine::Component {
  TOBOGGAN_COMPONENT(SwiptTutorial)

 public:
  bool isLeft = false;
  bool firstTime = false;  // the volume has fired

  void Reflect(engine::FieldVisitor& v) override;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
