#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/input/Input.h"
#include "engine/render/UiRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {
namespace {

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kOrange{1.0f, 0.5f, 0.0f, 1};

// Asks for an immediate-mode label in every Update while `show` is set.
class LabelAsker : public Component {
  TOBOGGAN_COMPONENT(LabelAsker)
 public:
  bool show = true;
  void Update() override {
    if (show)
      world().GetSystem<UiSystem>()->Label({20, 20, 240, 60}, "Lap 2/3", TextAnchor::UpperLeft, 28,
                                           Color::white);
  }
};

// A canvas over a black backdrop on a 540 x 960 picture: canvas units are two pixels.
class RenderUiTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    Start();
    canvas = &MakeCanvas("Canvas", 0);
    Image& backdrop = MakeFill("Backdrop", *canvas).AddComponent<Image>();
    backdrop.color = kBlack;
  }

  GameObject& MakeCanvas(const std::string& name, int sortOrder) {
    GameObject& object = session->world().CreateObject(name);
    RectTransform& rt = object.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    object.AddComponent<Canvas>().sortOrder = sortOrder;
    return object;
  }
  GameObject& MakeFill(const std::string& name, GameObject& parent) {
    GameObject& object = session->world().CreateObject(name, &parent.transform());
    RectTransform& rt = object.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    return object;
  }
  // An element covering canvas units [x, x + w] x [y, y + h], y up from the bottom.
  GameObject& MakeElement(const std::string& name, GameObject& parent, Rect area) {
    GameObject& object = session->world().CreateObject(name, &parent.transform());
    RectTransform& rt = object.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{0, 0};
    rt.anchoredPosition = area.min();
    rt.sizeDelta = area.size();
    return object;
  }
  Image& MakeImage(const std::string& name, Rect area, Color color, std::string sprite = "") {
    Image& image = MakeElement(name, *canvas, area).AddComponent<Image>();
    image.color = color;
    image.sprite = std::move(sprite);
    return image;
  }
  // The pixel at a point of canvas units.
  static Color At(const PixelImage& picture, float canvasX, float canvasY) {
    return picture.At(static_cast<int>(canvasX * 0.5f), static_cast<int>(960 - canvasY * 0.5f));
  }

  GameObject* canvas = nullptr;
};

TEST_F(RenderUiTest, FillAmountsShowTheFilledPartOnly) {
  struct Case {
    const char* what;
    FillMethod method;
    float amount;
    Vector2 filledPoint;  // fractions of the image
    Vector2 emptyPoint;
  };
  const Case cases[] = {
      {"horizontal fills from the left",
       FillMethod::Horizontal,
       0.5f,
       {0.25f, 0.5f},
       {0.75f, 0.5f}},
      {"vertical fills from the bottom", FillMethod::Vertical, 0.3f, {0.5f, 0.15f}, {0.5f, 0.6f}},
      {"radial sweeps clockwise from the top",
       FillMethod::Radial360,
       0.25f,
       {0.75f, 0.75f},
       {0.25f, 0.75f}},
      {"a radial half covers the right side",
       FillMethod::Radial360,
       0.5f,
       {0.75f, 0.25f},
       {0.25f, 0.25f}},
      {"an empty bar shows nothing", FillMethod::Horizontal, 0.0f, {0.5f, 0.5f}, {0.1f, 0.5f}},
  };
  const Rect area{140, 560, 800, 800};
  Image& bar = MakeImage("Bar", area, kOrange);
  for (const Case& c : cases) {
    bar.fillMethod = c.method;
    bar.SetFillAmount(c.amount);
    const PixelImage picture = Frames(1);
    const auto point = [&](Vector2 f) {
      return At(picture, area.x + f.x * area.width, area.y + f.y * area.height);
    };
    if (c.amount > 0) {
      EXPECT_TRUE(ColorNear(point(c.filledPoint), kOrange, 0.02f)) << c.what;
    }
    EXPECT_TRUE(ColorNear(point(c.emptyPoint), kBlack, 0.02f)) << c.what;
  }
}

TEST_F(RenderUiTest, SpriteNamesPickRoundedShapes) {
  struct Case {
    const char* sprite;
    bool cornerShows;
  };
  const Case cases[] = {{"", true},         {"no-such-sprite", true}, {"rounded", false},
                        {"Rounded", false}, {"panel", false},         {"pill", false},
                        {"circle", false}};
  const Rect area{240, 760, 600, 400};
  Image& image = MakeImage("Shape", area, Color::white);
  for (const Case& c : cases) {
    image.sprite = c.sprite;
    const PixelImage picture = Frames(1);
    const Color corner = At(picture, area.x + 4, area.y + area.height - 4);
    const Color middle = At(picture, area.x + area.width * 0.5f, area.y + area.height * 0.5f);
    const Color edge = At(picture, area.x + 6, area.y + area.height * 0.5f);
    EXPECT_TRUE(ColorNear(middle, Color::white, 0.02f)) << c.sprite;
    EXPECT_EQ(Luma(corner) > 0.5f, c.cornerShows) << c.sprite;
    // Every shape but the ellipse reaches the middle of its long sides.
    if (std::string(c.sprite) != "circle") {
      EXPECT_GT(Luma(edge), 0.9f) << c.sprite;
    }
  }
  EXPECT_EQ(ShapeOfSprite("Knob", {10, 10}).shape, UiShape::Ellipse);
  EXPECT_TRUE(ShapeOfSprite("panel", {10, 10}).shadow);
}

TEST_F(RenderUiTest, AColourAtTheEndOfASpriteNamePaintsItsShape) {
  const SpriteShape pill = ShapeOfSprite("pill", {200, 100});
  const SpriteShape green = ShapeOfSprite("pill_green", {200, 100});
  EXPECT_EQ(green.shape, pill.shape);
  EXPECT_FLOAT_EQ(green.radius, pill.radius);
  EXPECT_GT(green.tint.g, green.tint.r);
  EXPECT_TRUE(ColorNear(ShapeOfSprite("panel_blue_gold", {10, 10}).tint,
                        ShapeOfSprite("x_gold", {10, 10}).tint, 0.0f));
  EXPECT_TRUE(ColorNear(ShapeOfSprite("rounded_teal", {10, 10}).tint, Color::white, 0.0f))
      << "an unknown colour is part of the name, not a tint";

  Image& image = MakeElement("Button", *canvas, {100, 100, 400, 200}).AddComponent<Image>();
  image.sprite = "pill_green";
  image.color = Color::white;
  const PixelImage picture = Frames(1);
  EXPECT_TRUE(ColorNear(At(picture, 300, 200), green.tint, 0.02f));
}

TEST_F(RenderUiTest, CanvasGroupsFadeEverythingBelowThem) {
  GameObject& panel = MakeElement("Panel", *canvas, {100, 100, 600, 600});
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  Image& image = MakeElement("Inside", panel, {0, 0, 600, 600}).AddComponent<Image>();
  image.color = Color::white;
  group.alpha = 0.5f;
  EXPECT_TRUE(ColorNear(At(Frames(1), 400, 400), {0.5f, 0.5f, 0.5f, 1}, 0.02f));
  group.alpha = 0.0f;
  EXPECT_TRUE(ColorNear(At(Frames(1), 400, 400), kBlack, 0.01f));
  group.alpha = 1.0f;
  EXPECT_TRUE(ColorNear(At(Frames(1), 400, 400), Color::white, 0.01f));
}

TEST_F(RenderUiTest, ButtonsShowPressedAndDisabledTints) {
  GameObject& object = MakeElement("Button", *canvas, {200, 800, 680, 240});
  Image& image = object.AddComponent<Image>();
  Button& button = object.AddComponent<Button>();
  button.targetGraphic = Ref<Graphic>(&image);
  const Vector2 middle{270, 480};  // pixels: the button's middle
  EXPECT_TRUE(ColorNear(Frames(1).At(270, 480), Color::white, 0.01f));
  session->runtime().input().Push(PointerEvent::Down, middle);
  const Color pressed = Frames(1).At(270, 480);
  EXPECT_TRUE(ColorNear(pressed, button.pressedColor, 0.01f));
  session->runtime().input().Push(PointerEvent::Up, middle);
  EXPECT_TRUE(ColorNear(Frames(1).At(270, 480), Color::white, 0.01f));
  button.interactable = false;
  // The disabled tint is grey at half alpha, over the black backdrop.
  const Color d = button.disabledColor;
  EXPECT_TRUE(ColorNear(Frames(1).At(270, 480), {d.r * d.a, d.g * d.a, d.b * d.a, 1}, 0.02f));
}

TEST_F(RenderUiTest, TextIsDrawnWhereItsAlignmentPutsIt) {
  Text& text = MakeElement("Text", *canvas, {40, 800, 1000, 200}).AddComponent<Text>();
  text.text = "GO";
  text.fontSize = 120;
  text.color = Color::white;
  const auto ink = [](Color c) { return Luma(c) > 0.5f; };
  // Pixels: the element spans x 20..520, y 460..560.
  const Rect leftHalf{20, 460, 250, 100};
  const Rect rightHalf{270, 460, 250, 100};
  struct Case {
    TextAnchor alignment;
    bool left, right;
  };
  for (const Case c :
       {Case{TextAnchor::MiddleLeft, true, false}, Case{TextAnchor::MiddleRight, false, true},
        Case{TextAnchor::MiddleCenter, true, true}}) {
    text.alignment = c.alignment;
    const PixelImage picture = Frames(1);
    EXPECT_EQ(CountPixels(picture, leftHalf, ink) > 50, c.left) << static_cast<int>(c.alignment);
    EXPECT_EQ(CountPixels(picture, rightHalf, ink) > 50, c.right) << static_cast<int>(c.alignment);
  }
  // A transparent text colour draws nothing.
  text.color = Color::clear;
  EXPECT_EQ(CountPixels(Frames(1), {20, 460, 500, 100}, ink), 0);
}

TEST_F(RenderUiTest, ImmediateLabelsLastOneFrame) {
  LabelAsker& asker = session->world().CreateObject("Asker").AddComponent<LabelAsker>();
  const auto ink = [](Color c) { return Luma(c) > 0.5f; };
  const Rect area{20, 20, 240, 60};
  EXPECT_GT(CountPixels(Frames(2), area, ink), 100);
  asker.show = false;
  EXPECT_EQ(CountPixels(Frames(1), area, ink), 0);
}

TEST_F(RenderUiTest, AnOpenDropdownListsItsOptionsOverEverything) {
  GameObject& object = MakeElement("Quality", *canvas, {240, 1200, 600, 100});
  Image& image = object.AddComponent<Image>();
  image.color = {0.3f, 0.3f, 0.8f, 1};
  Dropdown& dropdown = object.AddComponent<Dropdown>();
  dropdown.targetGraphic = Ref<Graphic>(&image);
  dropdown.options = {"Low", "Medium", "High"};
  dropdown.SetValueWithoutNotify(2);
  // Something drawn later in the tree, over where the list opens.
  MakeImage("Cover", {240, 800, 600, 400}, kOrange);
  PixelImage picture = Frames(1);
  const Rect row1 = dropdown.ItemScreenRect(1);
  ASSERT_GT(row1.height, 0.0f);
  EXPECT_TRUE(ColorNear(picture.At(static_cast<int>(row1.x + row1.width - 10),
                                   static_cast<int>(row1.y + row1.height / 2)),
                        kOrange, 0.02f));

  dropdown.Show();
  picture = Frames(1);
  const Rect row0 = dropdown.ItemScreenRect(0);
  const Rect row2 = dropdown.ItemScreenRect(2);
  // Rows are light, the chosen one tinted, and each has its option's dark text at the left.
  const Color plain = picture.At(static_cast<int>(row1.x + row1.width - 10),
                                 static_cast<int>(row1.y + row1.height / 2));
  const Color chosen = picture.At(static_cast<int>(row2.x + row2.width - 20),
                                  static_cast<int>(row2.y + row2.height / 2));
  EXPECT_GT(Luma(plain), 0.95f);
  EXPECT_GT(Luma(chosen), 0.8f);
  EXPECT_FALSE(Near(plain, chosen, 0.02f));
  const auto dark = [](Color c) { return Luma(c) < 0.4f; };
  for (const Rect& row : {row0, row1, row2})
    EXPECT_GT(CountPixels(picture, {row.x, row.y, row.width * 0.5f, row.height}, dark), 20);
}

TEST_F(RenderUiTest, HigherSortOrderCanvasesDrawOnTop) {
  GameObject& top = MakeCanvas("Top", 5);
  Image& topImage = MakeElement("TopImage", top, {0, 0, 500, 500}).AddComponent<Image>();
  topImage.color = kOrange;
  // Created later but sorted lower: under the "Top" canvas, over nothing else.
  GameObject& low = MakeCanvas("Low", -1);
  Image& lowImage = MakeElement("LowImage", low, {0, 0, 800, 800}).AddComponent<Image>();
  lowImage.color = Color::white;
  const PixelImage picture = Frames(1);
  EXPECT_TRUE(ColorNear(At(picture, 250, 250), kOrange, 0.01f));
  // The default canvas with its black backdrop (order 0) covers the low one.
  EXPECT_TRUE(ColorNear(At(picture, 700, 700), kBlack, 0.01f));
}

TEST_F(RenderUiTest, WorldSpacePanelsStandInTheScene) {
  GameObject& eye = session->world().CreateObject("Eye");
  eye.AddComponent<Camera>();
  canvas->SetActive(false);
  GameObject& board = session->world().CreateObject("Board");
  board.transform().SetPosition({0, 0, 5});
  board.transform().SetLocalScale({0.01f, 0.01f, 0.01f});  // 100 canvas units a metre
  RectTransform& rt = board.AddComponent<RectTransform>();
  rt.sizeDelta = {200, 100};
  board.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
  Image& image = board.AddComponent<Image>();
  image.color = kOrange;
  const PixelImage picture = Frames(1);
  EXPECT_TRUE(ColorNear(picture.At(270, 480), kOrange, 0.02f));
  // Two metres wide at five metres: well inside the picture's width, so the edges are sky.
  EXPECT_TRUE(ColorNear(picture.At(5, 480), SkyAt(5, 480), 3.0f / 255));
  // The panel is two metres wide: a point 0.9 m right of its middle is on it, 1.1 m is not.
  const Vector2 inside = ScreenOf({0.9f, 0, 5});
  const Vector2 outside = ScreenOf({1.1f, 0, 5});
  EXPECT_TRUE(ColorNear(picture.At(static_cast<int>(inside.x), 480), kOrange, 0.02f));
  EXPECT_FALSE(ColorNear(picture.At(static_cast<int>(outside.x), 480), kOrange, 0.2f));
}

}  // namespace
}  // namespace engine::testing
