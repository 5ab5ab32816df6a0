#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace game {

// What the player asked for when a rewarded ad was requested: the reward kind's name and, for an
// unlock, which character or frame.
struct PendingReward {
  std::string_view rewardInfo;
  int characterIndexToUnlock = 0;
  int frameIndexToUnlock = 0;
};

// Grants a watched rewarded ad's reward. "UnlockCharacter" stores and flushes
// "Character_<i>_Unlocked" = 1, then refreshes the selection screen's lock marks and selects the
// character; "UnlockFrame" does the same for "Frame_<i>_Unlocked" and selects the frame;
// "SkipLevel" completes the running level as skipped. A screen that is not there is skipped after
// the store is written. Any other name grants nothing.
void GiveReward(engine::World& world, const PendingReward& reward);

}  // namespace game
