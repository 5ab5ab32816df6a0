/*
 * Turns the stored level number into the level to play. Looping affects only the returned value:
 * the saved number keeps its size, and the one write is a stored 0 becoming 1.
 */
#include "game/flow/LevelIndex.h"

#include <string>

#include "engine/core/Log.h"
#include "game/flow/SavedState.h"

namespace game {

namespace {
// Levels 1..15 are distinct; past them the level index loops.
constexpr int kDistinctLevels = 15;
constexpr int kFirstLoopedLevel = 16;
}  // namespace

int ActualLevelIndex(engine::World& world, int initialLevels) {
  int level = SavedState::Read(world, SavedState::kCurrentLevel);
  if (level == 0) {
    SavedState::Write(world, SavedState::kCurrentLevel, 1);
    level = 1;
  } else if (level >= kFirstLoopedLevel) {
    const int loopLength = kDistinctLevels - initialLevels;
    // Guards the modulo below against a zero or negative divisor; the stored number is then
    // returned unlooped.
    if (loopLength <= 0) {
      engine::Log::Error("initialLevels must lie between 0 and 14, not " +
                         std::to_string(initialLevels));
    } else {
      // With initialLevels 1 the loop length is 14: level 16 gives 2, level 28 gives remainder 0
      // and so 14, level 29 gives 1 and so 15, and level 30 is back at 2.
      const int remainder = level % loopLength;
      level = remainder > initialLevels ? remainder : remainder + loopLength;
    }
  }
  engine::Log::Error(std::to_string(level));
  return level;
}

}  // namespace game
