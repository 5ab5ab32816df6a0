#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere centred on `center`. A non-uniform object scale uses its largest axis.
class SphereCollider final : public Collider {
  TOBOGGAN_COMPONENT(SphereCollider)

 public:
  float radius = 0.5f;

  ColliderShape shape() const override;
  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
