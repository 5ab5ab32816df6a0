#include "game/race/LevelContent.h"

#include <gtest/gtest.h>

#include "../GameWorld.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"

namespace game {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A level object holding only its content (the rig's references left empty: each is named and
// skipped), in a world whose sky the levels paint.
struct SkyScene {
  SkyScene() {
    world.world->Provide(environment);
    level = &world.world->CreateObject("Level7");
    level->SetActive(false);
    content = &level->AddComponent<LevelContent>();
    content->skyColor = {0.3f, 0.2f, 0.5f, 1.0f};
  }
  testing::GameWorld world;
  engine::Environment environment;
  engine::GameObject* level = nullptr;
  LevelContent* content = nullptr;
  engine::LogCapture log;
};

TEST(LevelContentTest, ThePlayedLevelPaintsTheSkyAndGivesTheDefaultBackWhenItGoes) {
  SkyScene scene;
  const engine::Environment plain;
  scene.level->SetActive(true);
  EXPECT_EQ(scene.environment.zenithColor, scene.content->skyColor);
  // The horizon is the sky made paler, towards white, not the default horizon.
  const engine::Color horizon = scene.environment.horizonColor;
  EXPECT_GT(horizon.r, scene.content->skyColor.r);
  EXPECT_LT(horizon.r, 1.0f);
  EXPECT_GT(horizon.b, scene.content->skyColor.b);
  EXPECT_FALSE(horizon == plain.horizonColor);

  scene.world.world->Destroy(*scene.level);
  scene.world.world->Step(kDt);
  EXPECT_EQ(scene.environment.zenithColor, plain.zenithColor) << "the next scene's sky";
  EXPECT_EQ(scene.environment.horizonColor, plain.horizonColor);
  EXPECT_EQ(scene.environment.groundColor, plain.groundColor);
}

TEST(LevelContentTest, ALevelRemovedUnplayedLeavesThePlayedLevelsSky) {
  SkyScene scene;
  const engine::Color played{0.9f, 0.8f, 0.6f, 1.0f};
  scene.environment.zenithColor = played;
  scene.world.world->Destroy(*scene.level);
  scene.world.world->Step(kDt);
  EXPECT_EQ(scene.environment.zenithColor, played);
}

}  // namespace
}  // namespace game
