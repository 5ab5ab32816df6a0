#include <gtest/gtest.h>

#include "../GameWorld.h"
#include "game/settings/HapticManager.h"

namespace game {
namespace {

using engine::HapticPattern;

class HapticManagerTest : public ::testing::Test {
 protected:
  testing::GameWorld game;
  engine::World& world = *game.world;
};

TEST_F(HapticManagerTest, EachTypePlaysItsPatternAndUnknownValuesNothing) {
  HapticManager& manager = HapticManager::Instance(world);
  world.Step(0.02f);
  const std::pair<HapticType, HapticPattern> table[] = {
      {HapticType::LightImpact, HapticPattern::LightImpact},
      {HapticType::MediumImpact, HapticPattern::MediumImpact},
      {HapticType::HeavyImpact, HapticPattern::HeavyImpact},
      {HapticType::Success, HapticPattern::Success},
      {HapticType::Failure, HapticPattern::Failure}};
  for (const auto& [type, pattern] : table) {
    manager.PlayHaptic(type);
    EXPECT_EQ(game.haptics.TakeNew(), std::vector<HapticPattern>{pattern});
  }
  manager.PlayHaptic(static_cast<HapticType>(7));
  EXPECT_TRUE(game.haptics.TakeNew().empty());
  EXPECT_EQ(game.haptics.initializeCount(), 1);
}

TEST_F(HapticManagerTest, StoredSwitchDecidesFromCreationAndOnlyOneMeansOn) {
  for (const int stored : {0, 2, 1}) {
    testing::GameWorld fresh;
    fresh.settings->SetInt("VibrationEnabled", stored);
    HapticManager& manager = HapticManager::Instance(*fresh.world);
    // A request before the manager's first frame already honours the stored choice.
    manager.PlayHaptic(HapticType::Success);
    fresh.world->Step(0.02f);
    manager.PlayHaptic(HapticType::Failure);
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
  EXPECT_EQ(game.ReopenedSettings()->GetInt("VibrationEnabled", -1), 0);
  manager.SetVibrationState(false);
  manager.PlayHaptic(HapticType::MediumImpact);
  EXPECT_EQ(game.haptics.requests().size(), 1u);
}

TEST_F(HapticManagerTest, InstanceIsCreatedOnceAndSurvivesSceneLoads) {
  world.scenes().AddToBuildList("A", [](engine::World& w) {
    // A scene that brings its own manager: it must give way to the existing one.
    w.CreateObject("SceneHaptics").AddComponent<HapticManager>();
  });
  HapticManager& first = HapticManager::Instance(world);
  EXPECT_EQ(first.gameObject().name(), "HapticManager");
  EXPECT_EQ(&HapticManager::Instance(world), &first);
  world.LoadSceneNow(0);
  world.Step(0.02f);
  EXPECT_EQ(HapticManager::instance(), &first);
  EXPECT_EQ(world.Find("SceneHaptics", true), nullptr);
  EXPECT_NE(world.Find("HapticManager"), nullptr);
}

TEST_F(HapticManagerTest, InstanceAdoptsAManagerAlreadyInTheScene) {
  HapticManager& placed = world.CreateObject("Placed").AddComponent<HapticManager>();
  EXPECT_EQ(&HapticManager::Instance(world), &placed);
}

}  // namespace
}  // namespace game
