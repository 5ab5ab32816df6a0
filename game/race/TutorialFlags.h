#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace game::tutorial_flags {

// Raises one of the tutorial manager's bool flags (isTrigerDone, isTrigerDoneUp, ...) by name.
// Only the tutorial level has a manager; elsewhere one info line says the flag went nowhere.
// False when nothing was set.
bool Raise(engine::World& world, std::string_view flag);

}  // namespace game::tutorial_flags
