#include "game/ports/Port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/ports/AdPort.h"
#include "game/ports/AnalyticsPort.h"
#include "game/ports/PlayerControlPort.h"
#include "game/ports/TutorialPort.h"
#include "tests/game/PortStandIns.h"

namespace game {
namespace {

using engine::LogLevel;

// An analytics provider that keeps what it is told. It registers as it wakes and, unless told
// otherwise, unregisters when it is destroyed.
class Recorder final : public engine::Component, public AnalyticsPort {
  TOBOGGAN_COMPONENT(Recorder)
 public:
  std::vector<std::string> events;
  bool unregisters = true;
  // One object is both the component and the port, so it fills both arguments.
  void Awake() override { Analytics::Register(*this, *this); }
  void OnDestroy() override {
    // With the flag off, the object is destroyed while it is still registered.
    if (unregisters) Analytics::Unregister(*this);
  }
  void LogEvent(std::string_view name) override { events.emplace_back(name); }
};

class PortTest : public ::testing::Test {
 protected:
  engine::World world{1};
  // The recorder is already registered when this returns: the tests use the port straight
  // afterwards, without stepping a frame.
  Recorder& AddRecorder(const char* name) {
    return world.CreateObject(name).AddComponent<Recorder>();
  }
  void EndFrame() { world.Step(1.0f / 60.0f); }
};

TEST_F(PortTest, WithoutAProviderEachCallLogsOneLineAndDoesNothing) {
  engine::LogCapture log;
  EXPECT_EQ(Analytics::Live(), nullptr);
  Analytics::Get("the event Lvl_Fail_1").LogEvent("Lvl_Fail_1");
  Analytics::Get("the event Lvl_Fail_2").LogEvent("Lvl_Fail_2");
  // One line for each Get and LogEvent pair; asking Live() above added none.
  EXPECT_EQ(log.Records().size(), 2u);
  EXPECT_TRUE(log.Contains(
      LogLevel::Error, "the event Lvl_Fail_1 could not be logged: there is no ORLA_CloudManager"));

  // Each port says so in its own words, at its own level.
  AdPort& ads = Ads::Get("the interstitial");
  EXPECT_FALSE(ads.AdsPaused());
  EXPECT_EQ(ads.PlayerAudio(), nullptr);
  ads.ShowRewardedVideoAd(RewardKind::SkipLevel);
  EXPECT_EQ(
      log.Count(LogLevel::Warning, "MediationAdController is missing: the interstitial skipped"),
      1);
  PlayerControl::Get("the race start").StartGame();
  EXPECT_EQ(log.Count(LogLevel::Error, "Player.instance is missing: player control is not told"),
            1);
  RaiseTutorialFlag(TutorialFlag::isSwiptLeft);
  EXPECT_EQ(log.Count(LogLevel::Info, "No TutorialManager in this scene: isSwiptLeft not set"), 1);
  // Two analytics lines plus one each for ads, player control and the tutorial: 2 + 3 = 5.
  EXPECT_EQ(log.Records().size(), 5u);
}

TEST_F(PortTest, ARegisteredProviderReceivesTheCallsSilently) {
  Recorder& recorder = AddRecorder("Services");
  engine::LogCapture log;
  ASSERT_EQ(Analytics::Live(), &recorder);
  Analytics::Get("the event MainMenu").LogEvent("MainMenu");
  EXPECT_EQ(recorder.events, std::vector<std::string>{"MainMenu"});
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(PortTest, ADestroyedProviderIsNoLongerCalled) {
  for (const bool unregisters : {true, false}) {
    // A provider that forgets to unregister is let go all the same once it is destroyed.
    Recorder& recorder = AddRecorder("Services");
    recorder.unregisters = unregisters;
    world.Destroy(recorder.gameObject());
    EndFrame();
    // Capturing starts after the destroy, so the count below covers nothing but the request that
    // follows.
    engine::LogCapture log;
    EXPECT_EQ(Analytics::Live(), nullptr) << unregisters;
    Analytics::Get("the event Lvl_comp_3").LogEvent("Lvl_comp_3");
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "the event Lvl_comp_3 could not be logged: there is no ORLA_CloudManager"),
              1)
        << unregisters;
  }
}

TEST_F(PortTest, TheFirstLiveProviderWinsAndTheNextTakesOverWhenItGoes) {
  Recorder& first = AddRecorder("First");
  Recorder& second = AddRecorder("Second");
  Analytics::Get("the event A").LogEvent("A");
  EXPECT_EQ(first.events.size(), 1u);
  EXPECT_TRUE(second.events.empty());

  world.Destroy(first.gameObject());
  EndFrame();
  Analytics::Get("the event B").LogEvent("B");
  EXPECT_EQ(second.events, std::vector<std::string>{"B"});

  // Registering twice changes nothing; unregistering someone else's provider leaves it in place.
  Analytics::Register(second, second);
  Analytics::Unregister(AnalyticsPort::None());
  EXPECT_EQ(Analytics::Live(), &second);
  // One unregister is enough although the provider was registered twice, so the repeat added no
  // second entry.
  Analytics::Unregister(second);
  EXPECT_EQ(Analytics::Live(), nullptr);
}

TEST(RewardKindTest, NamesRoundTripAndUnknownNamesAreRefused) {
  for (RewardKind kind :
       {RewardKind::UnlockCharacter, RewardKind::UnlockFrame, RewardKind::SkipLevel}) {
    EXPECT_EQ(RewardKindNamed(RewardKindName(kind)), kind);
  }
  EXPECT_EQ(RewardKindName(RewardKind::UnlockFrame), "UnlockFrame");
  // The match is case-sensitive: "SkipLevel" is a name, "skiplevel" is not.
  EXPECT_FALSE(RewardKindNamed("skiplevel").has_value());
  EXPECT_FALSE(RewardKindNamed("").has_value());
}

}  // namespace
}  // namespace game
