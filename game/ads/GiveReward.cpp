/*
 * Turns the name of an earned reward into its effect: an unlock stored and passed to the selection
 * screen, or a skipped level.
 */
#include "game/ads/GiveReward.h"

#include "game/flow/SavedState.h"
#include "game/menus/PlayerSelection.h"
#include "game/race/RaceManager.h"

namespace game {

void GiveReward(engine::World& world, const PendingReward& reward) {
  // Each kind is tested on its own, as the names can never match more than one.
  if (reward.rewardInfo == "UnlockCharacter") {
    const int index = reward.characterIndexToUnlock;
    // Stored before the screen is looked up, so the unlock does not depend on the selection screen
    // being there.
    SavedState::SetCharacterUnlocked(world, index, 1);
    if (PlayerSelection* selection = PlayerSelection::instance.get()) {
      selection->CheckAllCharacters();
      selection->SetCarIndex(index);
    }
  }
  if (reward.rewardInfo == "UnlockFrame") {
    const int index = reward.frameIndexToUnlock;
    SavedState::SetFrameUnlocked(world, index, 1);
    if (PlayerSelection* selection = PlayerSelection::instance.get()) selection->UnlockFrame(index);
  }
  if (reward.rewardInfo == "SkipLevel") {
    // Nothing is stored here for a skip; the whole effect is left to RaceManager.
    if (RaceManager* race = RaceManager::instance.get()) race->SkipLevelOnVideoReward();
  }
}

}  // namespace game
