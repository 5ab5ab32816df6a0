/*
 * Runs the gameplay canvas inside a real world and checks what a tap, resume, home and the back
 * key do to game state, log and scene. The canvas cases load the Gameplay scene through the rig,
 * act on the canvas directly, then read either the state at once or the result after whole frames.
 * Log order stands in for call order, so a capture is opened only after the setup it should not
 * record. The remaining cases try the touch event alone, with bare objects as the owners of its
 * subscriptions.
 */
#include "game/flow/GameCanvasControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowRig.h"
#include "GameplayScene.h"
#include "StandIns.h"
#include "engine/core/Log.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/flow/LevelLoader.h"
#include "game/ports/BackKeyPort.h"

namespace game {
namespace {

using testing::FlowRig;
using testing::GameplayScene;
using Lines = std::vector<std::string>;

// Starts the gameplay scene with the canvas, player control and one subscriber to the race start,
// which logs "told" when it hears it.
struct StartedRace {
  // The builder set in the constructor keeps this object's address. FlowRig can be neither copied
  // nor moved, which keeps that address valid.
  FlowRig rig;
  GameplayScene scene;
  engine::GameObject* subscriber = nullptr;

  explicit StartedRace(bool withPlayer = true) {
    // Must be set before the load, which runs it; it fills `scene` and `subscriber`, both unusable
    // until then.
    rig.builders[FlowRig::kGameplay] = [this, withPlayer](engine::World& w) {
      scene.Build(w);
      if (withPlayer) w.CreateObject("Player").AddComponent<testing::Player>();
      subscriber = &w.CreateObject("AiRacer");
    };
    rig.world().LoadSceneNow(FlowRig::kGameplay);
    // The event is a static of the class, shared by the tests in this program. Tying the callback
    // to a scene object lets it go when that object is destroyed.
    GameCanvasControl::OnTouchEvent.Add(*subscriber, [] { engine::Log::Info("told"); });
    rig.world().Step(FlowRig::kDt);
  }
};

// Serves as both expectation and filter: Trace keeps only lines equal to one of these texts, so
// unrelated logging cannot disturb the comparison, while a step run twice would still appear
// twice.
const Lines kStartTrace = {"Started...........", "Started state.......", "Hand.....",
                           "Player.StartGame",   "Player.PlayAnim",      "told"};

TEST(GameCanvasControlTest, StartTapRunsItsStepsInOrder) {
  StartedRace race;
  engine::LogCapture capture;
  EXPECT_FALSE(LevelLoader::Instance(race.rig.world()).TouchStart);
  EXPECT_EQ(race.scene.canvas->gameState, GameState::None);

  race.scene.canvas->OnTouched();
  EXPECT_EQ(FlowRig::Trace(capture, kStartTrace), kStartTrace);
  // Trace compares text only, so the level of these lines is checked separately.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Started..........."));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Started state......."));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Hand....."));
  EXPECT_TRUE(LevelLoader::Instance(race.rig.world()).TouchStart);
  EXPECT_EQ(race.scene.canvas->gameState, GameState::LevelStarted);
}

TEST(GameCanvasControlTest, SecondTapTellsEveryoneAgainButKeepsTheState) {
  StartedRace race;
  race.scene.canvas->OnTouched();
  // A value that is neither None nor LevelStarted, so that any rewrite by the second tap would
  // show. TouchStart is lowered for the same reason: the tap has to raise it again.
  race.scene.canvas->gameState = GameState::LevelFailed;
  LevelLoader::Instance(race.rig.world()).TouchStart = false;
  engine::LogCapture capture;
  race.scene.canvas->OnTouched();
  EXPECT_EQ(FlowRig::Trace(capture, kStartTrace),
            (Lines{"Started...........", "Player.StartGame", "Player.PlayAnim", "told"}));
  EXPECT_EQ(race.scene.canvas->gameState, GameState::LevelFailed);
  EXPECT_TRUE(LevelLoader::Instance(race.rig.world()).TouchStart);
}

TEST(GameCanvasControlTest, TapToPlayGoesAQuarterSecondAfterTheFirstTap) {
  StartedRace race;
  race.scene.canvas->OnTouched();
  // Four frames bring the clock to 0.2 s, just short of the 0.25 s at which the prompt goes.
  race.rig.RunFor(0.2f);
  EXPECT_TRUE(race.scene.tapToPlay->gameObject().activeSelf());
  EXPECT_TRUE(race.scene.prompt->gameObject().activeSelf());
  race.scene.canvas->OnTouched();  // a second tap does not start the fade again
  // The total is now 0.3 s. Had the second tap restarted the wait, the prompt would last until
  // 0.45 s and still be active here.
  race.rig.RunFor(0.1f);
  EXPECT_FALSE(race.scene.tapToPlay->gameObject().activeSelf());
  EXPECT_FALSE(race.scene.prompt->gameObject().activeSelf());
  EXPECT_EQ(race.scene.prompt->color.a, 0.0f);
}

TEST(GameCanvasControlTest, StartTapWithoutPlayerControlStillStartsTheRace) {
  StartedRace race(/*withPlayer=*/false);
  engine::LogCapture capture;
  race.scene.canvas->OnTouched();
  // The missing player is reported, yet the steps after it still run: the subscriber is told and
  // the state moves on.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                               "Player.instance is missing: player control is not told"));
  EXPECT_EQ(FlowRig::Trace(capture, kStartTrace),
            (Lines{"Started...........", "Started state.......", "Hand.....", "told"}));
  EXPECT_EQ(race.scene.canvas->gameState, GameState::LevelStarted);
}

TEST(GameCanvasControlTest, CanvasTakesChargeHidesItsCoverAndResetsTheGameOverPanel) {
  FlowRig rig;
  GameplayScene scene;
  GameOverPanelControl* gameOver = nullptr;
  rig.builders[FlowRig::kGameplay] = [&scene, &gameOver](engine::World& w) {
    scene.Build(w);
    gameOver = &GameplayScene::Element(w, "GameOverPanel", scene.canvas->gameObject())
                    .AddComponent<GameOverPanelControl>();
    // Linked while the scene is being built. The checks after LoadSceneNow run without a Step, so
    // the canvas must have reset the panel during the load itself.
    scene.canvas->gameOverPanelControl = *gameOver;
  };
  engine::LogCapture capture;
  rig.world().LoadSceneNow(FlowRig::kGameplay);
  EXPECT_EQ(GameCanvasControl::Instance.get(), scene.canvas);
  EXPECT_FALSE(scene.loading->activeSelf());
  // Reset: the game-over panel waits hidden.
  EXPECT_FALSE(gameOver->gameObject().activeSelf());

  // A second canvas beside a live one leaves the instance alone.
  engine::GameObject& other = rig.world().CreateObject("OtherCanvas");
  other.AddComponent<GameCanvasControl>();
  EXPECT_EQ(GameCanvasControl::Instance.get(), scene.canvas);

  // The next gameplay scene's canvas takes over from the destroyed one.
  GameplayScene next;
  // The rig looks its builder up at each load, so swapping it changes what the next load makes.
  // After that load the pointers in `scene` belong to destroyed objects; use only `next`.
  rig.builders[FlowRig::kGameplay] = [&next](engine::World& w) { next.Build(w); };
  rig.world().scenes().LoadScene(FlowRig::kGameplay);
  rig.world().Step(FlowRig::kDt);
  EXPECT_EQ(GameCanvasControl::Instance.get(), next.canvas);
  EXPECT_EQ(next.canvas->gameState, GameState::None);
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Warning,
                       "GameCanvasControl: gameOverPanelControl is missing; nothing to reset"));
}

TEST(GameCanvasControlTest, ResumeAndHomeSkipTheAdsWhenThereIsNoAdController) {
  for (bool withAds : {true, false}) {
    StartedRace race;
    if (withAds) testing::MakeAds(race.rig.world(), false);
    engine::LogCapture capture;
    // Time is stopped first so that the return to 1 can be seen.
    race.rig.world().time().SetTimeScale(0.0f);
    race.scene.canvas->RemuseGame();
    EXPECT_EQ(race.rig.world().time().timeScale(), 1.0f);
    race.scene.canvas->Home();
    // The cover shows at once, while the scene itself changes only in the Step below.
    EXPECT_TRUE(race.scene.loading->activeSelf());
    // With a controller the rect is hidden twice over the two calls. Without one only the player's
    // line is left, and both calls must still finish.
    const Lines expected =
        withAds ? Lines{"MediationAdController.HideRect", "Player.ResumeGame",
                        "MediationAdController.HideRect", "MediationAdController.ShowBanner"}
                : Lines{"Player.ResumeGame"};
    EXPECT_EQ(FlowRig::Trace(capture, {"MediationAdController.HideRect", "Player.ResumeGame",
                                       "MediationAdController.ShowBanner"}),
              expected)
        << withAds;
    race.rig.world().Step(FlowRig::kDt);
    EXPECT_EQ(race.rig.activeScene(), "PlayerSelection") << withAds;
  }
}

// ---- The race-start notification --------------------------------------------------------------

TEST(GameCanvasControlTest, BackKeyGoesHomeFromTheRaceAndNowhereWhereNoScreenAnswersIt) {
  StartedRace race;
  engine::InputSystem& input = race.rig.runtime->input();
  input.onBack = PressBackKey;
  // The key press is only queued here; the next Step both delivers it and completes the scene
  // change.
  input.PushBack();
  race.rig.world().Step(FlowRig::kDt);
  EXPECT_EQ(race.rig.loads, (Lines{"Gameplay", "PlayerSelection"}));
  EXPECT_EQ(BackKey::Live(), nullptr) << "the race's canvas went with its scene";

  // Here nothing answers: the key is reported and does nothing more.
  engine::LogCapture capture;
  // PlayerSelection has no builder in this rig, so the scene is empty and has no screen to take
  // the key.
  input.PushBack();
  // Ten frames give a late load or quit request time to show.
  race.rig.RunFor(0.5f);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                               "No screen here answers the back key: nothing happens"));
  EXPECT_EQ(race.rig.loads, (Lines{"Gameplay", "PlayerSelection"}));
  EXPECT_FALSE(race.rig.world().quitRequested());
}

TEST(TouchEventTest, SubscribersComeAndGoSafely) {
  engine::World world;
  TouchEvent event;
  std::vector<std::string> heard;
  engine::GameObject& a = world.CreateObject("A");
  engine::GameObject& b = world.CreateObject("B");
  engine::GameObject& c = world.CreateObject("C");

  // Declared ahead because a's callback captures it by reference; it gets its real value when b
  // subscribes, before the first Invoke.
  TouchEvent::Subscription sb = 0;
  event.Add(a, [&] {
    heard.push_back("a");
    event.Remove(sb);  // b, later in the list, is not called
    // A subscription added during a notification waits for the next one, so "late" is not heard in
    // this round.
    event.Add(a, [&] { heard.push_back("late"); });
  });
  sb = event.Add(b, [&] { heard.push_back("b"); });
  const TouchEvent::Subscription sc = event.Add(c, [&] { heard.push_back("c"); });
  event.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "c"}));

  heard.clear();
  event.Remove(sc);
  world.Destroy(a);  // gone without unsubscribing
  world.Step(FlowRig::kDt);
  // b and c were removed by number; destroying a dropped both of its subscriptions, the first and
  // "late".
  EXPECT_EQ(event.Count(), 0);
  event.Invoke();
  EXPECT_TRUE(heard.empty());

  event.Add(b, [&] { heard.push_back("b1"); });
  event.Add(b, [&] { heard.push_back("b2"); });
  event.Add(c, [&] { heard.push_back("c"); });
  // Removing by object takes away b1 and b2 together, unlike removal by subscription number.
  event.Remove(b);
  event.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"c"}));
}

// A callback that notifies again: the inner notification calls everyone, and the outer one still
// goes on through its own list afterwards.
TEST(TouchEventTest, ACallbackMayNotifyAgain) {
  engine::World world;
  TouchEvent event;
  std::vector<std::string> heard;
  engine::GameObject& a = world.CreateObject("A");
  engine::GameObject& b = world.CreateObject("B");
  bool nested = false;
  event.Add(a, [&] {
    heard.push_back("a");
    if (nested) return;
    // Set before the inner Invoke, or a would call itself without end.
    nested = true;
    event.Invoke();
  });
  event.Add(b, [&] { heard.push_back("b"); });
  event.Invoke();
  // In order: outer a, inner a, inner b, then outer b. `nested` stays true, so the next Invoke
  // gives a plain a, b.
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "b", "b"}));
  heard.clear();
  event.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
}

TEST(TouchEventTest, NotifyingNobodyDoesNothing) {
  TouchEvent event;
  // An empty list is valid input.
  event.Invoke();
  EXPECT_EQ(event.Count(), 0);
}

}  // namespace
}  // namespace game
