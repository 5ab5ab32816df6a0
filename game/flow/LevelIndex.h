#pragma once

namespace engine {
class World;
}

namespace game {

// The level to play for the stored level number: levels 1..15 as they are, later numbers loop
// over the levels past the first `initialLevels`. A stored 0 (nothing played yet) becomes 1, and
// 1 is written. The level loader and the main menu's play button share this rule.
int ActualLevelIndex(engine::World& world, int initialLevels);

}  // namespace game
