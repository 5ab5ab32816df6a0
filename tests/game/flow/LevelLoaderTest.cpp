/*
 * Checks how the loader turns the stored level number into an index, fills the loading bar, and
 * picks and times the next scene. Scene builders set the loader's fields before it wakes, and
 * tests then step the world and read the rig's record of loads. One loader survives scene changes,
 * so several tests call it again after a load. Time is stepped by hand, which lets the delays be
 * bracketed by one check just before and one just after.
 */
#include "game/flow/LevelLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "FlowRig.h"
#include "StandIns.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/flow/SavedState.h"

namespace game {
namespace {

using testing::AdRig;
using testing::FlowRig;
using testing::MakeAds;

// The initial scene: a loader with its loading bar.
void BuildLoadingScene(engine::World& world, float duration = 7.0f) {
  // Meant to run inside a scene builder, so that the flag, the bar and the duration are set before
  // the loader wakes. A short duration lets a test reach the menu quickly; a long one keeps the
  // bar from finishing at all.
  engine::GameObject& bar = world.CreateObject("LoadingBar");
  engine::Image& fill = bar.AddComponent<engine::Image>();
  LevelLoader& loader = world.CreateObject("LevelLoader").AddComponent<LevelLoader>();
  loader.isInitScene = true;
  loader.fillImage = fill;
  loader.duration = duration;
}

int Stored(FlowRig& rig, const SavedState::IntKey& key) {
  return SavedState::Read(rig.world(), key);
}

// ---- Level index ------------------------------------------------------------------------------

TEST(LevelLoaderTest, LevelIndexLoopsPastFifteenAndSetsTheFirstLevel) {
  struct Case {
    int initialLevels;
    int stored;
    int index;
    int storedAfter;
  };
  // Up to 15 the index is the stored number. Past it, the rows follow (stored - 16) % (15 -
  // initialLevels) + initialLevels + 1. With initialLevels 1, 30 gives 14 % 14 + 2 = 2; with 0, it
  // gives 14 % 15 + 1 = 15. A stored 0 becomes 1 and is written back, while -1 passes through
  // unchanged.
  const Case table[] = {
      {1, 0, 1, 1},    {1, 1, 1, 1},    {1, 15, 15, 15}, {1, 16, 2, 16},  {1, 28, 14, 28},
      {1, 29, 15, 29}, {1, 30, 2, 30},  {0, 0, 1, 1},    {0, 15, 15, 15}, {0, 16, 1, 16},
      {0, 28, 13, 28}, {0, 29, 14, 29}, {0, 30, 15, 30}, {0, 31, 1, 31},  {1, -1, -1, -1},
  };
  for (const Case& c : table) {
    FlowRig rig;
    LevelLoader& loader = LevelLoader::Instance(rig.world());
    loader.initialLevels = c.initialLevels;
    // Rows with 0 leave the key absent, which covers a new store; a 0 that was actually written
    // has its own test among the saved-state tests.
    if (c.stored != 0) SavedState::Write(rig.world(), SavedState::kCurrentLevel, c.stored);
    engine::LogCapture capture;
    const std::string what = std::to_string(c.initialLevels) + "/" + std::to_string(c.stored);
    EXPECT_EQ(loader.Actual_Level_Index(), c.index) << what;
    EXPECT_EQ(Stored(rig, SavedState::kCurrentLevel), c.storedAfter) << what;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, std::to_string(c.index))) << what;
  }
}

TEST(LevelLoaderTest, LevelIndexRefusesAnInitialLevelsThatLeavesNoLoop) {
  FlowRig rig;
  LevelLoader& loader = LevelLoader::Instance(rig.world());
  // With 15 the loop would have a length of 15 - 15 = 0 and no remainder could be taken. The
  // stored 20 comes back as it is, with an error in the log.
  loader.initialLevels = 15;
  SavedState::Write(rig.world(), SavedState::kCurrentLevel, 20);
  engine::LogCapture capture;
  EXPECT_EQ(loader.Actual_Level_Index(), 20);
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error, "initialLevels must lie between 0 and 14, not 15"));
}

TEST(LevelLoaderTest, LevelCompletedCountsUpFromTheStoredNumber) {
  FlowRig rig;
  LevelLoader& loader = LevelLoader::Instance(rig.world());
  // Nothing is stored yet, so the count starts from the fallback 0 and writes 1.
  loader.LevelCompleted();
  EXPECT_EQ(Stored(rig, SavedState::kCurrentLevel), 1);
  // 29 is past the loop, yet it becomes 30: the count goes up from the stored number, not from the
  // looped index.
  SavedState::Write(rig.world(), SavedState::kCurrentLevel, 29);
  loader.LevelCompleted();
  EXPECT_EQ(Stored(rig, SavedState::kCurrentLevel), 30);
}

// ---- Loading progression ------------------------------------------------------------------------

TEST(LevelLoaderTest, LoadingBarFillsOverItsDurationThenTheMenuOpens) {
  FlowRig rig;
  rig.builders[FlowRig::kLoading] = [](engine::World& w) { BuildLoadingScene(w, 7.0f); };
  rig.world().LoadSceneNow(FlowRig::kLoading);
  // The loader registers itself while the scene loads, so its instance and its bar can be read
  // before the first frame.
  engine::Image& fill = *LevelLoader::instance()->fillImage;
  EXPECT_EQ(fill.fillAmount, 0.0f);

  // Frames of 0.25 s add up exactly: half full after 3.5 s, full after 7 s.
  rig.world().RunFrames(14, 0.25f);
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.5f);
  rig.world().RunFrames(14, 0.25f);
  EXPECT_EQ(fill.fillAmount, 1.0f);
  // The full bar stays for the rest of this frame; the menu opens only in the next one.
  EXPECT_EQ(rig.activeScene(), "Loading");

  rig.world().Step(0.25f);
  EXPECT_EQ(rig.activeScene(), "PlayerSelection");
  // Another 10 s, longer than the bar's whole duration, shows that the menu is not loaded a second
  // time.
  rig.world().RunFrames(40, 0.25f);
  EXPECT_EQ(rig.loads, (std::vector<std::string>{"Loading", "PlayerSelection"}));
}

TEST(LevelLoaderTest, LoadingBarStandsStillWhileTheGameDoes) {
  FlowRig rig;
  rig.builders[FlowRig::kLoading] = [](engine::World& w) { BuildLoadingScene(w, 1.0f); };
  rig.world().LoadSceneNow(FlowRig::kLoading);
  rig.world().RunFrames(2, 0.25f);
  // The bar is half full after 0.5 s of its 1 s. Frozen time must keep it there, although the 20
  // frames that follow would last 5 s and complete it.
  rig.world().time().SetTimeScale(0.0f);
  rig.world().RunFrames(20, 0.25f);
  EXPECT_FLOAT_EQ(LevelLoader::instance()->fillImage->fillAmount, 0.5f);
  EXPECT_EQ(rig.activeScene(), "Loading");
}

TEST(LevelLoaderTest, WithoutALoadingBarNothingIsLoaded) {
  FlowRig rig;
  rig.builders[FlowRig::kLoading] = [](engine::World& w) {
    // The bar reference stays unset. The 2 s run is well past the 0.5 s duration, so a load that
    // depended on time alone would have happened.
    w.CreateObject("LevelLoader").AddComponent<LevelLoader>().duration = 0.5f;
  };
  rig.world().LoadSceneNow(FlowRig::kLoading);
  rig.RunFor(2.0f);
  EXPECT_EQ(rig.loads, (std::vector<std::string>{"Loading"}));
}

TEST(LevelLoaderTest, LoaderOfALaterSceneGoesAndLeavesTheFirstInCharge) {
  FlowRig rig;
  // 100 s keeps the first loader's own bar from opening the menu during the test.
  rig.builders[FlowRig::kLoading] = [](engine::World& w) { BuildLoadingScene(w, 100.0f); };
  // A gameplay scene carrying its own loader, with a bar that would open the menu at once.
  rig.builders[FlowRig::kGameplay] = [](engine::World& w) { BuildLoadingScene(w, 0.0f); };
  rig.world().LoadSceneNow(FlowRig::kLoading);
  LevelLoader* first = LevelLoader::instance();

  rig.world().scenes().LoadScene(FlowRig::kGameplay);
  rig.RunFor(0.5f);
  EXPECT_EQ(LevelLoader::instance(), first);
  EXPECT_EQ(&LevelLoader::Instance(rig.world()), first);
  std::vector<LevelLoader*> loaders;
  rig.world().FindObjectsOfType(loaders, true);
  EXPECT_EQ(loaders.size(), 1u);
  EXPECT_EQ(rig.activeScene(), "Gameplay");
  // A second loader that stayed active would have added PlayerSelection here, since its bar has no
  // duration.
  EXPECT_EQ(rig.loads, (std::vector<std::string>{"Loading", "Gameplay"}));
  EXPECT_TRUE(first->isInitScene);
}

// ---- Next race ----------------------------------------------------------------------------------

TEST(LevelLoaderTest, NextRaceReturnsToTheMenuOnceAfterTheFirstMenuRace) {
  // One row covers two races in turn. For {1, 0} the first goes to the menu and sets mainMenu to
  // 1, so the second goes straight to the gameplay scene.
  struct Case {
    int tutorial;
    int mainMenu;
    const char* first;
    int mainMenuAfter;
    const char* second;
  };
  const Case table[] = {
      {1, 0, "PlayerSelection", 1, "Gameplay"},
      {1, 1, "Gameplay", 1, "Gameplay"},
      {0, 0, "Gameplay", 0, "Gameplay"},
      {0, 1, "Gameplay", 1, "Gameplay"},
      // "Tutorial" counts only as 1; "mainMenu" counts as set when it is anything but 0.
      {2, 0, "Gameplay", 0, "Gameplay"},
      {1, 2, "Gameplay", 2, "Gameplay"},
  };
  for (const Case& c : table) {
    FlowRig rig;
    SavedState::Write(rig.world(), SavedState::kTutorial, c.tutorial);
    SavedState::Write(rig.world(), SavedState::kMainMenu, c.mainMenu);
    const std::string what = std::to_string(c.tutorial) + "/" + std::to_string(c.mainMenu);
    LevelLoader::Instance(rig.world()).DelayLoad();
    // DelayLoad only asks for the scene; the change is seen after the world has taken a step.
    rig.world().Step(FlowRig::kDt);
    EXPECT_EQ(rig.activeScene(), c.first) << what;
    EXPECT_EQ(Stored(rig, SavedState::kMainMenu), c.mainMenuAfter) << what;
    // The loader survives the load and decides the race after.
    LevelLoader::Instance(rig.world()).DelayLoad();
    rig.world().Step(FlowRig::kDt);
    EXPECT_EQ(rig.activeScene(), c.second) << what;
    EXPECT_EQ(rig.loads.size(), 2u) << what;
  }
}

TEST(LevelLoaderTest, WithoutAnAdControllerTheNextSceneFollowsAfterBothDelays) {
  FlowRig rig;
  // Index 3 in the log below follows from 17 with initialLevels 1: (17 - 16) % 14 + 2 = 3. The
  // loop picks the index, and the stored number stays 17 to the end.
  SavedState::Write(rig.world(), SavedState::kCurrentLevel, 17);
  engine::LogCapture capture;
  LevelLoader::Instance(rig.world()).LoadLevel();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Lvl Index is3"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                               "MediationAdController is missing: the interstitial before the next "
                               "level skipped"));

  // The two delays together last more than 1.25 s and at most 1.75 s of scaled time. The 2 s spent
  // frozen in between don't count, which is why the last 0.5 s is still needed.
  rig.RunFor(1.25f);
  EXPECT_TRUE(rig.loads.empty());
  // Scaled time: nothing moves while the game stands still.
  rig.world().time().SetTimeScale(0.0f);
  rig.RunFor(2.0f);
  EXPECT_TRUE(rig.loads.empty());
  rig.world().time().SetTimeScale(1.0f);
  rig.RunFor(0.5f);
  EXPECT_EQ(rig.loads, (std::vector<std::string>{"Gameplay"}));
  EXPECT_EQ(Stored(rig, SavedState::kCurrentLevel), 17);
}

TEST(LevelLoaderTest, InterstitialComesBetweenTheRacesUnderTheLoadingCover) {
  FlowRig rig;
  // The second argument says whether ads are paused; false lets the interstitial run.
  AdRig ads = MakeAds(rig.world(), false);
  engine::LogCapture capture;
  const std::string interstitial = "MediationAdController.ShowInterstitialAd";
  LevelLoader::Instance(rig.world()).LoadLevel();
  // The cover goes up in the call itself, before a frame has passed, and hides the wait for the
  // ad.
  EXPECT_TRUE(ads.cover->activeSelf());
  rig.RunFor(0.9f);
  EXPECT_EQ(testing::Calls(capture, interstitial), 0);
  // Now 1.1 s in: the ad was shown between 0.9 and 1.1 s and the cover was taken down. The scene
  // load still waits for the second delay and has happened by 1.6 s.
  rig.RunFor(0.2f);
  EXPECT_EQ(testing::Calls(capture, interstitial), 1);
  EXPECT_FALSE(ads.cover->activeSelf());
  EXPECT_TRUE(rig.loads.empty());
  rig.RunFor(0.5f);
  EXPECT_EQ(rig.loads, (std::vector<std::string>{"Gameplay"}));
  EXPECT_EQ(testing::Calls(capture, interstitial), 1);
}

TEST(LevelLoaderTest, WithAdsPausedTheNextSceneLoadsAtOnce) {
  FlowRig rig;
  AdRig ads = MakeAds(rig.world(), true);
  engine::LogCapture capture;
  LevelLoader::Instance(rig.world()).LoadLevel();
  // One frame is enough, so paused ads skip both delays and not just the ad itself.
  rig.world().Step(FlowRig::kDt);
  EXPECT_EQ(rig.loads, (std::vector<std::string>{"Gameplay"}));
  EXPECT_FALSE(ads.cover->activeSelf());
  // Runs past the moment when the ad and the load would normally come, to catch a delayed step
  // that was left pending.
  rig.RunFor(2.0f);
  EXPECT_EQ(testing::Calls(capture, "MediationAdController.ShowInterstitialAd"), 0);
  EXPECT_EQ(rig.loads.size(), 1u);
}

}  // namespace
}  // namespace game
