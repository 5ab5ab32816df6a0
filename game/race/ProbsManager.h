#pragma once

#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace game {

// A group of props beside the track (crates, barrels), held in place by kinematic bodies until a
// car drives into the group's trigger volume: then they fall and tumble under physics, and a few
// seconds later the whole group is switched off. Every further entry schedules another
// switch-off.
//
// States: held, released (falling), deactivated.
class ProbsManager final : public engine::Component {
  TOBOGGAN_COMPONENT(ProbsManager)

 public:
  // Seconds of game time from a release to the group switching off.
  static constexpr float kPropsLifetime = 4.0f;

  std::vector<engine::Ref<engine::Rigidbody>> allRigidBodies;

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

  void OnTriggerEnter(engine::Collider& other) override;

  // Switches the whole props group off.
  void offProbs();
};

}  // namespace game
