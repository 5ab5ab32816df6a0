#pragma once

#include <vector>

#include "engine/fx/VirtualCamera.h"
#include "engine/scene/World.h"

namespace engine {

// Drives the main camera from the virtual-camera rigs, in the cameras phase of the frame (after
// every LateUpdate, so a rig sees where its targets ended up this frame, and before drawing:
// register it ahead of the renderer). Each frame it moves every live rig on by the frame's game
// time, then the live rig with the highest priority (on a tie, the one enabled last) writes its
// pose and lens to Camera::Main.
class CameraSystem final : public FrameSystem {
 public:
  void Present(World& world) override;

  // Rigs join while enabled (VirtualCamera does it itself), so a frame never searches the scene.
  void AddRig(VirtualCamera& rig);
  void RemoveRig(const VirtualCamera& rig);

  // The rig that drove the main camera in the last frame, or null.
  VirtualCamera* liveRig() const { return live_.get(); }

  // The camera system registered with `world`, or null.
  static CameraSystem* Of(const World& world) { return world.GetSystem<CameraSystem>(); }

 private:
  // Rigs enabled before the system joined the world are found by one search at the first frame.
  void FindEarlierRigs(World& world);

  Ref<VirtualCamera> live_;
  std::vector<Ref<VirtualCamera>> rigs_;
  bool searched_ = false;
};

}  // namespace engine
