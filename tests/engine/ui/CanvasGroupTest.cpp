/*
 * Checks that a label's drawn alpha is its own alpha times that of each enabled canvas group above
 * it, building a fresh scene for each row of the table.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// Canvas > Panel > Row > Label, with canvas groups on Panel and Row.
struct AlphaCase {
  const char* name;
  float panelAlpha;
  bool panelGroupEnabled;
  float rowAlpha;
  float labelAlpha;
  // Drawn alpha, with the label's own included: 0.5 * 0.4 * 0.5 = 0.1 in the third case.
  float expected;
};

TEST(CanvasGroupTest, AlphaMultipliesThroughNestedGroups) {
  const AlphaCase cases[] = {
      {"opaque", 1.0f, true, 1.0f, 1.0f, 1.0f},
      {"both groups", 0.5f, true, 0.4f, 1.0f, 0.2f},
      {"groups and the colour", 0.5f, true, 0.4f, 0.5f, 0.1f},
      {"disabled outer group ignored", 0.5f, false, 0.4f, 1.0f, 0.4f},
      {"outer group hidden", 0.0f, true, 1.0f, 1.0f, 0.0f},
      {"alpha above one counts as one", 3.0f, true, 0.5f, 1.0f, 0.5f},
  };
  for (const AlphaCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene scene;
    GameObject& canvas = scene.MakeCanvas("Canvas");
    GameObject& panel = scene.MakeFill("Panel", canvas);
    CanvasGroup& panelGroup = panel.AddComponent<CanvasGroup>();
    panelGroup.alpha = c.panelAlpha;
    panelGroup.SetEnabled(c.panelGroupEnabled);
    GameObject& row = scene.MakeFill("Row", panel);
    row.AddComponent<CanvasGroup>().alpha = c.rowAlpha;
    Text& label = scene.MakeFill("Label", row).AddComponent<Text>();
    label.color = {0.2f, 0.4f, 0.6f, c.labelAlpha};

    // EffectiveAlpha covers the groups only, so the label's share is divided out: 0.1 / 0.5 = 0.2.
    // A case must therefore not use a label alpha of zero.
    EXPECT_NEAR(EffectiveAlpha(label.gameObject()), c.expected / c.labelAlpha, 1e-6f);
    const Color drawn = label.EffectiveColor();
    EXPECT_NEAR(drawn.a, c.expected, 1e-6f);
    EXPECT_FLOAT_EQ(drawn.r, 0.2f);  // groups fade, they do not darken
    EXPECT_FLOAT_EQ(drawn.b, 0.6f);
  }
}

}  // namespace
}  // namespace engine::testing
