/*
 * Loads a gameplay scene into a simulated world, lets time pass in fixed frames and compares what
 * the panel, the text pulse and the hand hint show with worked-out values. Stored numbers and the
 * loader's flag have to be set before the scene loads, because the caption is checked straight
 * after loading. The animation checks depend on frame counts: time accumulates across the calls in
 * a test, so inserting a run shifts every later expectation.
 */
#include "game/flow/GameplayPanelControl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FlowRig.h"
#include "GameplayScene.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Text.h"
#include "game/flow/Constants.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"

namespace game {
namespace {

using testing::FlowRig;
using testing::GameplayScene;
using testing::PanelOptions;

// The builder writes into the local scene through a reference, so the load has to run in here,
// before the return. The caller gets a struct of pointers to objects that the world holds, so the
// rig must outlive any use of it.
GameplayScene LoadGameplay(FlowRig& rig, PanelOptions options) {
  GameplayScene scene;
  rig.builders[FlowRig::kGameplay] = [&scene, options](engine::World& w) {
    scene.Build(w, options);
  };
  rig.world().LoadSceneNow(FlowRig::kGameplay);
  return scene;
}

// Each row gives the four options in the order level number, progress bar, tap tutorial, hand
// tutorial, then what should be seen. Row 1 asks for both hints and expects pulse true and hand
// false, so the tap tutorial takes precedence.
TEST(GameplayPanelControlTest, ShowsTheElementsItUses) {
  struct Case {
    PanelOptions options;
    bool caption;
    bool bar;
    bool pulse;
    bool hand;
  };
  const Case table[] = {
      {{true, true, true, false}, true, true, true, false},
      // Both hints asked for: only the tap-to-play pulse runs.
      {{true, true, true, true}, true, true, true, false},
      {{false, false, false, true}, false, false, false, true},
      {{false, false, false, false}, false, false, false, false},
  };
  for (const Case& c : table) {
    // A new rig for each row keeps stored numbers and running animations from reaching the next
    // one.
    FlowRig rig;
    // The caption shows the stored number, not the looped level index.
    SavedState::Write(rig.world(), SavedState::kCurrentLevel, 16);
    // Marks the run as begun from the initial scene. Otherwise the stored 16 would be replaced by
    // the gameplay scene's build index, as the next test shows.
    LevelLoader::Instance(rig.world()).isInitScene = true;
    GameplayScene scene = LoadGameplay(rig, c.options);
    // The loop variable must stay a reference into the table: the pointer difference is the row
    // number only then.
    const int row = static_cast<int>(&c - table);
    EXPECT_EQ(scene.caption->gameObject().activeSelf(), c.caption) << row;
    EXPECT_EQ(scene.caption->text, c.caption ? "level 16" : "") << row;
    EXPECT_EQ(scene.progressBar->activeSelf(), c.bar) << row;
    // The scene is built with the bar at 0.7. A used bar is reset to 0, while an unused one keeps
    // 0.7, which shows that the panel left it alone.
    EXPECT_EQ(scene.progressFill->fillAmount, c.bar ? 0.0f : 0.7f) << row;
    EXPECT_EQ(scene.hint->gameObject().activeSelf(), c.hand) << row;

    rig.RunFor(0.35f);
    EXPECT_NEAR(scene.prompt->color.a, c.pulse ? 0.5f : 1.0f, 1e-4f) << row;
    // At 0.35 s the hand is still turning towards 325 degrees, which it reaches at 0.5 s, hence
    // the wide tolerance of 10.
    EXPECT_NEAR(scene.hand->transform().eulerAngles().z, c.hand ? 325.0f : 0.0f, 10.0f) << row;
  }
}

TEST(GameplayPanelControlTest, GameplaySceneStartedOnItsOwnPlaysItsOwnLevel) {
  struct Case {
    bool fromInitialScene;
    int storedAfter;
  };
  // The gameplay scene sits at build index 3.
  for (const Case c : {Case{false, 3}, Case{true, 9}}) {
    FlowRig rig;
    SavedState::Write(rig.world(), SavedState::kCurrentLevel, 9);
    if (c.fromInitialScene) LevelLoader::Instance(rig.world()).isInitScene = true;
    GameplayScene scene = LoadGameplay(rig, {});
    // Both cases show 9, so the caption takes the stored number before a scene started on its own
    // replaces it with 3.
    EXPECT_EQ(scene.caption->text, "level 9") << c.fromInitialScene;
    rig.world().Step(FlowRig::kDt);
    EXPECT_EQ(SavedState::Read(rig.world(), SavedState::kCurrentLevel), c.storedAfter)
        << c.fromInitialScene;
    // Starting without the flag also ends with it set, so later scenes count as part of a run
    // already begun.
    EXPECT_TRUE(LevelLoader::Instance(rig.world()).isInitScene) << c.fromInitialScene;
  }
}

TEST(GameplayPanelControlTest, HidePanelHidesEveryElement) {
  FlowRig rig;
  // Asks for the hand instead of the pulse so that the hint starts out visible; with the tap
  // tutorial on, it would be hidden before HidePanel ran.
  GameplayScene scene = LoadGameplay(rig, {true, true, false, true});
  scene.panel->HidePanel();
  EXPECT_FALSE(scene.caption->gameObject().activeSelf());
  EXPECT_FALSE(scene.progressBar->activeSelf());
  EXPECT_FALSE(scene.prompt->gameObject().activeSelf());
  EXPECT_FALSE(scene.hint->gameObject().activeSelf());
}

// ---- The text pulse ----------------------------------------------------------------------------

TEST(FadeInOutAnimationTest, PulsesForeverUntilKilledByItsObjectName) {
  engine::World world;
  engine::Text& text = world.CreateObject("Prompt").AddComponent<engine::Text>();
  Brindle::Constants::FadeInOutAnimation(text, 0.2f, 0.5f);
  // Each call advances the same world, so the results depend on the order of the calls. Ten frames
  // of 0.05 s are the 0.5 s of one fade, down to 0.2 or back up to 1.
  auto alphaAfter = [&](int frames) {
    world.RunFrames(frames, 0.05f);
    return text.color.a;
  };
  EXPECT_NEAR(alphaAfter(10), 0.2f, 1e-4f);
  EXPECT_NEAR(alphaAfter(10), 1.0f, 1e-4f);
  // Five whole pulses of 20 frames end at full alpha again, so the next ten frames must reach 0.2
  // as the first ten did.
  for (int loop = 0; loop < 5; ++loop)
    alphaAfter(20);
  EXPECT_NEAR(alphaAfter(10), 0.2f, 1e-4f);

  engine::TweenService& tweens = engine::Tweens(world);
  EXPECT_EQ(tweens.KillByTag("Other"), 0);
  // Four frames into the way back up, the alpha lies between the two ends, so a pulse that went on
  // after the kill would show as a changed value.
  const float before = alphaAfter(4);
  EXPECT_GT(before, 0.2f);
  EXPECT_EQ(tweens.KillByTag("Prompt"), 1);
  EXPECT_EQ(alphaAfter(10), before);
  EXPECT_EQ(Brindle::Constants::CurrentLevel, "CurrentLevel");
}

// ---- The hand hint -----------------------------------------------------------------------------

TEST(HandTutorialControlTest, HandSwaysLeftAndRightInLoopsOfTwoPointFiveFiveSeconds) {
  FlowRig rig;
  GameplayScene scene = LoadGameplay(rig, {false, false, false, true});
  engine::Transform& hand = scene.hand->transform();
  engine::RectTransform& rect = *scene.hand->rectTransform();
  // A mark holds a turn, a position or both; an empty optional means that value is still moving
  // and isn't checked there. One loop is 51 frames, 51 * 0.05 = 2.55 s, so frame 61 repeats frame
  // 10 and frame 75 repeats frame 24.
  struct Mark {
    int frame;  // of 0.05 s
    std::optional<float> turn;
    std::optional<float> x;
  };
  // Where the hand stands at the end of each move; the x moves overlap the turns.
  const Mark marks[] = {{10, 325.0f, {}},    {24, {}, -120.0f}, {34, 35.0f, {}},
                        {51, 35.0f, 120.0f}, {61, 325.0f, {}},  {75, {}, -120.0f},
                        {102, 35.0f, 120.0f}};
  int at = 0;
  for (const Mark& m : marks) {
    // Marks count from the start, so only the difference is run: from frame 10 to 24 that is 14
    // frames. They must stay in ascending order.
    rig.world().RunFrames(m.frame - at, FlowRig::kDt);
    at = m.frame;
    if (m.turn) {
      EXPECT_NEAR(hand.eulerAngles().z, *m.turn, 0.05f) << m.frame;
    }
    if (m.x) {
      EXPECT_NEAR(rect.anchoredPosition.x, *m.x, 0.05f) << m.frame;
    }
  }
}

TEST(HandTutorialControlTest, DisablePanelFadesTheHintOutThenHidesIt) {
  FlowRig rig;
  GameplayScene scene = LoadGameplay(rig, {false, false, false, true});
  // Lets the sway get under way first, so the fade is tested on a hint that is already moving.
  rig.RunFor(0.3f);
  scene.hint->DisablePanel();
  rig.RunFor(0.2f);
  // The object must stay active while it fades, and go between 0.2 and 0.3 s after the call.
  EXPECT_TRUE(scene.hint->gameObject().activeSelf());
  rig.RunFor(0.1f);
  EXPECT_FALSE(scene.hint->gameObject().activeSelf());
  EXPECT_EQ(scene.hand->color.a, 0.0f);
  EXPECT_EQ(scene.slider->color.a, 0.0f);
}

}  // namespace
}  // namespace game
