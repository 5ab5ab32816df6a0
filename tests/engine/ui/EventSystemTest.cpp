/*
 * Tests how the UI system finds the object under the pointer and turns pointer frames into hovers,
 * presses and clicks. Each test builds a scene of canvases, images and buttons, then steps frames
 * or sends taps, and reads back the raycast result, the pressed and hovered objects or click
 * counters. The later tests cover pointer-down handlers bound by method name and text labels that
 * have to be requested anew in each frame. Layout and canvas changes are followed by a frame
 * before the raycast that checks them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/scene/Methods.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// The two squares overlap from 300 to 600 on both axes; the points below are picked to hit both,
// one of them or neither.
constexpr Rect kLeft{0, 0, 600, 600};
constexpr Rect kRight{300, 300, 600, 600};
const Vector2 kOverlap = UiScene::Screen(450, 450);
const Vector2 kLeftOnly = UiScene::Screen(100, 100);
const Vector2 kRightOnly = UiScene::Screen(850, 850);
const Vector2 kNowhere = UiScene::Screen(1000, 100);

TEST(RaycastTest, LaterSiblingsAndChildrenLieOnTop) {
  UiScene scene;
  GameObject& canvas = scene.MakeCanvas("Canvas");
  Image& left = scene.MakeImage("Left", canvas, kLeft);
  Image& right = scene.MakeImage("Right", canvas, kRight);
  // Created last but as a child of Left, so it ranks above Left and still below Left's later
  // sibling.
  Image& badge = scene.MakeImage("Badge", left.gameObject(), {400, 400, 100, 100});
  scene.world.Step(UiScene::kFrame);

  // The badge also covers this point, but Right comes after the whole of Left's subtree.
  EXPECT_EQ(scene.ui.Raycast(kOverlap), &right.gameObject());
  EXPECT_EQ(scene.ui.Raycast(kLeftOnly), &left.gameObject());
  EXPECT_EQ(scene.ui.Raycast(kNowhere), nullptr);

  // Moving Left after Right puts it, and the badge drawn over it, on top.
  left.transform().SetSiblingIndex(1);
  scene.world.Step(UiScene::kFrame);
  EXPECT_EQ(scene.ui.Raycast(UiScene::Screen(450, 450)), &badge.gameObject());
  // Outside the 100-unit badge but inside both squares, so this shows that Left itself has moved
  // above Right.
  EXPECT_EQ(scene.ui.Raycast(UiScene::Screen(550, 550)), &left.gameObject());
}

TEST(RaycastTest, HigherSortOrderWinsWhateverTheCreationOrder) {
  UiScene scene;
  GameObject& front = scene.MakeCanvas("Front", 5);
  Image& frontImage = scene.MakeImage("FrontImage", front, kLeft);
  GameObject& back = scene.MakeCanvas("Back", 0);
  Image& backImage = scene.MakeImage("BackImage", back, kLeft);
  scene.world.Step(UiScene::kFrame);
  EXPECT_EQ(scene.ui.Raycast(kLeftOnly), &frontImage.gameObject());

  // Dropping from 5 to -1 puts this canvas below the other one's 0, and the next frame must pick
  // up the new order.
  front.GetComponent<Canvas>()->sortOrder = -1;
  scene.world.Step(UiScene::kFrame);
  EXPECT_EQ(scene.ui.Raycast(kLeftOnly), &backImage.gameObject());

  // A disabled canvas takes nothing.
  back.GetComponent<Canvas>()->SetEnabled(false);
  scene.world.Step(UiScene::kFrame);
  EXPECT_EQ(scene.ui.Raycast(kLeftOnly), &frontImage.gameObject());
}

TEST(RaycastTest, CanvasMadeBeforeTheUiSystemJoinedIsFound) {
  // Declared before the world, so it is destroyed after it; the world holds a system it does not
  // own.
  UiSystem ui;
  World world;
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = world.CreateObject("Panel", &canvas.transform());
  panel.AddComponent<RectTransform>().sizeDelta = {1080, 1920};
  panel.AddComponent<Image>();
  world.AddSystem(ui);
  world.Step(UiScene::kFrame);
  // The centre of the 1080 x 1920 screen, which is the same point whether y is counted from the
  // top or the bottom.
  EXPECT_EQ(ui.Raycast({540, 960}), &panel);
}

TEST(RaycastTest, DestroyedCanvasIsDroppedSafely) {
  UiScene scene;
  GameObject& canvas = scene.MakeCanvas("Canvas");
  scene.MakeImage("Image", canvas, kLeft);
  scene.world.Step(UiScene::kFrame);
  scene.world.Destroy(canvas);
  scene.world.Step(UiScene::kFrame);
  EXPECT_EQ(scene.ui.Raycast(kLeftOnly), nullptr);
  // The destroyed canvas leaves an empty entry for one frame and is removed in the next, so code
  // that walks this list must check each entry before using it.
  ASSERT_EQ(scene.ui.canvases().size(), 1u);
  EXPECT_FALSE(scene.ui.canvases()[0]);
  scene.world.Step(UiScene::kFrame);
  EXPECT_TRUE(scene.ui.canvases().empty());
}

// A full-screen cover lies over a button; each case dresses the cover differently and says
// whether a tap still reaches the button.
struct CoverCase {
  const char* name;
  std::function<void(UiScene&, GameObject& cover)> dress;
  bool reachesButton;
};

TEST(RaycastTest, WhatACoverLetsThrough) {
  const CoverCase cases[] = {
      {"opaque image", [](UiScene&, GameObject& o) { o.AddComponent<Image>(); }, false},
      {"clear image still blocks",
       [](UiScene&, GameObject& o) { o.AddComponent<Image>().color = Color::clear; }, false},
      {"image that is no raycast target",
       [](UiScene&, GameObject& o) { o.AddComponent<Image>().raycastTarget = false; }, true},
      {"disabled image", [](UiScene&, GameObject& o) { o.AddComponent<Image>().SetEnabled(false); },
       true},
      {"plain text", [](UiScene&, GameObject& o) { o.AddComponent<Text>().text = "Tap"; }, true},
      {"text made a raycast target",
       [](UiScene&, GameObject& o) { o.AddComponent<Text>().raycastTarget = true; }, false},
      {"hidden panel",
       [](UiScene&, GameObject& o) {
         o.AddComponent<Image>();
         o.SetActive(false);
       },
       true},
      {"panel inside a hidden parent",
       [](UiScene& s, GameObject& o) {
         // The graphic sits on a child, so this case shows that hiding the parent takes the whole
         // subtree out of the raycast.
         s.MakeFill("Inner", o).AddComponent<Image>();
         o.SetActive(false);
       },
       true},
      {"canvas group at alpha 0",
       [](UiScene& s, GameObject& o) {
         s.MakeFill("Inner", o).AddComponent<Image>();
         o.AddComponent<CanvasGroup>().alpha = 0.0f;
       },
       true},
      {"canvas group barely visible",
       [](UiScene&, GameObject& o) {
         // Only a group alpha of zero lets taps through; 0.01 still blocks.
         o.AddComponent<Image>();
         o.AddComponent<CanvasGroup>().alpha = 0.01f;
       },
       false},
      {"canvas group not blocking raycasts",
       [](UiScene& s, GameObject& o) {
         s.MakeFill("Inner", o).AddComponent<Image>();
         o.AddComponent<CanvasGroup>().blocksRaycasts = false;
       },
       true},
      {"disabled canvas group at alpha 0",
       [](UiScene&, GameObject& o) {
         o.AddComponent<Image>();
         CanvasGroup& group = o.AddComponent<CanvasGroup>();
         group.alpha = 0.0f;
         // A disabled group has no say, so its zero alpha is ignored and the image blocks as
         // usual.
         group.SetEnabled(false);
       },
       false},
      {"non-interactable button",
       [](UiScene&, GameObject& o) {
         o.AddComponent<Image>();
         // A button that cannot be clicked still takes the tap instead of passing it to what lies
         // below.
         o.AddComponent<Button>().interactable = false;
       },
       false},
  };
  for (const CoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene scene;
    GameObject& canvas = scene.MakeCanvas("Canvas");
    int clicks = 0;
    scene.MakeButton("Button", canvas, kLeft, clicks);
    // Made after the button, so it lies on top; in the other order the button would win each time
    // and the cases would prove nothing.
    GameObject& cover = scene.MakeFill("Cover", canvas);
    c.dress(scene, cover);
    scene.Tap(kLeftOnly);
    EXPECT_EQ(clicks, c.reachesButton ? 1 : 0);
  }
}

TEST(ClickTest, ReachesTheButtonThroughItsChildren) {
  UiScene scene;
  GameObject& canvas = scene.MakeCanvas("Canvas");
  int clicks = 0;
  Button& button = scene.MakeButton("Button", canvas, kLeft, clicks);
  Text& caption = scene.MakeFill("Caption", button.gameObject()).AddComponent<Text>();
  caption.raycastTarget = true;
  scene.Tap(kLeftOnly);
  EXPECT_EQ(clicks, 1);
  // The ray hits the caption, and the click is passed up to the button. The hovered object stays
  // the caption, the graphic that was actually hit.
  EXPECT_EQ(scene.ui.hoveredObject(), &caption.gameObject());
}

// Two buttons side by side; a sequence of pointer frames and the clicks each should see.
enum class Act { Down, Move, Up, TapInOneFrame, Lose, DisableLeft };
struct Step {
  Act act;
  Vector2 at;
};
struct ClickCase {
  const char* name;
  std::vector<Step> steps;
  int leftClicks;
  int rightClicks;
};

// A click depends on where the press began and where it ended, not on the path between: dragging
// off and back still clicks, while releasing on the other button clicks neither.
TEST(ClickTest, OnlyWhenDownAndUpLandOnTheSameButton) {
  const Vector2 left = UiScene::Screen(100, 100);
  const Vector2 right = UiScene::Screen(900, 100);
  const Vector2 off = UiScene::Screen(540, 1500);
  const ClickCase cases[] = {
      {"tap", {{Act::Down, left}, {Act::Up, left}}, 1, 0},
      {"press and release in one frame", {{Act::TapInOneFrame, left}}, 1, 0},
      {"held over several frames",
       {{Act::Down, left}, {Act::Move, left}, {Act::Move, left}, {Act::Up, left}},
       1,
       0},
      {"dragged onto the other button",
       {{Act::Down, left}, {Act::Move, right}, {Act::Up, right}},
       0,
       0},
      {"dragged off and back", {{Act::Down, left}, {Act::Move, off}, {Act::Up, left}}, 1, 0},
      {"released off the button", {{Act::Down, left}, {Act::Up, off}}, 0, 0},
      {"pressed off the button, released on it", {{Act::Down, off}, {Act::Up, right}}, 0, 0},
      {"press lost without a release",
       {{Act::Down, left}, {Act::Lose, left}, {Act::Up, left}},
       0,
       0},
      {"made non-interactable while held",
       {{Act::Down, left}, {Act::DisableLeft, left}, {Act::Up, left}},
       0,
       0},
      {"two taps",
       {{Act::Down, right}, {Act::Up, right}, {Act::Down, right}, {Act::Up, right}},
       0,
       2},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene scene;
    GameObject& canvas = scene.MakeCanvas("Canvas");
    int leftClicks = 0;
    int rightClicks = 0;
    // The buttons span x 0 to 400 and 680 to 1080, so the points at x 100 and 900 hit one each,
    // and the one at y 1500 hits neither.
    Button& leftButton = scene.MakeButton("Left", canvas, {0, 0, 400, 400}, leftClicks);
    scene.MakeButton("Right", canvas, {680, 0, 400, 400}, rightClicks);
    for (const Step& step : c.steps) {
      switch (step.act) {
        case Act::Down:
          scene.Down(step.at);
          break;
        case Act::Move:
          scene.Move(step.at);
          break;
        case Act::Up:
          scene.Up(step.at);
          break;
        case Act::TapInOneFrame:
          // Press and release arrive in the same frame, which must still count as a full click.
          scene.Frame({true, false, true, step.at});
          break;
        case Act::Lose:
          // No flag is set, so the press vanishes without a release. The Up that follows must not
          // be matched with the earlier Down.
          scene.Frame({false, false, false, step.at});
          break;
        case Act::DisableLeft:
          // Changed while the press is held; the frame after it keeps the pointer on the button,
          // so only the flag can prevent the click.
          leftButton.interactable = false;
          scene.Move(step.at);
          break;
      }
    }
    EXPECT_EQ(leftClicks, c.leftClicks);
    EXPECT_EQ(rightClicks, c.rightClicks);
  }
}

TEST(ClickTest, PressedLookFollowsThePointer) {
  UiScene scene;
  GameObject& canvas = scene.MakeCanvas("Canvas");
  int clicks = 0;
  Button& button = scene.MakeButton("Button", canvas, kLeft, clicks);
  Image& image = *button.gameObject().GetComponent<Image>();
  // Half green shows that the state tint multiplies the image's colour instead of replacing it:
  // 0.5 * 0.78 = 0.39.
  image.color = {1, 0.5f, 1, 1};

  scene.Move(kLeftOnly);
  EXPECT_FALSE(button.isPressed());
  EXPECT_TRUE(scene.ui.IsPointerOverUi());
  EXPECT_EQ(scene.ui.pressedObject(), nullptr);

  scene.Down(kLeftOnly);
  EXPECT_TRUE(button.isPressed());
  EXPECT_EQ(scene.ui.pressedObject(), &button.gameObject());
  const Color pressed = image.EffectiveColor();
  EXPECT_FLOAT_EQ(pressed.r, 0.78f);
  EXPECT_FLOAT_EQ(pressed.g, 0.39f);

  scene.Move(kNowhere);
  EXPECT_FALSE(button.isPressed());
  EXPECT_FALSE(scene.ui.IsPointerOverUi());
  // Leaving the button drops its pressed look but not the press itself, which is why coming back
  // restores the look and the release still clicks.
  EXPECT_EQ(scene.ui.pressedObject(), &button.gameObject());

  scene.Move(kLeftOnly);
  EXPECT_TRUE(button.isPressed());
  scene.Up(kLeftOnly);
  EXPECT_FALSE(button.isPressed());
  EXPECT_EQ(scene.ui.pressedObject(), nullptr);
  EXPECT_EQ(clicks, 1);

  button.interactable = false;
  // The inert state uses the same 0.78 on the colour channels and also halves the alpha.
  EXPECT_EQ(image.EffectiveColor(), (Color{0.78f, 0.39f, 0.78f, 0.5f}));
}

TEST(ClickTest, ClickByNameHonoursInteractable) {
  UiScene scene;
  GameObject& canvas = scene.MakeCanvas("Canvas");
  int clicks = 0;
  Button& button = scene.MakeButton("Button", canvas, kLeft, clicks);
  Value result;
  std::string error;
  ASSERT_TRUE(button.CallMethod("Click", {}, result, error)) << error;
  EXPECT_EQ(clicks, 1);
  button.interactable = false;
  // The call by name succeeds even on an inert button; it simply has no effect, so the count stays
  // at one.
  ASSERT_TRUE(button.CallMethod("Click", {}, result, error)) << error;
  EXPECT_EQ(clicks, 1);
}

TEST(ClickTest, NonInteractableCanvasGroupMakesButtonsInert) {
  UiScene scene;
  GameObject& canvas = scene.MakeCanvas("Canvas");
  GameObject& panel = scene.MakeFill("Panel", canvas);
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  group.interactable = false;
  int clicks = 0;
  scene.MakeButton("Button", panel, kLeft, clicks);
  scene.Tap(kLeftOnly);
  EXPECT_EQ(clicks, 0);
  // The group is consulted at each tap, so switching it back on revives the same button without
  // rebuilding anything.
  group.interactable = true;
  scene.Tap(kLeftOnly);
  EXPECT_EQ(clicks, 1);
}

// The pause panel's way to resume: a method bound by name to its pointer-down event.
class PauseControl : public Component {
  TOBOGGAN_COMPONENT(PauseControl)

 public:
  int resumes = 0;
  void OnPausePanelPointerDown() { ++resumes; }
  const MethodTable* Methods() const override {
    // The name given here must match the one in the binding, which is how the event finds the
    // method.
    static const MethodTable table =
        MethodTable().Add("OnPausePanelPointerDown", &PauseControl::OnPausePanelPointerDown);
    return &table;
  }
};

class PointerDownTest : public ::testing::Test {
 protected:
  // The panel fills the canvas and listens for presses. On it lie a picture without a handler,
  // whose presses should reach the panel, and a button that takes its own.
  PointerDownTest() {
    GameObject& canvas = scene.MakeCanvas("Canvas");
    player = &scene.world.CreateObject("Player").AddComponent<PauseControl>();
    panel = &scene.MakeFill("PausePanel", canvas);
    panel->AddComponent<Image>().color = {0, 0, 0, 0.5f};
    handler = &panel->AddComponent<PointerDownHandler>();
    handler->onPointerDown.binding.calls.push_back(
        {Ref<GameObject>(&player->gameObject()), "", "OnPausePanelPointerDown"});
    handler->onPointerUp.AddListener([this] { ++ups; });
    scene.MakeImage("Picture", *panel, {0, 1000, 500, 500});
    resume = &scene.MakeButton("Resume", *panel, kLeft, resumeClicks);
  }

  UiScene scene;
  PauseControl* player = nullptr;
  GameObject* panel = nullptr;
  PointerDownHandler* handler = nullptr;
  Button* resume = nullptr;
  int resumeClicks = 0;
  int ups = 0;
};

TEST_F(PointerDownTest, PanelHearsPressesOnItselfAndItsPictures) {
  scene.Down(UiScene::Screen(200, 1200));  // on the picture
  EXPECT_EQ(player->resumes, 1);
  // The press belongs to the panel that handles it, not to the picture that was hit.
  EXPECT_EQ(scene.ui.pressedObject(), panel);
  EXPECT_EQ(ups, 0);
  // Moving while held must not sound the pointer-down event again.
  scene.Move(UiScene::Screen(900, 1800));
  EXPECT_EQ(player->resumes, 1);
  scene.Up(kNowhere);  // wherever the press ends, the panel hears it end
  EXPECT_EQ(ups, 1);

  scene.Tap(UiScene::Screen(900, 1800));  // on the panel itself
  EXPECT_EQ(player->resumes, 2);
  EXPECT_EQ(ups, 2);
}

// The button sits inside the panel, yet the panel hears neither the press nor the release, so
// resuming through the button does not also trigger the panel's method.
TEST_F(PointerDownTest, ButtonOnThePanelTakesItsOwnPress) {
  scene.Tap(kLeftOnly);
  EXPECT_EQ(resumeClicks, 1);
  EXPECT_EQ(player->resumes, 0);
  EXPECT_EQ(ups, 0);
}

TEST_F(PointerDownTest, DisabledHandlerHearsNothing) {
  handler->SetEnabled(false);
  scene.Tap(UiScene::Screen(900, 1800));
  EXPECT_EQ(player->resumes, 0);
  EXPECT_EQ(ups, 0);
}

// A frame-rate readout: asks for `count` labels in every LateUpdate.
class Readout : public Component {
  TOBOGGAN_COMPONENT(Readout)

 public:
  // Keeps the counter's address rather than its value, so the test can change the number of labels
  // between frames.
  Readout(UiSystem& ui, int& count) : ui(&ui), count(&count) {}
  UiSystem* ui;
  int* count;
  void LateUpdate() override {
    for (int i = 0; i < *count; ++i) {
      ui->Label({0, 0, 1080, 1920}, "16.7 ms (60 FPS)", TextAnchor::UpperRight, 10, {0, 1, 1, 1});
    }
  }
};

// The list is built anew each frame: after three labels a frame asking for one leaves one, not
// four, and a frame asking for none leaves it empty.
TEST(ImmediateLabelTest, LabelsLastOneFrame) {
  UiScene scene;
  int perFrame = 0;
  scene.world.CreateObject("Fps").AddComponent<Readout>(scene.ui, perFrame);

  perFrame = 3;
  scene.world.Step(UiScene::kFrame);
  ASSERT_EQ(scene.ui.labels().size(), 3u);
  // Refers into the UI system's list, so it is read only before the next frame replaces the
  // contents.
  const ImmediateLabel& label = scene.ui.labels()[0];
  EXPECT_EQ(label.text, "16.7 ms (60 FPS)");
  EXPECT_EQ(label.alignment, TextAnchor::UpperRight);
  EXPECT_EQ(label.fontSize, 10);
  EXPECT_EQ(label.screenRect, (Rect{0, 0, 1080, 1920}));
  EXPECT_EQ(label.color, (Color{0, 1, 1, 1}));

  perFrame = 1;
  scene.world.Step(UiScene::kFrame);
  EXPECT_EQ(scene.ui.labels().size(), 1u);

  perFrame = 0;
  scene.world.Step(UiScene::kFrame);
  EXPECT_TRUE(scene.ui.labels().empty());
}

}  // namespace
}  // namespace engine::testing
