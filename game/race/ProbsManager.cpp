/*
 * A car entering the trigger hands the listed bodies over to physics and schedules the
 * deactivation of the whole object by method name.
 */
#include "game/race/ProbsManager.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "game/race/CarContact.h"

namespace game {

void ProbsManager::Reflect(engine::FieldVisitor& v) { v.Field("allRigidBodies", allRigidBodies); }

const engine::MethodTable* ProbsManager::Methods() const {
  // This name must stay equal to the string passed to Invoke in OnTriggerEnter.
  static const engine::MethodTable table =
      engine::MethodTable().Add("offProbs", &ProbsManager::offProbs);
  return &table;
}

void ProbsManager::OnTriggerEnter(engine::Collider& other) {
  if (car_contact::KindOf(other.gameObject()) == car_contact::CarKind::None) return;
  // Empty slots in the list are skipped.
  for (const engine::Ref<engine::Rigidbody>& body : allRigidBodies) {
    if (body) body->isKinematic = false;
  }
  Invoke("offProbs", kPropsLifetime);
}

void ProbsManager::offProbs() { gameObject().SetActive(false); }

}  // namespace game
