#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Registers AudioSource and AudioListener for scene files.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
