/*
 * Checks the ad pause countdown frame by frame: how long a pause lasts, what starts it, and what
 * the level flow sees through AdPort::None(). MakeManager must come before MakeTimer, because the
 * timer acts as soon as it is added and looks up its delays through the manager's module and
 * strings. The stored IsFirstTimer mark decides whether that moment starts the grace period;
 * PauseAds starts the regular delay.
 */
#include <gtest/gtest.h>

#include "../GameWorld.h"
#include "engine/core/Log.h"
#include "game/ads/ORLA_AdPauseTimer.h"
#include "game/cloud/ORLA_CloudManager.h"
#include "game/cloud/ORLA_RemoteConfigModule.h"
#include "game/cloud/ORLA_RemoteConfigStrings.h"
#include "game/ports/AdPort.h"

namespace game {
namespace {

using engine::LogLevel;

constexpr float kFrame = 0.1f;

// The loading scene's persistent objects: the service manager with its remote configuration, and
// the pause timer beside it.
class AdPauseTimerTest : public ::testing::Test {
 protected:
  // Passing false still adds the strings component but leaves the module's reference to it empty,
  // and the timer's lookup goes through that reference.
  void MakeManager(bool withStrings = true) {
    engine::GameObject& cloud = world.CreateObject("CloudManager");
    manager = &cloud.AddComponent<ORLA_CloudManager>();
    auto& module = cloud.AddComponent<ORLA_RemoteConfigModule>();
    strings = &cloud.AddComponent<ORLA_RemoteConfigStrings>();
    if (withStrings) module.remoteConfigStrings = engine::Ref<ORLA_RemoteConfigStrings>(strings);
    manager->remoteConfigModule = engine::Ref<ORLA_RemoteConfigModule>(&module);
  }
  ORLA_AdPauseTimer& MakeTimer() {
    return world.CreateObject("AdPauseTimer").AddComponent<ORLA_AdPauseTimer>();
  }
  // The added 0.5 rounds to the nearest frame: 29.8 / 0.1 gives 298 frames even if the float
  // quotient falls just short of 298.
  void Run(float seconds) { world.RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }

  engine::LogCapture log;
  testing::GameWorld game;
  engine::World& world = *game.world;
  ORLA_CloudManager* manager = nullptr;
  ORLA_RemoteConfigStrings* strings = nullptr;
};

TEST_F(AdPauseTimerTest, FirstLaunchPausesForTheGracePeriodOnceAndMarksIt) {
  MakeManager();
  ORLA_AdPauseTimer& timer = MakeTimer();
  EXPECT_TRUE(timer.adsPaused);
  EXPECT_FLOAT_EQ(timer.timer, 30.0f);
  EXPECT_EQ(game.ReopenedSettings()->GetInt("IsFirstTimer"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Ads paused for 30 seconds."));
  // With no ad controller registered, the level flow still sees the pause.
  EXPECT_TRUE(AdPort::None().AdsPaused());

  Run(29.8f);
  EXPECT_TRUE(timer.adsPaused);
  EXPECT_NEAR(timer.timer, 0.2f, 1e-3f);
  Run(0.3f);
  EXPECT_FALSE(timer.adsPaused);
  EXPECT_EQ(timer.timer, 0.0f);
  EXPECT_EQ(log.Count(LogLevel::Info, "Ads resumed."), 1);
  EXPECT_FALSE(AdPort::None().AdsPaused());

  // A second enable in the same run starts nothing.
  timer.SetEnabled(false);
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.adsPaused);
}

TEST_F(AdPauseTimerTest, LaterLaunchOpensUnpausedAndEachCloseStartsTheRegularDelay) {
  // Set before MakeTimer, since the timer reads the mark as it is added.
  game.settings->SetInt("IsFirstTimer", 1);
  MakeManager();
  strings->Ads_DelayTimer = 2.5f;
  ORLA_AdPauseTimer& timer = MakeTimer();
  world.Step(kFrame);
  EXPECT_FALSE(timer.adsPaused);
  EXPECT_FALSE(AdPort::None().AdsPaused());

  timer.PauseAds();
  EXPECT_TRUE(timer.adsPaused);
  EXPECT_FLOAT_EQ(timer.timer, 2.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Ads paused for 2.5 seconds."));
  Run(2.6f);
  EXPECT_FALSE(timer.adsPaused);
}

TEST_F(AdPauseTimerTest, PauseDuringAPauseRestartsWithTheNewDurationInsteadOfAdding) {
  game.settings->SetInt("IsFirstTimer", 1);
  MakeManager();
  ORLA_AdPauseTimer& timer = MakeTimer();
  timer.PauseAds();
  Run(6.0f);
  EXPECT_NEAR(timer.timer, 4.0f, 1e-3f);
  timer.PauseAds();
  EXPECT_FLOAT_EQ(timer.timer, 10.0f);
  // The regular delay is 10 s, of which 4 were left. Running 9.9 s outlasts those 4, and 0.2 s
  // more ends a 10 s pause, while an added total of 14 s would still have 3.9 s to go.
  Run(9.9f);
  EXPECT_TRUE(timer.adsPaused);
  Run(0.2f);
  EXPECT_FALSE(timer.adsPaused);
}

TEST_F(AdPauseTimerTest, ZeroDelayEndsOnTheNextFrameAndAStoppedClockHoldsThePause) {
  game.settings->SetInt("IsFirstTimer", 1);
  MakeManager();
  ORLA_AdPauseTimer& timer = MakeTimer();
  // The timer already exists, so the new value counts only if PauseAds reads the delay when it is
  // called.
  strings->Ads_DelayTimer = 0.0f;
  timer.PauseAds();
  EXPECT_TRUE(timer.adsPaused);
  world.Step(kFrame);
  EXPECT_FALSE(timer.adsPaused);

  strings->Ads_DelayTimer = 1.0f;
  timer.PauseAds();
  world.time().SetTimeScale(0.0f);
  // Fifty frames pass at time scale 0 and the countdown keeps its full second, so it runs on
  // scaled time.
  Run(5.0f);
  EXPECT_TRUE(timer.adsPaused);
  EXPECT_FLOAT_EQ(timer.timer, 1.0f);
  world.time().SetTimeScale(1.0f);
  Run(1.1f);
  EXPECT_FALSE(timer.adsPaused);
}

TEST_F(AdPauseTimerTest, MissingDelaysStartNoPauseAndLeaveTheFirstLaunchUnmarked) {
  const std::string error =
      "ORLA_AdPauseTimer: no ORLA_RemoteConfigStrings behind ORLA_CloudManager's "
      "remoteConfigModule; the pause does not start";
  // No manager at all, then a manager whose module has no strings.
  for (const bool withManager : {false, true}) {
    // A world of its own per pass keeps the settings of one case out of the other.
    testing::GameWorld fresh;
    engine::LogCapture capture;
    if (withManager) {
      engine::GameObject& cloud = fresh.world->CreateObject("CloudManager");
      auto& m = cloud.AddComponent<ORLA_CloudManager>();
      m.remoteConfigModule =
          engine::Ref<ORLA_RemoteConfigModule>(&cloud.AddComponent<ORLA_RemoteConfigModule>());
    }
    auto& timer = fresh.world->CreateObject("AdPauseTimer").AddComponent<ORLA_AdPauseTimer>();
    EXPECT_FALSE(timer.adsPaused) << "manager: " << withManager;
    EXPECT_EQ(capture.Count(LogLevel::Error, error), 1) << "manager: " << withManager;
    // HasKey tells a missing mark from a stored 0. Leaving it missing lets a later launch still
    // count as the first.
    EXPECT_FALSE(fresh.ReopenedSettings()->HasKey("IsFirstTimer")) << "manager: " << withManager;
  }
}

}  // namespace
}  // namespace game
