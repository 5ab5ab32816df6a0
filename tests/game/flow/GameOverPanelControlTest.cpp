/*
 * Follows the game-over panel from its hidden start through opening, delayed reveal and the press
 * that leads to the next race. EnablePanel settles the outcome at once (state, level count, event,
 * texts) and brings the elements in only after the given delay, so the tests check first without a
 * frame and then after stepping. Time moves in frames of 0.05 s; checks therefore sit just before
 * and just after a moment, or allow one frame of lateness. Table tests build a new race for each
 * row, since level, sounds and scene would otherwise carry over.
 */
#include "game/flow/GameOverPanelControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "FlowRig.h"
#include "GameOverScene.h"
#include "StandIns.h"
#include "engine/core/Log.h"
#include "engine/scene/Value.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameplayPanelControl.h"

namespace game {
namespace {

using testing::FlowRig;
using testing::GameOverOptions;
using testing::GameOverRace;
using testing::GameOverScene;

// Label for failure messages. Any state but LevelCompleted reads as "failed", which is also how
// the panel treats it.
std::string Describe(GameState state, bool useTextUI) {
  return std::string(state == GameState::LevelCompleted ? "completed" : "failed") +
         (useTextUI ? "/text" : "/buttons");
}

// Counts only errors carrying the panel's own prefix, so errors logged by other parts of the scene
// do not spoil the number.
int PanelErrors(const engine::LogCapture& capture) {
  return static_cast<int>(
      std::count_if(capture.Records().begin(), capture.Records().end(), [](const auto& r) {
        return r.level == engine::LogLevel::Error && r.text.starts_with("GameOverPanelControl:");
      }));
}

// Scale and active flag are checked separately because the reveal changes both. The level-state
// banner rests at 0.7 rather than zero, since it shrinks into place instead of growing.
void ExpectHiddenStartState(const GameOverScene& s) {
  EXPECT_FALSE(s.over->gameObject().activeSelf());
  EXPECT_FALSE(s.background->enabled());
  EXPECT_EQ(s.background->color, s.over->BGColor);
  EXPECT_FALSE(s.hiddenNext->activeSelf());
  EXPECT_EQ(s.tapToNext->color.a, 0.0f);
  EXPECT_EQ(s.next->transform().localScale(), engine::Vector3::zero);
  EXPECT_FALSE(s.next->gameObject().activeSelf());
  EXPECT_FALSE(s.home->gameObject().activeSelf());
  EXPECT_EQ(s.levelState->transform().localScale(), engine::Vector3::one * 0.7f);
  EXPECT_FALSE(s.levelState->gameObject().activeSelf());
  EXPECT_EQ(s.failBanner->transform().localScale(), engine::Vector3::zero);
  EXPECT_FALSE(s.failBanner->activeSelf());
}

TEST(GameOverPanelControlTest, CanvasResetsThePanelToItsHiddenStartAndAgainAfterUse) {
  GameOverRace race;
  GameOverScene& s = race.scene;
  // The panel sits under the canvas, which hides it before it has woken: it is still the one
  // the race finds.
  EXPECT_EQ(GameOverPanelControl::Instance.get(), s.over);
  ExpectHiddenStartState(s);

  s.over->EnablePanel(GameState::LevelCompleted, 0.0f);
  race.rig.RunFor(3.0f);
  // Proves that the panel really left its start state; without this the second check below could
  // pass on a panel that never opened.
  ASSERT_EQ(s.next->transform().localScale(), engine::Vector3::one);
  s.over->ResetPanel();
  ExpectHiddenStartState(s);
}

// Every outcome in both modes: the words and pictures, the game state, the level count and the
// analytics event, and which prompt the reveal brings in.
TEST(GameOverPanelControlTest, OutcomeDressesThePanelCountsTheLevelAndLogsTheEvent) {
  struct Case {
    GameState state;
    // What the canvas must hold afterwards. It differs from `state` in the last row, where
    // LevelStarted is turned into LevelFailed.
    GameState canvasState;
    const char* prompt;
    const char* buttonSprite;
    const char* buttonText;
    const char* bannerSprite;
    const char* bannerText;
    const char* event;
    // The stored level starts at 4. A win makes it 5 while its event still names level 4, the one
    // just played; a loss leaves it at 4.
    int levelAfter;
  };
  const Case table[] = {
      {GameState::LevelCompleted, GameState::LevelCompleted, "tap to continue", "button_next",
       "Next Match", "banner_win", "level \n completed!", "Lvl_comp_4", 5},
      {GameState::LevelFailed, GameState::LevelFailed, "tap to Rematch", "button_retry", "Rematch",
       "banner_lose", "level \n failed!", "Lvl_Fail_4", 4},
      // Any state but a completed level is a loss.
      {GameState::LevelStarted, GameState::LevelFailed, "tap to Rematch", "button_retry", "Rematch",
       "banner_lose", "level \n failed!", "Lvl_Fail_4", 4},
  };
  for (const Case& c : table) {
    for (const bool useTextUI : {false, true}) {
      // The background switch goes with the mode here, so that both of its values are seen.
      const bool useBGColor = !useTextUI;
      GameOverRace race(GameOverOptions{.useBGColor = useBGColor, .useTextUI = useTextUI});
      GameOverScene& s = race.scene;
      // Registers itself as the analytics provider when it wakes, so it has to exist before the
      // panel opens.
      auto& services =
          race.world().CreateObject("Services").AddComponent<testing::ORLA_CloudManager>();
      const std::string what = Describe(c.state, useTextUI);

      // The checks from here to the first RunFor pass no frame: the outcome must be complete when
      // the call returns, whatever the reveal delay.
      s.over->EnablePanel(c.state, 1.0f);
      EXPECT_TRUE(s.over->gameObject().activeSelf()) << what;
      EXPECT_EQ(s.canvas->gameState, c.canvasState) << what;
      EXPECT_EQ(race.level(), c.levelAfter) << what;
      EXPECT_EQ(services.events, std::vector<std::string>{c.event}) << what;
      EXPECT_EQ(s.tapToNext->text, c.prompt) << what;
      // The button is dressed in text mode too, although that mode never shows it.
      EXPECT_EQ(s.nextPicture->sprite, c.buttonSprite) << what;
      EXPECT_EQ(s.nextText->text, c.buttonText) << what;
      EXPECT_EQ(s.levelState->sprite, c.bannerSprite) << what;
      EXPECT_EQ(s.levelStateText->text, c.bannerText) << what;

      // 19 frames, one short of the reveal at 1 s, so the gameplay caption must still be there.
      race.rig.RunFor(0.95f);
      EXPECT_TRUE(s.caption->gameObject().activeSelf()) << what;
      race.rig.RunFor(2.0f);
      EXPECT_EQ(s.background->enabled(), useBGColor) << what;
      EXPECT_FALSE(s.caption->gameObject().activeSelf()) << what;  // the gameplay panel is hidden
      // Button mode leaves the prompt as the reset left it: clear.
      EXPECT_EQ(s.tapToNext->color.a, useTextUI ? 1.0f : 0.0f) << what;
      EXPECT_EQ(s.hiddenNext->activeSelf(), useTextUI) << what;
      EXPECT_EQ(s.next->gameObject().activeSelf(), !useTextUI) << what;
      EXPECT_EQ(s.home->gameObject().activeSelf(), !useTextUI) << what;
      // Still one event after the reveal: it belongs to the opening and is not sent again.
      EXPECT_EQ(services.events.size(), 1u) << what;
    }
  }
}

TEST(GameOverPanelControlTest, WithoutAServiceManagerOnlyALossIsReportedAndThePanelStillOpens) {
  for (GameState state : {GameState::LevelCompleted, GameState::LevelFailed}) {
    GameOverRace race;
    engine::LogCapture capture;
    race.scene.over->EnablePanel(state, 0.5f);
    const bool lost = state == GameState::LevelFailed;
    // Only the loss complains about the missing manager. The level is counted either way, as
    // checked below.
    EXPECT_EQ(PanelErrors(capture), lost ? 1 : 0) << Describe(state, false);
    EXPECT_EQ(capture.Contains(engine::LogLevel::Error,
                               "GameOverPanelControl: the event Lvl_Fail_4 could not be logged: "
                               "there is no ORLA_CloudManager"),
              lost);
    EXPECT_EQ(race.level(), lost ? 4 : 5);
    // Exactly the reveal delay, ten frames: the button has to be active on that very frame.
    race.rig.RunFor(0.5f);
    EXPECT_TRUE(race.scene.over->gameObject().activeSelf());
    EXPECT_TRUE(race.scene.next->gameObject().activeSelf());
  }
}

// The race's skip button goes the moment the race is over; the race HUD stays until the panel
// comes in, so nothing of it shows through the panel.
TEST(GameOverPanelControlTest, TheRaceHudGoesAtTheEndAndAsThePanelComesIn) {
  for (GameState state : {GameState::LevelCompleted, GameState::LevelFailed}) {
    SCOPED_TRACE(Describe(state, false));
    GameOverRace race;
    engine::GameObject& skip = race.world().CreateObject("Skip");
    engine::GameObject& rank = race.world().CreateObject("Rank");
    engine::GameObject& home = race.world().CreateObject("Home");
    // Two lists with different moments: `hiddenAtEnd` is applied inside EnablePanel,
    // `hiddenOnReveal` when the delay has run out. The checks before RunFor catch an object hidden
    // too early.
    race.scene.over->hiddenAtEnd = {engine::Ref<engine::GameObject>(&skip)};
    race.scene.over->hiddenOnReveal = {engine::Ref<engine::GameObject>(&rank),
                                       engine::Ref<engine::GameObject>(&home)};
    race.scene.over->EnablePanel(state, 0.5f);
    EXPECT_FALSE(skip.activeSelf());
    EXPECT_TRUE(rank.activeSelf() && home.activeSelf()) << "the HUD waits for the panel";
    race.rig.RunFor(0.6f);
    EXPECT_FALSE(rank.activeSelf());
    EXPECT_FALSE(home.activeSelf());
  }
}

TEST(GameOverPanelControlTest, RevealKeepsRealTimeWhileTheOutcomeSoundKeepsGameTime) {
  GameOverRace race;
  GameOverScene& s = race.scene;
  // At a quarter speed a 3 s reveal kept in game time would take 12 real seconds, so the two
  // clocks cannot be confused.
  race.world().time().SetTimeScale(0.25f);
  // Opened by name, as the race's delayed calls and scenarios do.
  const engine::Value args[] = {engine::Value("LevelCompleted"), engine::Value(3.0f)};
  engine::Value result;
  std::string error;
  // The state is passed by its name as text and the delay as a number; the call has to convert
  // both, and `error` says why if it cannot.
  ASSERT_TRUE(s.over->CallMethod("EnablePanel", args, result, error)) << error;

  race.rig.RunFor(2.9f);
  EXPECT_FALSE(s.next->gameObject().activeSelf());
  EXPECT_TRUE(s.caption->gameObject().activeSelf());
  // From 2.9 s to 3.05 s, across the 3 s reveal. RunFor counts unscaled seconds.
  race.rig.RunFor(0.15f);
  EXPECT_TRUE(s.next->gameObject().activeSelf());
  EXPECT_TRUE(s.home->gameObject().activeSelf());
  EXPECT_FALSE(s.caption->gameObject().activeSelf());

  // 2.2 s of game time at a quarter speed are 8.8 real seconds.
  race.rig.RunFor(8.7f - 3.05f);
  // With the 3.05 s already run, the clock stands at 8.7 s, just before the sound is due; the next
  // three frames take it to 8.85 s.
  EXPECT_TRUE(race.heard.oneShots.empty());
  race.rig.RunFor(0.15f);
  EXPECT_EQ(race.heard.oneShots, std::vector<std::string>{"win_a"});
}

// Steps whole frames after the reveal; for each frame, `look` gets the seconds since the reveal.
template <class Look>
void WatchAfterReveal(GameOverRace& race, float seconds, Look look) {
  // Rounded, not cut off, because dividing by 0.05 in floating point can land just below a whole
  // number.
  const int frames = static_cast<int>(std::lround(seconds / FlowRig::kDt));
  for (int frame = 1; frame <= frames; ++frame) {
    // Steps before looking, so `look` sees the end of the frame and the first time it gets is
    // 0.05, not 0.
    race.world().Step(FlowRig::kDt);
    look(static_cast<float>(frame) * FlowRig::kDt);
  }
}

// Seconds after the reveal of the first frame on which something happened is no earlier than
// `at` and no more than one frame later.
void ExpectFirstSeenAt(float seen, float at, const std::string& what) {
  // The margin of 0.001 absorbs rounding in the frame times. A value still at -1, meaning never
  // seen, fails this first check.
  EXPECT_GE(seen, at - 1e-3f) << what;
  EXPECT_LE(seen, at + FlowRig::kDt + 1e-3f) << what;
}

// Button mode: which banner comes in, and when the next button starts to grow after the reveal.
TEST(GameOverPanelControlTest, NextButtonWaitsForTheBannerAndLongerAfterAWin) {
  enum class Banner { None, LevelState, Fail };
  struct Case {
    GameState state;
    bool useBanner;
    bool useFailBanner;
    float growsAfter;
    Banner banner;
  };
  // The waits add up from two parts: 0.6 s for the fail banner, 0.2 s for the level-state banner
  // or nothing without one, plus 1.5 s after a win. So a win with its banner gives 0.2 + 1.5 =
  // 1.7. When a loss has both banners switched on, the fail banner alone is used and the wait is
  // 0.6, not 0.8.
  const Case table[] = {
      {GameState::LevelCompleted, true, false, 1.7f, Banner::LevelState},
      {GameState::LevelFailed, false, true, 0.6f, Banner::Fail},
      {GameState::LevelFailed, true, true, 0.6f, Banner::Fail},
      {GameState::LevelFailed, true, false, 0.2f, Banner::LevelState},
      // The fail banner is only for losses.
      {GameState::LevelCompleted, false, true, 1.5f, Banner::None},
      {GameState::LevelFailed, false, false, 0.0f, Banner::None},
  };
  constexpr float kAppear = 0.5f;
  for (const Case& c : table) {
    GameOverRace race(GameOverOptions{.useFailBanner = c.useFailBanner, .useBanner = c.useBanner});
    GameOverScene& s = race.scene;
    const std::string what = Describe(c.state, false) + " banner " + std::to_string(c.useBanner) +
                             " fail banner " + std::to_string(c.useFailBanner);
    s.over->EnablePanel(c.state, kAppear);
    // Ends on the reveal frame, which makes the times handed out by WatchAfterReveal count from
    // the reveal.
    race.rig.RunFor(kAppear);
    // The button is already active here but still at scale zero, so growth is measured by scale
    // and not by the active flag.
    ASSERT_TRUE(s.next->gameObject().activeSelf()) << what;
    EXPECT_EQ(s.failBanner->activeSelf(), c.banner == Banner::Fail) << what;
    EXPECT_EQ(s.levelState->gameObject().activeSelf(), c.banner == Banner::LevelState) << what;

    float grew = -1.0f;
    float failBannerAtQuarter = -1.0f;
    // Starts above the banner's resting 0.7, so the first frame already replaces it.
    float smallestLevelState = 1.0f;
    // 2.5 s covers the longest wait, 1.7 s, and leaves time for the button to reach full size.
    WatchAfterReveal(race, 2.5f, [&](float t) {
      if (grew < 0.0f && s.next->transform().localScale().x > 0.0f) grew = t;
      // Picks the fifth frame. The tolerance is needed because frame times are products of floats.
      if (std::abs(t - 0.25f) < 1e-3f)
        failBannerAtQuarter = s.failBanner->transform().localScale().x;
      smallestLevelState = std::min(smallestLevelState, s.levelState->transform().localScale().x);
    });
    ExpectFirstSeenAt(grew, c.growsAfter, what);
    EXPECT_EQ(s.next->transform().localScale(), engine::Vector3::one) << what;
    if (c.banner == Banner::Fail) {
      // Growing evenly from 0 to 1 in 0.5 s gives 0.5 at 0.25 s; an eased curve would generally
      // miss this.
      EXPECT_NEAR(failBannerAtQuarter, 0.5f, 1e-4f) << what;  // linear, half way
      EXPECT_EQ(s.failBanner->transform().localScale(), engine::Vector3::one) << what;
    } else {
      EXPECT_EQ(s.failBanner->transform().localScale(), engine::Vector3::zero) << what;
    }
    // The banner shrinks from 0.7 to 0.22. A smallest value below 0.21 shows that it went past its
    // target before settling.
    if (c.banner == Banner::LevelState) {
      // Out-back: past the end and back.
      EXPECT_LT(smallestLevelState, 0.21f) << what;
      EXPECT_NEAR(s.levelState->transform().localScale().x, 0.22f, 1e-6f) << what;
    } else {
      // Never animated, so it keeps the scale the reset gave it.
      EXPECT_EQ(s.levelState->transform().localScale(), engine::Vector3::one * 0.7f) << what;
    }
  }
}

// Text mode: the hidden next button comes only once the prompt has faded in.
TEST(GameOverPanelControlTest, HiddenNextButtonWaitsForThePromptFade) {
  struct Case {
    GameState state;
    bool useBanner;
    bool useFailBanner;
    float shownAfter;
  };
  // The prompt's fade takes 0.25 s and follows the banner's 0.2 s or 0.6 s: 0.2 + 0.25 = 0.45 and
  // 0.6 + 0.25 = 0.85. Unlike button mode, a win adds no extra wait here.
  const Case table[] = {
      {GameState::LevelCompleted, true, false, 0.45f},
      {GameState::LevelFailed, true, true, 0.85f},
      {GameState::LevelCompleted, false, false, 0.25f},
  };
  constexpr float kAppear = 0.5f;
  for (const Case& c : table) {
    GameOverRace race(GameOverOptions{
        .useFailBanner = c.useFailBanner, .useBanner = c.useBanner, .useTextUI = true});
    GameOverScene& s = race.scene;
    const std::string what = Describe(c.state, true) + " after " + std::to_string(c.shownAfter);
    s.over->EnablePanel(c.state, kAppear);
    race.rig.RunFor(kAppear);
    // The prompt is active from the reveal on; only its alpha is still to rise.
    EXPECT_TRUE(s.tapToNext->gameObject().activeSelf()) << what;

    float shown = -1.0f;
    float alphaWhenShown = -1.0f;
    WatchAfterReveal(race, 1.5f, [&](float t) {
      if (shown < 0.0f && s.hiddenNext->activeSelf()) {
        shown = t;
        // Read in the same frame in which the button is first seen, so an alpha of 1 proves that
        // the fade had finished by then.
        alphaWhenShown = s.tapToNext->color.a;
      }
    });
    ExpectFirstSeenAt(shown, c.shownAfter, what);
    EXPECT_EQ(alphaWhenShown, 1.0f) << what;
    EXPECT_FALSE(s.next->gameObject().activeSelf()) << what;
    EXPECT_FALSE(s.home->gameObject().activeSelf()) << what;
  }
}

TEST(GameOverPanelControlTest, OutcomeSoundIsARandomClipOfTheOutcomeOrNoneWhenThereAreNone) {
  struct Case {
    GameState state;
    std::vector<std::string> winSounds;
    std::vector<std::string> failSounds;
    // The clips that must all turn up over many openings. It is empty where the outcome has no
    // clips, even if the other outcome has some: the panel must not borrow from the other list.
    std::set<std::string> heard;
  };
  const Case table[] = {
      {GameState::LevelCompleted, {"win_a", "win_b"}, {"fail_a"}, {"win_a", "win_b"}},
      {GameState::LevelFailed,
       {"win_a"},
       {"fail_a", "fail_b", "fail_c"},
       {"fail_a", "fail_b", "fail_c"}},
      {GameState::LevelFailed, {"win_a"}, {}, {}},
      {GameState::LevelCompleted, {}, {"fail_a"}, {}},
  };
  // Enough draws to meet every clip. If the picks are even, missing one of three has a chance of
  // about 3 × (2/3)^30, some 16 in a million.
  constexpr int kOpenings = 30;
  for (const Case& c : table) {
    GameOverRace race(GameOverOptions{.winSounds = c.winSounds, .failSounds = c.failSounds});
    for (int i = 0; i < kOpenings; ++i)
      race.scene.over->EnablePanel(c.state, 0.0f);
    // All openings happen before any frame, so their sounds fall due together at 2.2 s. 43 frames
    // reach 2.15 s, and the two after that reach 2.25 s.
    race.rig.RunFor(2.15f);
    EXPECT_TRUE(race.heard.oneShots.empty());
    race.rig.RunFor(0.1f);
    const std::set<std::string> heard(race.heard.oneShots.begin(), race.heard.oneShots.end());
    EXPECT_EQ(heard, c.heard) << Describe(c.state, false);
    // One sound for each opening: a later opening does not cancel the sound of an earlier one.
    EXPECT_EQ(race.heard.oneShots.size(), c.heard.empty() ? 0u : std::size_t{kOpenings});
  }
}

TEST(GameOverPanelControlTest, NextButtonReplaysTheLevelThroughTheLevelFlow) {
  GameOverRace race;
  GameOverScene& s = race.scene;
  // With ads paused nothing comes between the races, so a single Step after the click is enough
  // for the load.
  testing::MakeAds(race.world(), /*paused=*/true);
  // The click reaches the panel through component and method names, so renaming either one breaks
  // this binding without a compile error.
  s.next->onClick.binding.calls.push_back(
      engine::MethodCall{s.over->gameObject(), "GameOverPanelControl", "OnNextButtonPressed"});
  s.over->EnablePanel(GameState::LevelFailed, 0.0f);
  race.rig.RunFor(1.0f);

  engine::LogCapture capture;
  s.next->Click();
  race.world().Step(FlowRig::kDt);
  // The level is still 4 because the race was lost, so the same level is played again.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Lvl Index is4"));
  // The first entry is the load made by GameOverRace itself, the second the replay.
  EXPECT_EQ(race.rig.loads, (std::vector<std::string>{"Gameplay", "Gameplay"}));
}

TEST(GameOverPanelControlTest, SecondNextPressWhileTheNextRaceIsOnItsWayIsIgnored) {
  GameOverRace race;
  GameOverScene& s = race.scene;
  // With an interstitial between the races, the next race comes 1.5 s after the press.
  testing::MakeAds(race.world(), /*paused=*/false);
  s.next->onClick.binding.calls.push_back(
      engine::MethodCall{s.over->gameObject(), "GameOverPanelControl", "OnNextButtonPressed"});
  s.over->EnablePanel(GameState::LevelCompleted, 0.0f);
  race.rig.RunFor(1.0f);

  s.next->Click();
  // A third of the way through the 1.5 s wait, so the second click falls while the first load is
  // still pending.
  race.rig.RunFor(0.5f);
  s.next->Click();
  race.rig.RunFor(1.0f);
  EXPECT_EQ(race.rig.loads, (std::vector<std::string>{"Gameplay", "Gameplay"}));
  // The race the first press brought in stays: no later load replaces it.
  race.rig.RunFor(3.0f);
  // A load started by the second click would come 2 s after the first click, well inside this
  // stretch.
  EXPECT_EQ(race.rig.loads, (std::vector<std::string>{"Gameplay", "Gameplay"}));

  // That race's own next button leads on again.
  s.over->EnablePanel(GameState::LevelCompleted, 0.0f);
  // The second load ran Build again, so `s.over` now points to the new race's panel.
  race.rig.RunFor(1.0f);
  // Called directly because the click binding was put on the first race's button, which is gone.
  s.over->OnNextButtonPressed();
  race.rig.RunFor(2.0f);
  EXPECT_EQ(race.rig.loads, (std::vector<std::string>{"Gameplay", "Gameplay", "Gameplay"}));
}

TEST(GameOverPanelControlTest, PanelWithoutItsElementsStillSetsTheOutcome) {
  GameOverRace race;
  // A second panel with none of its element links set, beside the complete one of the scene.
  GameOverPanelControl& bare =
      race.world().CreateObject("BarePanel").AddComponent<GameOverPanelControl>();
  // Gives the outcome a clip to play, so that the missing sound source is the thing that keeps it
  // silent.
  bare.winSounds = {"win_a"};
  engine::LogCapture capture;
  bare.ResetPanel();
  bare.EnablePanel(GameState::LevelCompleted, 0.0f);
  // Runs past the reveal and the sound at 2.2 s, so that each delayed step meets its missing
  // element.
  race.rig.RunFor(3.0f);
  // The bare panel has no link to the canvas, yet the outcome still reaches the scene's canvas and
  // the stored level.
  EXPECT_EQ(race.scene.canvas->gameState, GameState::LevelCompleted);
  EXPECT_EQ(race.level(), 5);
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error, "GameOverPanelControl: NextButton is missing"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                               "GameOverPanelControl: gameOverSoundSource is missing"));
  EXPECT_TRUE(race.heard.oneShots.empty());
}

}  // namespace
}  // namespace game
