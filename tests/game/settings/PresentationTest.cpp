/*
 * Checks three small visual components by stepping a test world and reading the results back from
 * transforms, active flags and the labels of the UI system. Expected values are worked out from
 * the rig's fixed frame time. The components act on frames or on being activated, so each test
 * sets their fields before the step or activation that uses them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiSystem.h"
#include "game/settings/DisplayFrameRate.h"
#include "game/settings/SpringScaleAnimation.h"
#include "game/settings/UIOverlap.h"
#include "tests/game/flow/FlowRig.h"

namespace game {
namespace {

using testing::FlowRig;

TEST(PresentationTest, SpringScaleSwingsOnlyTheHeightByTheFrameTime) {
  FlowRig rig;
  engine::GameObject& button = rig.world().CreateObject("Button");
  button.transform().SetLocalScale({1, 2, 3});
  SpringScaleAnimation& spring = button.AddComponent<SpringScaleAnimation>();
  spring.frequency = 4.0f;
  rig.world().Step(FlowRig::kDt);
  rig.world().Step(FlowRig::kDt);
  // The expected height holds a single offset from the starting 2, taken at the time reached after
  // both frames. An offset that piled up frame by frame would miss the tight tolerance.
  const float t = 2 * FlowRig::kDt;
  const float k = 0.1f * FlowRig::kDt;
  const engine::Vector3 scale = button.transform().localScale();
  EXPECT_EQ(scale.x, 1.0f);
  EXPECT_NEAR(scale.y, 2.0f + 0.5f * std::sin(t * 4.0f) * k, 1e-6f);
  EXPECT_EQ(scale.z, 3.0f);
}

TEST(PresentationTest, OverlapIsHiddenWheneverItsPanelShows) {
  FlowRig rig;
  engine::World& w = rig.world();
  engine::GameObject& hint = w.CreateObject("Hint");
  engine::GameObject& panel = w.CreateObject("Panel");
  panel.SetActive(false);
  // The panel is inactive when the component is added, so the hint stays visible until the panel
  // is shown.
  panel.AddComponent<UIOverlap>().overlap = hint;
  EXPECT_TRUE(hint.activeSelf());
  panel.SetActive(true);
  EXPECT_FALSE(hint.activeSelf());
  // The hint is switched back on by hand to prove that a second showing hides it again, not just
  // the first.
  hint.SetActive(true);
  panel.SetActive(false);
  panel.SetActive(true);
  EXPECT_FALSE(hint.activeSelf());
}

TEST(PresentationTest, FrameRateReadoutShowsTheSmoothedScaledStepWhereItIsPlaced) {
  struct Case {
    DisplayFrameRate::alignmentType alignment;
    bool shown;
    engine::TextAnchor anchor;
  };
  const Case table[] = {
      {DisplayFrameRate::alignmentType::Nothing, false, engine::TextAnchor::UpperLeft},
      {DisplayFrameRate::alignmentType::UpperRight, true, engine::TextAnchor::UpperRight},
      {DisplayFrameRate::alignmentType::LowerCenter, true, engine::TextAnchor::LowerCenter}};
  for (const Case& c : table) {
    FlowRig rig;
    engine::World& w = rig.world();
    engine::GameObject& holder = w.CreateObject("Readout");
    // The holder stays inactive until the alignment is set, so the readout first becomes active
    // with the case's value.
    holder.SetActive(false);
    DisplayFrameRate& readout = holder.AddComponent<DisplayFrameRate>();
    readout.selectAlignment = c.alignment;
    holder.SetActive(true);
    // A slow-down: the readout reads the scaled step, half the real one.
    w.time().SetTimeScale(0.5f);
    w.Step(FlowRig::kDt);
    const auto labels = rig.runtime->ui().labels();
    // The row number is the distance from the start of the table, which works only because c is a
    // reference to the element and not a copy.
    const int row = static_cast<int>(&c - table);
    ASSERT_EQ(labels.size(), c.shown ? 1u : 0u) << row;
    // With no label there is nothing to index below.
    if (!c.shown) continue;
    // One frame of 0.025 s smoothed from 0 by a tenth: 2.5 ms.
    EXPECT_EQ(labels[0].text, "2.5 ms (400 FPS)") << row;
    EXPECT_EQ(labels[0].alignment, c.anchor) << row;
    EXPECT_EQ(labels[0].fontSize, 10) << row;
    EXPECT_EQ(labels[0].screenRect.width, 1080.0f) << row;
  }
}

}  // namespace
}  // namespace game
