/*
 * Runs the level handler in a scene of inactive objects and follows which levels are destroyed and
 * which objects come on. The handler reads the stored level, picks the one to play and destroys
 * the others in index order, one every 0.2 s of game time; the chosen level and the shared objects
 * come on when its index is reached. LevelScene prepares everything with the handler's object
 * inactive, and Start enables it, so a test can change references or stored state first. Progress
 * is read through levelData, whose references turn null as levels go.
 */
#include "game/cloud/ORLA_LevelHandler.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../GameWorld.h"
#include "engine/core/Log.h"
#include "game/flow/SavedState.h"

namespace game {
namespace {

// At 0.05 s a removal takes five frames: four for the 0.2 s wait and one more. The frame counts
// written as 5 * n below rest on this.
constexpr float kDt = 0.05f;

// A race scene as the handler meets it: `count` inactive level objects, the player's rig, the AI
// racers' parent, the game canvas and the environment, all inactive; the handler's object is
// created last (inactive, so the test decides when it is first enabled).
struct LevelScene {
  // The seed and the stored level are set before the handler exists, so both are in place when it
  // chooses.
  explicit LevelScene(int storedLevel, int count = 16, std::uint32_t seed = 1) {
    world.world->random().Seed(seed);
    SavedState::Write(w(), SavedState::kCurrentLevel, storedLevel);
    for (int i = 0; i < count; ++i) {
      levels.push_back(&w().CreateObject("Level" + std::to_string(i)));
      levels.back()->SetActive(false);
    }
    for (engine::GameObject** shared : {&player, &ai, &canvas, &env}) {
      *shared = &w().CreateObject("Shared");
      (*shared)->SetActive(false);
    }
    handlerObject = &w().CreateObject("LevelHandler");
    handlerObject->SetActive(false);
    handler = &handlerObject->AddComponent<ORLA_LevelHandler>();
    // The handler gets references that notice destruction. The raw pointers in levels do not, so
    // use them only for objects known to be alive.
    for (engine::GameObject* level : levels)
      handler->levelData.emplace_back(level);
    handler->player = *player;
    handler->aIObject = *ai;
    handler->gameMainCanvas = *canvas;
    handler->env = *env;
  }
  engine::World& w() { return *world.world; }
  void Start() {
    handlerObject->SetActive(true);
    w().Step(kDt);
  }
  // Level objects still in the scene, by index.
  std::vector<int> Remaining() {
    std::vector<int> left;
    for (std::size_t i = 0; i < handler->levelData.size(); ++i)
      if (handler->levelData[i]) left.push_back(static_cast<int>(i));
    return left;
  }
  // The environment is not included; the level-zero test checks it on its own.
  bool SharedActive() { return player->activeSelf() && ai->activeSelf() && canvas->activeSelf(); }
  bool Active(int i) {
    engine::GameObject* level = handler->levelData[static_cast<std::size_t>(i)].get();
    return level && level->activeSelf();
  }

  testing::GameWorld world;
  std::vector<engine::GameObject*> levels;
  engine::GameObject* player = nullptr;
  engine::GameObject* ai = nullptr;
  engine::GameObject* canvas = nullptr;
  engine::GameObject* env = nullptr;
  engine::GameObject* handlerObject = nullptr;
  ORLA_LevelHandler* handler = nullptr;
};

TEST(ORLA_LevelHandlerTest, LevelZeroIsPlayedAtOnceAndTheOthersGoOneEveryFifthOfASecond) {
  LevelScene scene(0);
  scene.Start();
  EXPECT_TRUE(scene.env->activeSelf());
  EXPECT_TRUE(scene.Active(0));
  EXPECT_TRUE(scene.SharedActive());
  EXPECT_EQ(scene.Remaining().size(), 16u);
  // Each removal waits 0.2 s of game time and then one frame.
  scene.w().RunFrames(4, kDt);
  EXPECT_EQ(scene.Remaining().size(), 15u);
  // With level 1 gone the rest is 0, 2, 3 and so on, so the second entry is 2.
  EXPECT_EQ(scene.Remaining()[1], 2);
  scene.w().RunFrames(5 * 15, kDt);
  EXPECT_EQ(scene.Remaining(), std::vector<int>{0});
  EXPECT_TRUE(scene.Active(0));
}

TEST(ORLA_LevelHandlerTest, StoredLevelFifteenIsPlayedAfterTheLowerLevelsHaveGone) {
  LevelScene scene(15);
  scene.Start();
  EXPECT_FALSE(scene.SharedActive());
  // Fifteen removals of 0.2 s and a frame each: not yet at 2.9 s, done by 3.8 s.
  scene.w().RunFrames(57, kDt);
  EXPECT_FALSE(scene.Active(15));
  EXPECT_FALSE(scene.SharedActive());
  // Fifteen removals need 75 frames. The step in Start plus 57 makes 58, too few; these 20 make
  // 78.
  scene.w().RunFrames(20, kDt);
  EXPECT_EQ(scene.Remaining(), std::vector<int>{15});
  EXPECT_TRUE(scene.Active(15));
  EXPECT_TRUE(scene.SharedActive());
  EXPECT_EQ(scene.handler->chosenLevel(), 15);
}

// Level 0 is left out of the replay, so the draw must stay within 1 to 15. The seeds are fixed,
// which makes the result repeatable.
TEST(ORLA_LevelHandlerTest, StoredLevelsPastFifteenReplayARandomOneOfTheFirstFifteen) {
  std::set<int> seen;
  for (int stored : {16, 40}) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
      LevelScene scene(stored, 16, seed);
      scene.Start();
      const int chosen = scene.handler->chosenLevel();
      EXPECT_GE(chosen, 1) << stored << " seed " << seed;
      EXPECT_LE(chosen, 15) << stored << " seed " << seed;
      seen.insert(chosen);
      // The choice is already made when Start returns, so the other seeds need no further frames;
      // one run per stored value follows the removal to its end.
      if (seed == 1) {
        scene.w().RunFrames(5 * 16, kDt);
        EXPECT_EQ(scene.Remaining(), std::vector<int>{chosen});
        EXPECT_TRUE(scene.SharedActive());
      }
    }
  }
  // Every replayable level turns up, so the draw is not stuck on one end of the range.
  EXPECT_EQ(seen.size(), 15u);
}

TEST(ORLA_LevelHandlerTest, TimeScaleZeroHoldsTheRemovalAndTheActivation) {
  LevelScene scene(3);
  scene.Start();
  scene.w().RunFrames(4, kDt);
  ASSERT_EQ(scene.Remaining().size(), 15u);
  scene.w().time().SetTimeScale(0.0f);
  // A hundred frames would allow twenty removals at normal speed, so an unchanged count shows that
  // the wait follows scaled time.
  scene.w().RunFrames(100, kDt);
  EXPECT_EQ(scene.Remaining().size(), 15u);
  EXPECT_FALSE(scene.Active(3));
  scene.w().time().SetTimeScale(1.0f);
  // Level 0 has gone, so levels 1 and 2 stand before level 3: two removals of five frames.
  scene.w().RunFrames(10, kDt);
  EXPECT_TRUE(scene.Active(3));
  EXPECT_TRUE(scene.SharedActive());
  EXPECT_EQ(scene.Remaining().front(), 3);
}

// The value 10 lies outside six levels but is not past fifteen, so no replay is drawn for it. The
// index never matches, every level is removed, and the shared objects stay off.
TEST(ORLA_LevelHandlerTest, LevelOutsideTheListPlaysNothingAndRemovesEveryLevel) {
  for (int stored : {10, -2}) {
    LevelScene scene(stored, 6);
    engine::LogCapture capture;
    scene.Start();
    // Six removals take 30 frames; the seventh group of five is spare.
    scene.w().RunFrames(5 * 7, kDt);
    EXPECT_TRUE(scene.Remaining().empty()) << stored;
    EXPECT_FALSE(scene.player->activeSelf() || scene.ai->activeSelf() || scene.canvas->activeSelf())
        << stored;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                                 "ORLA_LevelHandler: level " + std::to_string(stored) +
                                     " is not among the 6 levels; none is played"))
        << stored;
  }
}

TEST(ORLA_LevelHandlerTest, MissingEntryOrSharedObjectStopsTheRoutineThere) {
  {
    LevelScene scene(5);
    scene.w().Destroy(*scene.levels[2]);
    // Lets the destruction take effect, so the handler finds a null entry at index 2 when it
    // starts.
    scene.w().Step(kDt);
    engine::LogCapture capture;
    scene.Start();
    scene.w().RunFrames(5 * 16, kDt);
    // Levels 0 and 1 went; the routine stopped at 2, so level 5 never came and 3.. stay.
    EXPECT_EQ(scene.Remaining(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_FALSE(scene.Active(5));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                                 "ORLA_LevelHandler: level 2 of levelData is missing"));
  }
  {
    LevelScene scene(0);
    // The level and the player come on before the missing object is reached and the canvas would
    // come after it. All 16 levels remain because the routine ends before its first removal.
    scene.handler->aIObject = engine::Ref<engine::GameObject>();
    engine::LogCapture capture;
    scene.Start();
    scene.w().RunFrames(5 * 16, kDt);
    EXPECT_TRUE(scene.Active(0));
    EXPECT_TRUE(scene.player->activeSelf());
    EXPECT_FALSE(scene.canvas->activeSelf());
    EXPECT_EQ(scene.Remaining().size(), 16u);
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Error, "ORLA_LevelHandler: aIObject is missing"));
  }
}

TEST(ORLA_LevelHandlerTest, DeactivatedHandlerLeavesTheRemainingLevelsAndDoesNotStartAgain) {
  LevelScene scene(15);
  scene.Start();
  // Nine frames leave the removal partly done. The count is read rather than fixed, since the test
  // needs only that some level has gone.
  scene.w().RunFrames(9, kDt);
  const std::size_t left = scene.Remaining().size();
  ASSERT_LT(left, 16u);
  scene.handlerObject->SetActive(false);
  scene.w().RunFrames(40, kDt);
  EXPECT_EQ(scene.Remaining().size(), left);
  scene.handlerObject->SetActive(true);
  // Forty frames are time for eight more removals, so an unchanged count shows that enabling the
  // object again neither resumes nor restarts the routine.
  scene.w().RunFrames(40, kDt);
  EXPECT_EQ(scene.Remaining().size(), left);
}

}  // namespace
}  // namespace game
