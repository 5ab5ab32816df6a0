#include "engine/fx/CameraSystem.h"

#include "engine/fx/Camera.h"

namespace engine {

namespace {
bool Outranks(const VirtualCamera& challenger, const VirtualCamera* holder) {
  if (!holder) return true;
  if (challenger.priority != holder->priority) return challenger.priority > holder->priority;
  return challenger.enableOrder() > holder->enableOrder();
}
}  // namespace

void CameraSystem::Present(World& world) {
  const float dt = world.time().deltaTime();
  VirtualCamera* best = nullptr;
  for (const auto& object : world.objects()) {
    if (!object->activeInHierarchy()) continue;
    for (const auto& component : object->components()) {
      auto* rig = dynamic_cast<VirtualCamera*>(component.get());
      if (!rig || !rig->isActiveAndEnabled()) continue;
      rig->UpdateRig(dt);
      if (Outranks(*rig, best)) best = rig;
    }
  }
  live_ = best;
  if (!best) return;
  if (Camera* camera = Camera::Main(world)) best->ApplyTo(*camera);
}

}  // namespace engine
