/*
 * Presses the debug panel's two buttons and checks what follows: typed text is turned into a
 * stored level and a scene load, and the bottom panel is switched on and off. The load is observed
 * through the loader's log line and the rig's list of loaded scenes.
 */
#include "game/flow/LevelDebugControl.h"

#include <gtest/gtest.h>

#include <string>

#include "FlowRig.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/flow/SavedState.h"

namespace game {
namespace {

using testing::FlowRig;

struct DebugPanel {
  LevelDebugControl* control;
  engine::Text* input;
  engine::GameObject* bottom;
};

// Leaves the bottom panel active, so the first permitted press hides it. The input sits under that
// panel, and the control on the root, which stays active when the panel goes.
DebugPanel MakeDebugPanel(engine::World& world, bool permit) {
  engine::GameObject& root = world.CreateObject("LevelDebug");
  engine::GameObject& bottom = world.CreateObject("BottomPanel", &root.transform());
  engine::Text& input =
      world.CreateObject("LevelInput", &bottom.transform()).AddComponent<engine::Text>();
  LevelDebugControl& control = root.AddComponent<LevelDebugControl>();
  control.permitDebugging = permit;
  control.levelInput = input;
  control.bottomPanel = bottom;
  return {&control, &input, &bottom};
}

TEST(LevelDebugControlTest, TypedIntegerBecomesTheLevelAndIsLoaded) {
  struct Case {
    const char* typed;
    bool accepted;
    int stored;
  };
  // Accepted text is one whole integer with an optional sign and surrounding spaces. 2147483647 is
  // the largest 32-bit int; one more is refused rather than wrapped, and the stored 5 stays.
  const Case table[] = {
      {"7", true, 7},
      {"-1", true, -1},
      {" 12 ", true, 12},
      {"+4", true, 4},
      {"2147483647", true, 2147483647},
      {"abc", false, 5},
      {"3.5", false, 5},
      {"", false, 5},
      {"12a", false, 5},
      {"2147483648", false, 5},
      {"+-3", false, 5},
      {"1 2", false, 5},
  };
  for (const Case& c : table) {
    FlowRig rig;
    SavedState::Write(rig.world(), SavedState::kCurrentLevel, 5);
    DebugPanel panel = MakeDebugPanel(rig.world(), true);
    panel.input->text = c.typed;
    engine::LogCapture capture;
    panel.control->OnLevelLoadButtonPressed();
    // Logged for refused text as well, so this line alone doesn't show that a level was accepted.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Next Lvl.....")) << c.typed;
    EXPECT_EQ(SavedState::Read(rig.world(), SavedState::kCurrentLevel), c.stored) << c.typed;
    // Loading goes through the level flow, which names the level it moves to.
    bool loading = false;
    // Searching backwards from position 0 makes rfind a starts-with test; the level index follows
    // the matched text.
    for (const engine::LogRecord& r : capture.Records())
      loading = loading || r.text.rfind("Lvl Index is", 0) == 0;
    EXPECT_EQ(loading, c.accepted) << c.typed;
    // Long enough for the loader's delays before a scene change, so a refused entry that still
    // loaded something would be caught.
    rig.RunFor(2.0f);
    EXPECT_EQ(rig.loads.size(), c.accepted ? 1u : 0u) << c.typed;
  }
}

TEST(LevelDebugControlTest, PanelTogglesOnlyWhenDebuggingIsPermitted) {
  for (bool permit : {false, true}) {
    FlowRig rig;
    DebugPanel panel = MakeDebugPanel(rig.world(), permit);
    panel.control->OnPanelActivateButtonPressed();
    // Without permission the panel stays visible through both presses; with it, the first hides it
    // and the second brings it back.
    EXPECT_EQ(panel.bottom->activeSelf(), !permit) << permit;
    panel.control->OnPanelActivateButtonPressed();
    EXPECT_TRUE(panel.bottom->activeSelf()) << permit;
  }
}

}  // namespace
}  // namespace game
