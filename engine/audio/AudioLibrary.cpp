/*
 * Keeps clips in a map ordered by name, so a clip's address stays good while other clips come and
 * go, until Remove erases that clip itself.
 */
#include "engine/audio/AudioLibrary.h"

#include <algorithm>
#include <utility>

namespace engine {

const AudioClip& AudioLibrary::Register(std::string name, float lengthSeconds) {
  const float length = std::max(lengthSeconds, 0.0f);
  auto found = clips_.find(name);
  if (found != clips_.end()) {
    found->second.length = length;
    return found->second;
  }
  // The clip copies the name, which leaves it whole to be moved into the map's key.
  AudioClip clip{name, length};
  return clips_.emplace(std::move(name), std::move(clip)).first->second;
}

bool AudioLibrary::Remove(std::string_view name) {
  const auto found = clips_.find(name);
  if (found == clips_.end()) return false;
  clips_.erase(found);
  return true;
}

const AudioClip* AudioLibrary::Find(std::string_view name) const {
  const auto found = clips_.find(name);
  return found == clips_.end() ? nullptr : &found->second;
}

}  // namespace engine
