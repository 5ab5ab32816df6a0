#pragma once

#include "engine/scene/Component.h"

namespace engine {

class World;

// The ears of the scene, usually on the camera. Its volume is the master volume of the whole
// world (kept by the world's AudioSystem), shared by every listener.
class AudioListener final : public Component {
  TOBOGGAN_COMPONENT(AudioListener)

 public:
  // The master volume, 0 to 1; 1 when the world has no audio system.
  static float volume(const World& world);
  // Clamped to 0..1. Without an audio system it logs a warning and changes nothing.
  static void SetVolume(World& world, float volume);
};

}  // namespace engine
