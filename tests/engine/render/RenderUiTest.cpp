#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "RenderTestSupport.h"
#include "engine/input/Input.h"
#include "engine/render/UiRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/AdOverlayLayout.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldText.h"

namespace engine::testing {
namespace {

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kOrange{1.0f, 0.5f, 0.0f, 1};
constexpr Color kBlue{0.1f, 0.3f, 1.0f, 1};

// The rows and columns holding pixels near `color`: its ink's bounding box on the picture (an
// empty box when there is none).
Rect InkOf(const PixelImage& picture, Color color) {
  int x0 = picture.width, y0 = picture.height, x1 = -1, y1 = -1;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Color p = picture.At(x, y);
      if (std::abs(p.r - color.r) > 0.12f || std::abs(p.g - color.g) > 0.12f ||
          std::abs(p.b - color.b) > 0.12f)
        continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
          static_cast<float>(y1 - y0 + 1)};
}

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

// Panels, sweeps and letters are drawn by different shaders; whichever is made later still lies
// on top.
TEST_F(RenderUiTest, LaterElementsCoverEarlierOnesWhateverTheirShape) {
  struct Case {
    const char* what;
    bool textFirst;
    float panelFill;
    bool textShows;
  };
  const Case cases[] = {
      {"a panel over a text", true, 1.0f, false},
      {"a text over a panel", false, 1.0f, true},
      {"a half radial sweep over a text", true, 0.5f, false},
      {"a text over a half radial sweep", false, 0.5f, true},
  };
  // The text stands in the panel's right half, which a half sweep covers.
  const Rect panelArea{140, 560, 800, 800};
  const Rect textArea{560, 860, 360, 200};
  const Rect textPixels{textArea.x * 0.5f, 960 - (textArea.y + textArea.height) * 0.5f,
                        textArea.width * 0.5f, textArea.height * 0.5f};
  const auto white = [](Color c) { return Luma(c) > 0.9f; };
  int round = 0;
  for (const Case& c : cases) {
    const std::string suffix = std::to_string(round++);
    const auto makeText = [&] {
      Text& text = MakeElement("Text" + suffix, *canvas, textArea).AddComponent<Text>();
      text.text = "WW";
      text.fontSize = 160;
      text.alignment = TextAnchor::MiddleCenter;
      text.color = Color::white;
      return &text.gameObject();
    };
    GameObject* text = c.textFirst ? makeText() : nullptr;
    Image& panel = MakeImage("Panel" + suffix, panelArea, kOrange);
    panel.fillMethod = FillMethod::Radial360;
    panel.SetFillAmount(c.panelFill);
    if (!text) text = makeText();
    const int letters = CountPixels(Frames(1), textPixels, white);
    if (c.textShows) {
      EXPECT_GT(letters, 100) << c.what;
    } else {
      EXPECT_EQ(letters, 0) << c.what;
    }
    text->SetActive(false);
    panel.gameObject().SetActive(false);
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

TEST_F(RenderUiTest, TheFocusedButtonIsRingedJustOutsideItsEdges) {
  GameObject& object = MakeElement("Button", *canvas, {200, 800, 680, 240});
  Image& image = object.AddComponent<Image>();
  object.AddComponent<Button>().targetGraphic = Ref<Graphic>(&image);
  // Pixels: the button covers x 100..440, y 440..560.
  const Rect button{100, 440, 340, 120};
  EXPECT_EQ(InkOf(Frames(1), UiRenderer::kFocusRing).width, 0.0f) << "a ring without a focus";

  session->runtime().ui().MoveFocus({0, 1});
  const Rect ring = InkOf(Frames(1), UiRenderer::kFocusRing);
  for (const auto& [inside, outside, what] :
       {std::tuple{button.x, ring.x, "left"}, std::tuple{button.y, ring.y, "top"},
        std::tuple{ring.max().x, button.max().x, "right"},
        std::tuple{ring.max().y, button.max().y, "bottom"}}) {
    // Around the button, close enough to read as its own, never over its face.
    EXPECT_GT(inside - outside, 0.5f) << what;
    EXPECT_LT(inside - outside, 16.0f) << what;
  }
  EXPECT_TRUE(ColorNear(Frames(1).At(270, 500), Color::white, 0.01f)) << "the face stays clear";

  object.SetActive(false);
  EXPECT_EQ(InkOf(Frames(1), UiRenderer::kFocusRing).width, 0.0f) << "a ring round nothing";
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

// World labels drawn as screen markers, seen by a camera at the origin looking down +z, with the
// screen canvas switched off unless a case needs it.
class WorldLabelTest : public RenderUiTest {
 protected:
  void SetUp() override {
    RenderUiTest::SetUp();
    if (IsSkipped()) return;
    session->world().CreateObject("Eye").AddComponent<Camera>();
    canvas->SetActive(false);
  }
  WorldText& MakeLabel(const std::string& text, Vector3 at, Color color) {
    GameObject& object = session->world().CreateObject("Label " + text);
    object.transform().SetPosition(at);
    WorldText& label = object.AddComponent<WorldText>();
    label.text = text;
    label.color = color;
    return label;
  }
};

// A bounded label keeps its height on screen whatever its distance; a plain one shrinks.
TEST_F(WorldLabelTest, ABoundedLabelKeepsItsSizeOnScreen) {
  WorldText& label = MakeLabel("H", {0, 0, 4}, kOrange);
  const auto heightAt = [&](float z) {
    label.transform().SetPosition({0, 0, z});
    return InkOf(Frames(1), kOrange).height;
  };
  const float plainNear = heightAt(4), plainFar = heightAt(40);
  EXPECT_LT(plainFar, plainNear * 0.3f) << "a plain label shrinks with distance";
  label.minScreenHeight = label.maxScreenHeight = 0.05f;  // a 48-pixel line
  const float near = heightAt(4), far = heightAt(40);
  EXPECT_GT(near, 20.0f);
  EXPECT_LT(near, 48.0f);
  EXPECT_NEAR(far, near, 2.0f);
  // Only the bound that is crossed holds it: a high floor lifts the far one alone.
  label.maxScreenHeight = 0.0f;
  label.minScreenHeight = 0.06f;
  EXPECT_NEAR(heightAt(4), plainNear, 2.0f);
  EXPECT_GT(heightAt(40), plainFar + 4.0f);
}

TEST_F(WorldLabelTest, ALabelFadesOutNearTheCamera) {
  WorldText& label = MakeLabel("H", {0, 0, 20}, kOrange);
  label.fadeDistance = 10.0f;
  label.hideDistance = 5.0f;
  label.minScreenHeight = label.maxScreenHeight = 0.05f;
  struct Case {
    float z;
    bool solid, any;
  };
  for (const Case c : {Case{20, true, true}, Case{7.5f, false, true}, Case{4, false, false}}) {
    SCOPED_TRACE(c.z);
    label.transform().SetPosition({0, 0, c.z});
    const PixelImage picture = Frames(1);
    EXPECT_EQ(InkOf(picture, kOrange).height > 0, c.solid);
    const Color sky = SkyAt(270, 480);
    const int touched = CountPixels(picture, {200, 420, 140, 120}, [&](Color p) {
      return std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 0.1f;
    });
    EXPECT_EQ(touched > 10, c.any);
  }
}

// Two labels that keep clear over the same spot: the nearer one is drawn, whichever it is.
// Labels that do not keep clear are both drawn.
TEST_F(WorldLabelTest, TheNearerOfTwoOverlappingLabelsWins) {
  WorldText& orange = MakeLabel("OO", {0, 0, 10}, kOrange);
  WorldText& blue = MakeLabel("OOOOOO", {0, 0, 20}, kBlue);  // wider: its ends show past orange
  for (WorldText* label : {&orange, &blue})
    label->minScreenHeight = label->maxScreenHeight = 0.05f;
  const auto shows = [&](Color c) { return InkOf(Frames(1), c).height > 0; };
  EXPECT_TRUE(shows(kOrange) && shows(kBlue)) << "neither keeps clear";
  orange.keepClear = blue.keepClear = true;
  EXPECT_TRUE(shows(kOrange));
  EXPECT_FALSE(shows(kBlue));
  orange.transform().SetPosition({0, 0, 30});
  EXPECT_TRUE(shows(kBlue));
  EXPECT_FALSE(shows(kOrange));
  // Apart on the screen, both are drawn.
  orange.transform().SetPosition({0, 6, 30});
  EXPECT_TRUE(shows(kOrange) && shows(kBlue));
}

// A label that keeps clear leaves out the screen canvas's elements, even a see-through one; the
// canvas's invisible parts do not count.
TEST_F(WorldLabelTest, ALabelThatKeepsClearNeverDrawsUnderTheScreenCanvas) {
  canvas->SetActive(true);
  canvas->transform().GetChild(0)->gameObject().SetActive(false);  // the black backdrop
  MakeImage("Bar", {0, 960, 1080, 960}, Color{1, 1, 1, 0.25f});    // the picture's top half
  MakeImage("Clear", {0, 0, 1080, 960}, Color::clear);             // the bottom half
  WorldText& top = MakeLabel("H", {0, 1.5f, 10}, kOrange);
  WorldText& bottom = MakeLabel("H", {0, -1.5f, 10}, kBlue);
  for (WorldText* label : {&top, &bottom})
    label->minScreenHeight = label->maxScreenHeight = 0.05f;
  const auto shows = [&](Color c, float tolerance) {
    const PixelImage picture = Frames(1);
    const Vector2 at = ScreenOf(c == kOrange ? Vector3{0, 1.5f, 10} : Vector3{0, -1.5f, 10});
    return CountPixels(picture, {at.x - 20, at.y - 20, 40, 40},
                       [&](Color p) { return ColorNear(p, c, tolerance); }) > 10;
  };
  // Under the see-through bar the orange shows lightened.
  EXPECT_TRUE(shows(kOrange, 0.3f)) << "a label that does not keep clear shows under the bar";
  top.keepClear = bottom.keepClear = true;
  EXPECT_FALSE(shows(kOrange, 0.3f));
  EXPECT_TRUE(shows(kBlue, 0.12f));
}

TEST_F(RenderUiTest, AnOutlineIsDrawnRoundTheLetters) {
  Text& text = MakeElement("Text", *canvas, {40, 800, 1000, 200}).AddComponent<Text>();
  text.text = "GO";
  text.fontSize = 120;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = Color::white;
  const auto orange = [](Color c) { return ColorNear(c, kOrange, 0.15f); };
  const auto white = [](Color c) { return Luma(c) > 0.9f; };
  const Rect area{20, 460, 500, 100};
  const PixelImage plain = Frames(1);
  EXPECT_EQ(CountPixels(plain, area, orange), 0);
  text.outlineColor = kOrange;
  const PixelImage outlined = Frames(1);
  EXPECT_GT(CountPixels(outlined, area, orange), 100);
  EXPECT_NEAR(CountPixels(outlined, area, white), CountPixels(plain, area, white),
              CountPixels(plain, area, white) * 0.1f)
      << "the letters themselves keep their colour";
}

// A single-line text shows its line breaks as spaces: one row of letters, as wide as both lines.
TEST_F(RenderUiTest, ASingleLineTextFoldsItsBreaks) {
  Text& text = MakeElement("Text", *canvas, {40, 600, 1000, 600}).AddComponent<Text>();
  text.text = "level \n done";
  text.fontSize = 90;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = Color::white;
  const Rect broken = InkOf(Frames(1), Color::white);
  text.singleLine = true;
  const Rect folded = InkOf(Frames(1), Color::white);
  EXPECT_GT(broken.height, 80.0f) << "two lines";
  EXPECT_LT(folded.height, broken.height * 0.6f) << "one line";
  EXPECT_GT(folded.width, broken.width * 1.5f);
}

// Ads are drawn over the game's UI: a banner covers its strip at the bottom and nothing else; a
// full-screen ad covers everything until it is closed.
TEST_F(RenderUiTest, AdsCoverTheGamesUiWhereTheyStand) {
  MakeImage("Panel", {0, 0, 1080, 1920}, kOrange);
  LocalAdNetwork& ads = session->runtime().ads();
  const AdOverlayLayout layout(ads.screenSize());
  const auto orangeIn = [](const PixelImage& picture, const Rect& r) {
    return CountPixels(picture, r, [](Color c) { return Near(c, kOrange, 0.1f); });
  };
  const Rect whole{0, 0, 540, 960};

  ads.settings().preview = AdPreview::Banner;
  PixelImage picture = Frames(2);
  const Rect banner = layout.View(AdFormat::Banner, AdViewPosition::BottomCenter);
  EXPECT_EQ(orangeIn(picture, banner), 0);
  EXPECT_GT(orangeIn(picture, Rect{0, 0, 540, banner.y - 2}), 540 * 700);

  ads.settings().preview = AdPreview::Interstitial;
  picture = Frames(2);
  EXPECT_EQ(orangeIn(picture, whole), 0);
  Frames(static_cast<int>(ads.settings().interstitialCloseDelaySeconds * 60) + 5);
  ASSERT_TRUE(ads.CloseFullScreen());
  picture = Frames(1);
  EXPECT_GT(orangeIn(picture, whole), 540 * 700);
}

}  // namespace
}  // namespace engine::testing
