#include <gtest/gtest.h>

#include "../GameWorld.h"
#include "engine/core/Log.h"
#include "game/flow/SavedState.h"

namespace game {
namespace {

TEST(SavedStateTest, ComposedKeysArePlainDecimal) {
  const std::tuple<int, const char*, const char*> table[] = {
      {0, "Character_0_Unlocked", "Frame_0_Unlocked"},
      {7, "Character_7_Unlocked", "Frame_7_Unlocked"},
      {12, "Character_12_Unlocked", "Frame_12_Unlocked"},
      {-1, "Character_-1_Unlocked", "Frame_-1_Unlocked"}};
  for (const auto& [index, character, frame] : table) {
    EXPECT_EQ(SavedState::CharacterUnlockedKey(index), character);
    EXPECT_EQ(SavedState::FrameUnlockedKey(index), frame);
  }
}

TEST(SavedStateTest, FreshInstallReadsFallbacksWithoutCreatingKeys) {
  testing::GameWorld game;
  engine::World& world = *game.world;
  const std::pair<SavedState::IntKey, int> table[] = {
      {SavedState::kCurrentLevel, 0}, {SavedState::kTutorial, 0},
      {SavedState::kMainMenu, 0},     {SavedState::kSelectedCarIndex, 0},
      {SavedState::kSoundOn, 1},      {SavedState::kVibrationEnabled, 1},
      {SavedState::kClaimIndex, 0},   {SavedState::kCurrentDay, 0},
      {SavedState::kIsFirstTimer, 0}, {SavedState::kPlayerProfileIndex, 0}};
  for (const auto& [key, fallback] : table) {
    EXPECT_EQ(SavedState::Read(world, key), fallback) << key.name;
    EXPECT_FALSE(SavedState::Has(world, key.name)) << key.name;
  }
  EXPECT_EQ(SavedState::Read(world, SavedState::kLastClaimTime), "");
  EXPECT_EQ(SavedState::CharacterUnlocked(world, 3), 0);
  EXPECT_FALSE(SavedState::Has(world, "Character_3_Unlocked"));
}

TEST(SavedStateTest, WritesReachTheStoreUnderTheExactKeyText) {
  testing::GameWorld game;
  engine::World& world = *game.world;
  SavedState::Write(world, SavedState::kCurrentLevel, -1);
  SavedState::SetFrameUnlocked(world, 4, 1);
  SavedState::Write(world, SavedState::kFirstLaunchDate, "12/23/2026 08:00:00");
  auto reopened = game.ReopenedSettings();
  EXPECT_EQ(reopened->GetInt("CurrentLevel"), -1);
  EXPECT_EQ(reopened->GetInt("Frame_4_Unlocked"), 1);
  EXPECT_EQ(reopened->GetString("FirstLaunchDate"), "12/23/2026 08:00:00");
}

TEST(SavedStateTest, WithoutAStoreReadsFallBackAndWritesAreRefused) {
  engine::World world;
  engine::LogCapture capture;
  EXPECT_EQ(SavedState::Read(world, SavedState::kSoundOn), 1);
  SavedState::Write(world, SavedState::kSoundOn, 0);
  EXPECT_EQ(SavedState::Read(world, SavedState::kSoundOn), 1);
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error, "Stored settings are not available in this run"));
}

}  // namespace
}  // namespace game
