/*
 * Tests two separate ways of showing tips while loading: one picks a random tip once and shows the
 * version, the other fades through its list in order and starts over. Components are added to a
 * live world and get their fields afterwards, which works because the texts are written only when
 * the world is stepped. Labels that must stay unchanged start with a recognisable text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../GameWorld.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Application.h"
#include "engine/ui/Text.h"
#include "game/flow/LoadingTips.h"
#include "game/flow/LoadingTooltip.h"

namespace game {
namespace {

// A quarter of a second is exact in binary, so added frames hit the ends of fades and holds
// without rounding drift.
constexpr float kDt = 0.25f;

engine::Text& AddText(engine::World& world, const char* name, std::string text = "") {
  engine::Text& label = world.CreateObject(name).AddComponent<engine::Text>();
  label.text = std::move(text);
  return label;
}

// ---- LoadingTips ------------------------------------------------------------------------------

TEST(LoadingTipsTest, ShowsARandomTipAndTheVersion) {
  std::set<std::string> shown;
  // Each seed starts a new world with its own random sequence. Fixed seeds give the same picks on
  // every run, and 40 of them are enough for all three tips to appear.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    testing::GameWorld game;
    engine::World world(seed);
    // The seeded world is a second one beside the world inside GameWorld, so the settings have to
    // be handed to it by hand.
    world.Provide(*game.settings);
    engine::ApplicationService application;
    application.SetVersion("1.2");
    world.Provide(application);
    engine::Text& tip = AddText(world, "Tip");
    engine::Text& version = AddText(world, "Version");
    LoadingTips& tips = world.CreateObject("LoadingTips").AddComponent<LoadingTips>();
    tips.tips = {"steer", "pause", "jump"};
    tips.tipText = tip;
    tips.versionText = version;
    // The instance is set as soon as the component is added, before the first frame.
    EXPECT_EQ(LoadingTips::instance.get(), &tips);
    world.Step(kDt);
    shown.insert(tip.text);
    EXPECT_EQ(version.text, "V1.2");
  }
  EXPECT_EQ(shown, (std::set<std::string>{"Tips: steer", "Tips: pause", "Tips: jump"}))
      << "every tip comes up";
}

TEST(LoadingTipsTest, WithoutTipsTheTipStaysButTheVersionShows) {
  testing::GameWorld game;
  engine::World& world = *game.world;
  engine::ApplicationService application;
  application.SetVersion("0.1.0");
  world.Provide(application);
  engine::Text& tip = AddText(world, "Tip", "as placed");
  engine::Text& version = AddText(world, "Version");
  // The tips list stays empty: there is nothing to pick from, so the label keeps its text, but the
  // version must still be written.
  LoadingTips& tips = world.CreateObject("LoadingTips").AddComponent<LoadingTips>();
  tips.tipText = tip;
  tips.versionText = version;
  world.Step(kDt);
  EXPECT_EQ(tip.text, "as placed");
  EXPECT_EQ(version.text, "V0.1.0");
}

// ---- LoadingTooltip ---------------------------------------------------------------------------

struct Sample {
  int frame;  // frames of kDt since the tooltip was created
  const char* text;
  float alpha;
};

// Samples carry absolute frame numbers in ascending order; the loop runs only the difference
// between one and the next. The hold time is left at the component's default, which the expected
// frames take to be 3 s.
void ExpectCycle(const std::vector<std::string>& tips, float fadeDuration,
                 const std::vector<Sample>& samples) {
  testing::GameWorld game;
  engine::World& world = *game.world;
  engine::Text& text = AddText(world, "Tooltip");
  LoadingTooltip& tooltip = world.CreateObject("Tooltip").AddComponent<LoadingTooltip>();
  tooltip.tooltipText = text;
  tooltip.tips = tips;
  tooltip.fadeDuration = fadeDuration;
  int frame = 0;
  for (const Sample& s : samples) {
    world.RunFrames(s.frame - frame, kDt);
    frame = s.frame;
    EXPECT_EQ(text.text, s.text) << "frame " << frame;
    EXPECT_FLOAT_EQ(text.color.a, s.alpha) << "frame " << frame;
  }
}

// One tip takes 20 frames, 5 s in all: alpha rises over frames 1 to 4, stays full to 16 and falls
// to 0 at 20. The second tip therefore begins at 21, and the list wraps back to the first at 41.
TEST(LoadingTooltipTest, EachTipFadesInStaysAndFadesOutInOrder) {
  // 1 s in, 3 s held, 1 s out; each fade ends on the frame after its last step.
  ExpectCycle({"one", "two"}, 1.0f,
              {{1, "one", 0.25f},
               {2, "one", 0.5f},
               {4, "one", 1.0f},
               {16, "one", 1.0f},
               {18, "one", 0.5f},
               {20, "one", 0.0f},
               {21, "two", 0.25f},
               {41, "one", 0.25f}});
}

TEST(LoadingTooltipTest, OneTipComesBackAndAFadeOfNoLengthJumps) {
  // With a single entry the next tip is the same one, so frame 21 must look just like frame 1.
  ExpectCycle({"only"}, 1.0f, {{1, "only", 0.25f}, {21, "only", 0.25f}});
  // Without a fade the alpha is set in the fade's first frame: the next tip replaces the last
  // one in the frame its hold ends.
  ExpectCycle({"a", "b"}, 0.0f,
              {{1, "a", 1.0f}, {12, "a", 1.0f}, {13, "b", 1.0f}, {25, "a", 1.0f}});
}

TEST(LoadingTooltipTest, WithoutTextOrTipsItSaysSoAndDoesNothing) {
  // Leaves out one requirement at a time: first the label with tips present, then the tips with a
  // label present. Both give the same warning.
  for (const bool withText : {false, true}) {
    testing::GameWorld game;
    engine::World& world = *game.world;
    engine::Text& text = AddText(world, "Tooltip", "as placed");
    LoadingTooltip& tooltip = world.CreateObject("Tooltip").AddComponent<LoadingTooltip>();
    if (withText) {
      tooltip.tooltipText = text;
    } else {
      tooltip.tips = {"one"};
    }
    // Capturing starts before the first frame, since the warning comes once the world runs.
    engine::LogCapture capture;
    world.RunFrames(8, kDt);
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Warning, "Tooltip Text or tips list is not assigned."));
    EXPECT_EQ(text.text, "as placed");
  }
}

}  // namespace
}  // namespace game
