#include <gtest/gtest.h>

#include "UiTestScene.h"

namespace engine::testing {
namespace {

// Three buttons in a row at the top, one below the middle one, on the reference screen.
class FocusTest : public ::testing::Test {
 protected:
  FocusTest() {
    GameObject& canvas = scene.MakeCanvas("Canvas");
    left = &scene.MakeButton("Left", canvas, {100, 1500, 200, 100}, clicks);
    middle = &scene.MakeButton("Middle", canvas, {440, 1500, 200, 100}, clicks);
    right = &scene.MakeButton("Right", canvas, {780, 1500, 200, 100}, clicks);
    below = &scene.MakeButton("Below", canvas, {440, 300, 200, 100}, clicks);
    scene.world.Step(UiScene::kFrame);
  }

  Selectable* Move(float x, float y) {
    scene.ui.MoveFocus({x, y});
    return scene.ui.focused();
  }

  UiScene scene;
  int clicks = 0;
  Button* left;
  Button* middle;
  Button* right;
  Button* below;
};

TEST_F(FocusTest, TheDpadWalksToTheNearestControlThatWay) {
  EXPECT_EQ(scene.ui.focused(), nullptr);
  EXPECT_FALSE(scene.ui.FocusedScreenRect());
  // From the screen's centre, up reaches the middle of the row before the ones beside it.
  EXPECT_EQ(Move(0, -1), middle);
  EXPECT_EQ(Move(1, 0), right);
  // Nothing further right: the focus stays.
  EXPECT_EQ(Move(1, 0), right);
  EXPECT_EQ(Move(-1, 0), middle);
  EXPECT_EQ(Move(-1, 0), left);
  // Down from the left one: the one below the middle is the only control that way.
  EXPECT_EQ(Move(0, 1), below);
  EXPECT_EQ(Move(0, -1), middle);
  // Screen pixels, y down: the middle button's rectangle.
  const Rect rect = *scene.ui.FocusedScreenRect();
  EXPECT_FLOAT_EQ(rect.x, 440.0f);
  EXPECT_FLOAT_EQ(rect.y, 1920.0f - 1600.0f);
  EXPECT_FLOAT_EQ(rect.width, 200.0f);
}

TEST_F(FocusTest, PassesOverControlsThatCannotBePressedAndLetsGoOfOnesThatLeave) {
  // Not interactable, inactive, or hidden under a panel: none can take the focus.
  middle->interactable = false;
  below->gameObject().SetActive(false);
  GameObject& cover =
      scene.MakeElement("Cover", *scene.world.Find("Canvas"), {700, 1400, 380, 300});
  cover.AddComponent<Image>();
  scene.world.Step(UiScene::kFrame);
  EXPECT_EQ(Move(0, -1), left);
  EXPECT_EQ(Move(1, 0), left);
  EXPECT_EQ(Move(0, 1), left);

  // The focused control goes away: there is no focus, and no ring to draw.
  left->gameObject().SetActive(false);
  EXPECT_EQ(scene.ui.focused(), nullptr);
  EXPECT_FALSE(scene.ui.FocusedScreenRect());
  scene.world.Destroy(left->gameObject());
  scene.world.Step(UiScene::kFrame);
  EXPECT_EQ(scene.ui.focused(), nullptr);
  EXPECT_EQ(Move(0, -1), nullptr);
}

}  // namespace
}  // namespace engine::testing
