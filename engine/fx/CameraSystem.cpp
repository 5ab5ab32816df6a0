/*
 * Keeps a list of virtual-camera rigs without duplicates and, in each Present, advances the usable
 * ones and lets the winner write to the main camera. The steps run in a fixed order: search once
 * for earlier rigs, drop dead references, update, choose, apply. The loop that updates the rigs
 * needs the dead ones gone, as it uses each pointer unchecked.
 */
#include "engine/fx/CameraSystem.h"

#include "engine/fx/Camera.h"

namespace engine {

namespace {
bool Outranks(const VirtualCamera& challenger, const VirtualCamera* holder) {
  if (!holder) return true;
  // With priorities 10, 10 and 5 and enable orders 3, 7 and 9, the second rig wins.
  if (challenger.priority != holder->priority) return challenger.priority > holder->priority;
  return challenger.enableOrder() > holder->enableOrder();
}
}  // namespace

void CameraSystem::AddRig(VirtualCamera& rig) {
  for (const Ref<VirtualCamera>& known : rigs_) {
    if (known.get() == &rig) return;
  }
  rigs_.emplace_back(&rig);
}

void CameraSystem::RemoveRig(const VirtualCamera& rig) {
  std::erase_if(rigs_, [&](const Ref<VirtualCamera>& known) { return known.get() == &rig; });
}

void CameraSystem::FindEarlierRigs(World& world) {
  searched_ = true;
  for (const auto& object : world.objects()) {
    for (const auto& component : object->components()) {
      auto* rig = dynamic_cast<VirtualCamera*>(component.get());
      if (rig && rig->isActiveAndEnabled()) AddRig(*rig);
    }
  }
}

void CameraSystem::Present(World& world) {
  if (!searched_) FindEarlierRigs(world);
  const float dt = world.time().deltaTime();
  // A rig destroyed without being disabled first leaves a dead reference behind.
  std::erase_if(rigs_, [](const Ref<VirtualCamera>& rig) { return !rig; });
  VirtualCamera* best = nullptr;
  for (const Ref<VirtualCamera>& ref : rigs_) {
    VirtualCamera* rig = ref.get();
    if (!rig->isActiveAndEnabled()) continue;
    rig->UpdateRig(dt);
    if (Outranks(*rig, best)) best = rig;
  }
  // Set before the early return, so liveRig() gives null after a frame without a usable rig.
  live_ = best;
  if (!best) return;
  if (Camera* camera = Camera::Main(world)) best->ApplyTo(*camera);
}

}  // namespace engine
