/*
 * Drives the haptic manager inside a test world and checks which patterns come out of the recorded
 * haptics output. Requests go in through PlayHaptic, pass the vibration switch, and are read back
 * from game.haptics, either as newly taken patterns or as a running total. The switch comes from
 * the stored VibrationEnabled number when the manager is created, so tests that need a certain
 * value store it before the first Instance call.
 */
#include <gtest/gtest.h>

#include "../GameWorld.h"
#include "game/settings/HapticManager.h"

namespace game {
namespace {

using engine::HapticPattern;

// Each haptic type with the pattern it plays.
constexpr std::pair<HapticType, HapticPattern> kTypePatterns[] = {
    {HapticType::LightImpact, HapticPattern::LightImpact},
    {HapticType::MediumImpact, HapticPattern::MediumImpact},
    {HapticType::HeavyImpact, HapticPattern::HeavyImpact},
    {HapticType::Success, HapticPattern::Success},
    {HapticType::Failure, HapticPattern::Failure}};

class HapticManagerTest : public ::testing::Test {
 protected:
  // Declared before world because members are initialised in order and the reference below binds
  // to the world this object holds.
  testing::GameWorld game;
  engine::World& world = *game.world;
};

TEST_F(HapticManagerTest, EachTypePlaysItsPatternAndUnknownValuesNothing) {
  HapticManager& manager = HapticManager::Instance(world);
  world.Step(0.02f);
  for (const auto& [type, pattern] : kTypePatterns) {
    manager.PlayHaptic(type);
    EXPECT_EQ(game.haptics.TakeNew(), std::vector<HapticPattern>{pattern});
  }
  // The value 7 matches none of the types in the table, so the request must end without reaching
  // the output.
  manager.PlayHaptic(static_cast<HapticType>(7));
  EXPECT_TRUE(game.haptics.TakeNew().empty());
  EXPECT_EQ(game.haptics.initializeCount(), 1);
}

TEST_F(HapticManagerTest, StoredSwitchDecidesFromCreationAndOnlyOneMeansOn) {
  // The value 2 shows that the switch compares with 1 rather than testing for non-zero. Each value
  // gets its own world, since a manager keeps the switch it was created with.
  for (const int stored : {0, 2, 1}) {
    testing::GameWorld fresh;
    fresh.settings->SetInt("VibrationEnabled", stored);
    HapticManager& manager = HapticManager::Instance(*fresh.world);
    // A request before the manager's first frame already honours the stored choice.
    manager.PlayHaptic(HapticType::Success);
    fresh.world->Step(0.02f);
    manager.PlayHaptic(HapticType::Failure);
    // One request comes before the first step and one after it, so a stored 1 gives two patterns
    // and any other value none.
    const std::size_t expected = stored == 1 ? 2 : 0;
    EXPECT_EQ(fresh.haptics.requests().size(), expected) << "VibrationEnabled=" << stored;
    EXPECT_EQ(manager.vibrationOn, stored == 1);
  }
}

TEST_F(HapticManagerTest, ToggleStoresTheChoiceButKeepsPlaying) {
  HapticManager& manager = HapticManager::Instance(world);
  world.Step(0.02f);
  manager.ToggleVibration(false);
  manager.PlayHaptic(HapticType::MediumImpact);
  EXPECT_EQ(game.haptics.requests().size(), 1u);
  // The fallback of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(game.ReopenedSettings()->GetInt("VibrationEnabled", -1), 0);
  // Unlike ToggleVibration, this call silences the running manager, so the total stays at the 1
  // left by the earlier request.
  manager.SetVibrationState(false);
  manager.PlayHaptic(HapticType::MediumImpact);
  EXPECT_EQ(game.haptics.requests().size(), 1u);
}

// The game controllers of a window, as the rumble sees them.
class ControllerRumble : public engine::RumbleOutput {
 public:
  std::vector<engine::Rumble> played;
  void PlayRumble(const engine::Rumble& rumble) override { played.push_back(rumble); }
};

TEST_F(HapticManagerTest, ControllerRumblesEachTypeFromTheTableOnlyWhileVibrationIsOn) {
  ControllerRumble controller;
  engine::RumbleHaptics rumble(controller);
  game.haptics.ForwardTo(&rumble);
  game.settings->SetInt("VibrationEnabled", 1);
  HapticManager& manager = HapticManager::Instance(world);
  world.Step(0.02f);
  for (const auto& [type, pattern] : kTypePatterns) {
    controller.played.clear();
    manager.PlayHaptic(type);
    // An ASSERT, because the checks below index the first entry.
    ASSERT_EQ(controller.played.size(), 1u) << engine::HapticPatternName(pattern);
    const engine::Rumble expected = engine::RumbleFor(pattern);
    EXPECT_EQ(controller.played[0].milliseconds, expected.milliseconds);
    EXPECT_EQ(controller.played[0].lowFrequency, expected.lowFrequency);
    EXPECT_EQ(controller.played[0].highFrequency, expected.highFrequency);
  }
  // The settings panel switches vibration off: the controller stays still.
  controller.played.clear();
  manager.SetVibrationState(false);
  for (const auto& [type, pattern] : kTypePatterns)
    manager.PlayHaptic(type);
  EXPECT_TRUE(controller.played.empty());
  // The rumble object is local to this test while the haptics output belongs to the fixture and
  // outlives it, so the link is cut before the local is destroyed.
  game.haptics.ForwardTo(nullptr);
}

TEST_F(HapticManagerTest, InstanceIsCreatedOnceAndSurvivesSceneLoads) {
  world.scenes().AddToBuildList("A", [](engine::World& w) {
    // A scene that brings its own manager: it must give way to the existing one.
    w.CreateObject("SceneHaptics").AddComponent<HapticManager>();
  });
  HapticManager& first = HapticManager::Instance(world);
  EXPECT_EQ(first.gameObject().name(), "HapticManager");
  EXPECT_EQ(&HapticManager::Instance(world), &first);
  // Index 0 is scene A, the only one registered here. Its own manager starts while the first
  // exists, and its whole object has to be gone after the step.
  world.LoadSceneNow(0);
  world.Step(0.02f);
  EXPECT_EQ(HapticManager::instance(), &first);
  EXPECT_EQ(world.Find("SceneHaptics", true), nullptr);
  EXPECT_NE(world.Find("HapticManager"), nullptr);
}

TEST_F(HapticManagerTest, InstanceAdoptsAManagerAlreadyInTheScene) {
  // The manager is placed before the first Instance call, which must then return it instead of
  // creating another.
  HapticManager& placed = world.CreateObject("Placed").AddComponent<HapticManager>();
  EXPECT_EQ(&HapticManager::Instance(world), &placed);
}

}  // namespace
}  // namespace game
