/*
 * Checks the canvas scale factor and the rectangles that elements on a canvas end up with. The
 * scale factor table calls a static function on plain numbers; the other tests build a fresh
 * UiScene, set anchors, pivot, size and transform, and step the world before they read any result.
 * Expected values come in two spaces, canvas units with y up and screen pixels with y down. On the
 * 1080 x 1920 reference screen the two differ only by the flip.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestScene.h"

namespace engine::testing {
namespace {

// Absolute, in canvas units or pixels. Floats near 2000 lie about 1.2e-4 apart and the tall-screen
// values are rounded, so a much tighter bound would fail on rounding alone.
constexpr float kTolerance = 1e-3f;

void ExpectRectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.width, expected.width, kTolerance);
  EXPECT_NEAR(actual.height, expected.height, kTolerance);
}

// Blending the logarithms of both ratios equals (width / 1080)^(1 - match) * (height /
// 1920)^match. For 2160 x 1920 at 0.5 that is sqrt(2 * 1) = 1.4142, where a plain average would
// give 1.5.
TEST(CanvasTest, ScaleFactorWeighsWidthAndHeightInLogSpace) {
  struct Case {
    Vector2 screen;
    // At 0 the width ratio alone counts, at 1 the height ratio: 1440 x 1920 gives 1.3333 or 1.
    float match;
    float expected;
  };
  const Case cases[] = {
      {{1080, 1920}, 0.5f, 1.0f},
      {{540, 960}, 0.5f, 0.5f},
      {{2160, 3840}, 0.5f, 2.0f},
      // Taller than the reference: the geometric mean of 1 and 1.25.
      {{1080, 2400}, 0.5f, 1.1180340f},
      // Twice as wide only: sqrt(2).
      {{2160, 1920}, 0.5f, 1.4142136f},
      {{1440, 1920}, 0.0f, 1.3333334f},
      {{1440, 1920}, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, Canvas::kReferenceResolution, c.match), c.expected,
                1e-5f);
  }
}

// One element directly on a screen-space canvas.
struct PlacementCase {
  const char* name;
  int screenWidth;
  int screenHeight;
  // Fractions of the parent's size, from (0, 0) at the bottom left to (1, 1) at the top right.
  // Where min and max agree the element is pinned on that axis; where they differ it stretches
  // with the parent.
  Vector2 anchorMin;
  Vector2 anchorMax;
  Vector2 pivot;
  // Runs from the anchor point to the element's own pivot, so its meaning changes with both.
  Vector2 anchoredPosition;
  // Added to the distance between the anchors: the size itself for point anchors, but a full
  // stretch over 1080 with -40 gives 1040.
  Vector2 sizeDelta;
  // Set on the transform and added to the anchored placement: (-300, 40) moves 440, 910 to 140,
  // 950. The z of 7 must not show in either rectangle.
  Vector3 transformOffset;
  Rect expectedCanvas;  // canvas units, y up
  // Its y is the top edge, so the height enters the flip: canvas y 960 with height 100 becomes
  // 1920 - 1060 = 860.
  Rect expectedScreen;  // pixels, y down
};

TEST(RectTransformTest, PlacesElementsInsideTheCanvas) {
  const PlacementCase cases[] = {
      {"centred point anchors",
       1080,
       1920,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {},
       {440, 910, 200, 100},
       {440, 910, 200, 100}},
      {"pinned to the top left",
       1080,
       1920,
       {0, 1},
       {0, 1},
       {0, 1},
       {20, -30},
       {200, 100},
       {},
       {20, 1790, 200, 100},
       {20, 30, 200, 100}},
      {"pivot at the bottom right",
       1080,
       1920,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {1, 0},
       {0, 0},
       {200, 100},
       {},
       {340, 960, 200, 100},
       {340, 860, 200, 100}},
      {"stretched with a margin",
       1080,
       1920,
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {},
       {20, 20, 1040, 1880},
       {20, 20, 1040, 1880}},
      {"stretched along the bottom",
       1080,
       1920,
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 50},
       {0, 120},
       {},
       {0, 50, 1080, 120},
       {0, 1750, 1080, 120}},
      {"spread anchors pick the pivot's point",
       1080,
       1920,
       {0.25f, 0.5f},
       {0.75f, 0.5f},
       {0, 0},
       {10, 10},
       {0, 300},
       {},
       {280, 970, 540, 300},
       {280, 650, 540, 300}},
      {"transform offset slides the pivot",
       1080,
       1920,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {-300, 40, 7},
       {140, 950, 200, 100},
       {140, 870, 200, 100}},
      {"half-size screen",
       540,
       960,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {},
       {440, 910, 200, 100},
       {220, 455, 100, 50}},
      // Scale sqrt(1.25); the canvas is 1080/s x 2400/s = 965.9813 x 2146.6252 units.
      {"tall screen, pinned to the top left",
       1080,
       2400,
       {0, 1},
       {0, 1},
       {0, 1},
       {20, -30},
       {200, 100},
       {},
       {20, 2016.6252f, 200, 100},
       {22.36068f, 33.54102f, 223.6068f, 111.8034f}},
      {"tall screen, stretched",
       1080,
       2400,
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {},
       {0, 0, 965.9813f, 2146.6252f},
       {0, 0, 1080, 2400}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene scene;
    scene.ui.SetScreenSize(c.screenWidth, c.screenHeight);
    GameObject& canvas = scene.MakeCanvas("Canvas");
    GameObject& element = scene.world.CreateObject("Element", &canvas.transform());
    RectTransform& rt = element.AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    element.transform().SetLocalPosition(c.transformOffset);
    scene.world.Step(UiScene::kFrame);

    // Rectangles mean nothing before layout has run, so a failure here ends the test, including
    // the cases still to come.
    ASSERT_TRUE(rt.laidOut());
    ExpectRectNear(rt.canvasRect(), c.expectedCanvas);
    ExpectRectNear(rt.screenRect(), c.expectedScreen);
  }
}

// A 400 x 400 parent at the centre of the canvas holds a 100 x 50 child pinned 10 units inside
// its top-right corner. In the parent's own space the child spans x 90..190, y 140..190.
struct NestedCase {
  const char* name;
  Vector3 parentScale;
  float parentTurn;  // degrees about the forward axis
  // The turned case swaps the child's 100 x 50 to 50 x 100, as the rectangle is measured along the
  // canvas axes.
  Rect expectedCanvas;
  Vector2 insideCanvasPoint;
  // In the turned case this point, (680, 1120), lies where the child would be without the turn, so
  // a hit test that ignores rotation fails.
  Vector2 outsideCanvasPoint;
};

TEST(RectTransformTest, NestedElementsFollowTheirParentsPlacement) {
  const NestedCase cases[] = {
      {"plain parent", {1, 1, 1}, 0, {630, 1100, 100, 50}, {700, 1120}, {620, 1120}},
      {"parent scaled twice", {2, 2, 1}, 0, {720, 1240, 200, 100}, {900, 1330}, {700, 1330}},
      // A quarter turn counter-clockwise maps (x, y) to (-y, x) around the parent's pivot.
      {"parent turned a quarter", {1, 1, 1}, 90, {350, 1050, 50, 100}, {375, 1100}, {680, 1120}},
  };
  for (const NestedCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene scene;
    GameObject& canvas = scene.MakeCanvas("Canvas");
    GameObject& parent = scene.world.CreateObject("Parent", &canvas.transform());
    RectTransform& parentRt = parent.AddComponent<RectTransform>();
    parentRt.sizeDelta = {400, 400};
    parent.transform().SetLocalScale(c.parentScale);
    parent.transform().SetLocalRotation(Quaternion::Euler(0, 0, c.parentTurn));
    GameObject& child = scene.world.CreateObject("Child", &parent.transform());
    RectTransform& rt = child.AddComponent<RectTransform>();
    // With anchors and pivot all in the top-right corner, the offset runs from corner to corner:
    // the right edge is 200 - 10 = 190 and the left one 190 - 100 = 90.
    rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{1, 1};
    rt.anchoredPosition = {-10, -10};
    rt.sizeDelta = {100, 50};
    scene.world.Step(UiScene::kFrame);

    ExpectRectNear(rt.canvasRect(), c.expectedCanvas);
    EXPECT_TRUE(
        rt.ContainsScreenPoint(UiScene::Screen(c.insideCanvasPoint.x, c.insideCanvasPoint.y)));
    EXPECT_FALSE(
        rt.ContainsScreenPoint(UiScene::Screen(c.outsideCanvasPoint.x, c.outsideCanvasPoint.y)));
  }
}

// Inner is placed from its parent's lower left corner. It lands at (100, 200) only if Group hands
// on the canvas rectangle instead of starting one of its own at, say, the centre.
TEST(RectTransformTest, AnObjectWithoutRectTransformPassesItsParentsRectOn) {
  UiScene scene;
  GameObject& canvas = scene.MakeCanvas("Canvas");
  GameObject& group = scene.world.CreateObject("Group", &canvas.transform());
  GameObject& inner = scene.MakeElement("Inner", group, {100, 200, 50, 60});
  scene.world.Step(UiScene::kFrame);
  ExpectRectNear(inner.GetComponent<RectTransform>()->canvasRect(), {100, 200, 50, 60});
}

// Unscaled, the element covers the whole screen. At zero scale it shrinks to its pivot, canvas (0,
// 0), which is pixel (0, 1920); even that exact point must miss, as must the screen's centre.
TEST(RectTransformTest, ZeroScaleCatchesNothing) {
  UiScene scene;
  GameObject& canvas = scene.MakeCanvas("Canvas");
  GameObject& button = scene.MakeElement("Grow", canvas, {0, 0, 1080, 1920});
  button.transform().SetLocalScale(Vector3::zero);
  scene.world.Step(UiScene::kFrame);
  EXPECT_FALSE(button.GetComponent<RectTransform>()->ContainsScreenPoint({0, 1920}));
  EXPECT_FALSE(button.GetComponent<RectTransform>()->ContainsScreenPoint({540, 960}));
}

TEST(RectTransformTest, LayoutFollowsAScreenSizeChange) {
  UiScene scene;
  GameObject& canvas = scene.MakeCanvas("Canvas");
  GameObject& bar = scene.MakeFill("Bar", canvas);
  scene.world.Step(UiScene::kFrame);
  // Changed after a first layout at full size, so a rectangle kept from that step would still read
  // 1080 x 1920.
  scene.ui.SetScreenSize(540, 960);
  scene.world.Step(UiScene::kFrame);
  ExpectRectNear(bar.GetComponent<RectTransform>()->screenRect(), {0, 0, 540, 960});
  EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), 0.5f, 1e-6f);
}

// The size comes from sizeDelta and not from the screen, and coordinates count from the canvas's
// centre: x starts at -300 / 2 = -150. The scale factor stays 1.
TEST(RectTransformTest, WorldSpaceCanvasIsAsLargeAsItsOwnRect) {
  UiScene scene;
  GameObject& canvas = scene.MakeCanvas("Sign");
  canvas.GetComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
  canvas.GetComponent<RectTransform>()->sizeDelta = {300, 100};
  GameObject& fill = scene.MakeFill("Fill", canvas);
  scene.world.Step(UiScene::kFrame);
  ExpectRectNear(fill.GetComponent<RectTransform>()->canvasRect(), {-150, -50, 300, 100});
  EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->scaleFactor(), 1.0f);
}

}  // namespace
}  // namespace engine::testing
