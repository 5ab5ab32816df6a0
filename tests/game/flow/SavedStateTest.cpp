/*
 * Pins down the names, fallbacks and write behaviour of the values the game keeps between runs.
 * Tables list the keys, and tests go through them reading, writing and reopening the store. Key
 * text is compared with literals because saved data is found by it: a renamed key would lose a
 * player's progress without an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../GameWorld.h"
#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"

namespace game {
namespace {

// The index goes into the key as plain digits with no padding, and a negative one keeps its sign:
// -1 gives Character_-1_Unlocked.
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

// Every stored key of the game: its text, its fallback, and whether its writers flush.
struct IntEntry {
  const char* text;
  SavedState::IntKey key;
  int fallback;
  bool flushed;
};
// A new key needs a row here, or its fallback and flushing go unchecked. Sound and vibration fall
// back to 1, so both count as on until something is stored; the other numbers fall back to 0.
const IntEntry kIntKeys[] = {
    {"CurrentLevel", SavedState::kCurrentLevel, 0, false},
    {"Tutorial", SavedState::kTutorial, 0, false},
    {"mainMenu", SavedState::kMainMenu, 0, false},
    {"SelectedCarIndex", SavedState::kSelectedCarIndex, 0, true},
    {"SelectedFrameIndex", SavedState::kSelectedFrameIndex, 0, true},
    {"Indication", SavedState::kIndication, 0, false},
    {"PlayerProfileIndex", SavedState::kPlayerProfileIndex, 0, false},
    {"ClaimIndex", SavedState::kClaimIndex, 0, false},
    {"isClaimReward", SavedState::kIsClaimReward, 0, false},
    {"CurrentDay", SavedState::kCurrentDay, 0, true},
    {"SoundOn", SavedState::kSoundOn, 1, true},
    {"VibrationEnabled", SavedState::kVibrationEnabled, 1, true},
    {"SelectedQualityLevel", SavedState::kSelectedQualityLevel, 0, true},
    {"IsFirstAppOpenShown", SavedState::kIsFirstAppOpenShown, 0, true},
    {"IsFirstTimer", SavedState::kIsFirstTimer, 0, false},
};
struct TextEntry {
  const char* text;
  SavedState::TextKey key;
  bool flushed;
};
const TextEntry kTextKeys[] = {
    {"LastClaimTime", SavedState::kLastClaimTime, true},
    {"FirstLaunchDate", SavedState::kFirstLaunchDate, true},
};

TEST(SavedStateTest, FreshInstallReadsFallbacksWithoutCreatingKeys) {
  testing::GameWorld game;
  engine::World& world = *game.world;
  for (const IntEntry& e : kIntKeys) {
    EXPECT_EQ(e.key.name, e.text);
    EXPECT_EQ(SavedState::Read(world, e.key), e.fallback) << e.text;
    // Asked after the read, so it also shows that reading a missing key doesn't store its
    // fallback.
    EXPECT_FALSE(SavedState::Has(world, e.text)) << e.text;
  }
  for (const TextEntry& e : kTextKeys) {
    EXPECT_EQ(e.key.name, e.text);
    EXPECT_EQ(SavedState::Read(world, e.key), "") << e.text;
    EXPECT_FALSE(SavedState::Has(world, e.text)) << e.text;
  }
  EXPECT_EQ(SavedState::CharacterUnlocked(world, 3), 0);
  EXPECT_EQ(SavedState::FrameUnlocked(world, 3), 0);
  EXPECT_FALSE(SavedState::Has(world, "Character_3_Unlocked"));
  EXPECT_FALSE(SavedState::Has(world, "Frame_3_Unlocked"));
  // Opens the stored data afresh, so the absence is confirmed beyond what the running world
  // reports.
  EXPECT_EQ(game.ReopenedSettings()->Find("CurrentLevel"), nullptr);
}

// A flushed key is in the store's main file as soon as its write returns; the others may wait in
// the write-ahead log until the store writes itself out. Copying the main file alone, while the
// game still runs, shows which is which.
TEST(SavedStateTest, FlushingWritersReachTheMainFileAtOnce) {
  // Pairs a writer with the key it should produce and whether that key must be in the main file as
  // soon as it returns.
  struct Case {
    std::string text;
    bool flushed;
    std::function<void(engine::World&)> write;
  };
  std::vector<Case> table;
  for (const IntEntry& e : kIntKeys) {
    // The lambda takes its own copy of the key and runs later, in the second loop. It writes 7,
    // though only the presence of the key is checked.
    table.push_back(
        {e.text, e.flushed, [key = e.key](engine::World& w) { SavedState::Write(w, key, 7); }});
  }
  for (const TextEntry& e : kTextKeys) {
    table.push_back({e.text, e.flushed,
                     [key = e.key](engine::World& w) { SavedState::Write(w, key, "1/2/2026"); }});
  }
  // Unlock flags have composed keys and dedicated setters, so they aren't in the tables above and
  // are added by hand.
  table.push_back({"Character_2_Unlocked", true,
                   [](engine::World& w) { SavedState::SetCharacterUnlocked(w, 2, 1); }});
  table.push_back({"Frame_12_Unlocked", true,
                   [](engine::World& w) { SavedState::SetFrameUnlocked(w, 12, 1); }});

  for (const Case& c : table) {
    // Every case gets its own store. In a shared one, a flushing writer could carry earlier
    // unflushed keys to disk and spoil their result.
    testing::GameWorld game;
    // There must be a main file to copy, even when the writer under test leaves its value in the
    // log.
    game.settings->Flush();  // the empty store is on disk
    c.write(*game.world);
    const std::filesystem::path copy = game.settings->File().parent_path() / "copy.db";
    std::filesystem::copy_file(game.settings->File(), copy);
    // Only the main file was copied, so a value still waiting in the log can't be found through
    // the copy.
    engine::StoredSettings copied(copy);
    // Checks both directions: a flushed key must be there, and an unflushed one must not. Adding a
    // flush to a writer therefore means changing its row too.
    EXPECT_EQ(copied.HasKey(c.text), c.flushed) << c.text;
  }
}

TEST(SavedStateTest, CurrentLevelStoredAsZeroCountsAsNotYetSet) {
  testing::GameWorld game;
  engine::World& world = *game.world;
  // Here the key exists with the value 0, unlike in a new store. The loader treats both alike,
  // answers 1 and writes it back.
  SavedState::Write(world, SavedState::kCurrentLevel, 0);
  EXPECT_EQ(LevelLoader::Instance(world).Actual_Level_Index(), 1);
  EXPECT_EQ(SavedState::Read(world, SavedState::kCurrentLevel), 1);
}

TEST(SavedStateTest, WritesReachTheStoreUnderTheExactKeyText) {
  testing::GameWorld game;
  engine::World& world = *game.world;
  // A negative number, a composed key and a date text go in through SavedState and are read back
  // below by literal name.
  SavedState::Write(world, SavedState::kCurrentLevel, -1);
  SavedState::SetFrameUnlocked(world, 4, 1);
  SavedState::Write(world, SavedState::kFirstLaunchDate, "12/23/2026 08:00:00");
  // The world is still alive here, so the values must be readable without shutting the game down
  // first.
  auto reopened = game.ReopenedSettings();
  EXPECT_EQ(reopened->GetInt("CurrentLevel"), -1);
  EXPECT_EQ(reopened->GetInt("Frame_4_Unlocked"), 1);
  EXPECT_EQ(reopened->GetString("FirstLaunchDate"), "12/23/2026 08:00:00");
}

TEST(SavedStateTest, WithoutAStoreReadsFallBackAndWritesAreRefused) {
  // A bare world with no settings provided to it.
  engine::World world;
  engine::LogCapture capture;
  EXPECT_EQ(SavedState::Read(world, SavedState::kSoundOn), 1);
  // Writes 0 because the fallback is 1: had the write been kept somewhere, the next read would
  // return 0. The refusal appears only as an error in the log.
  SavedState::Write(world, SavedState::kSoundOn, 0);
  EXPECT_EQ(SavedState::Read(world, SavedState::kSoundOn), 1);
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error, "Stored settings are not available in this run"));
}

}  // namespace
}  // namespace game
