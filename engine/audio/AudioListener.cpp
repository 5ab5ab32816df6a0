/*
 * Passes the master volume through to the world's AudioSystem. The component stores nothing
 * itself, so code that holds the world can read or set the volume without a listener.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {

float AudioListener::volume(const World& world) {
  const AudioSystem* system = AudioSystem::Of(world);
  return system ? system->masterVolume() : 1.0f;
}

void AudioListener::SetVolume(World& world, float volume) {
  if (AudioSystem* system = AudioSystem::Of(world)) {
    system->SetMasterVolume(volume);
  } else {
    Log::Warning("The master volume cannot be set: the world has no audio system");
  }
}

}  // namespace engine
