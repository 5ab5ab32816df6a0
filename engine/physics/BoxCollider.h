#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box centred on `center`, with edge lengths `size` in the object's space.
class BoxCollider final : public Collider {
  TOBOGGAN_COMPONENT(BoxCollider)

 public:
  Vector3 size = Vector3::one;

  ColliderShape shape() const override;
  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
