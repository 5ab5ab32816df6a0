/*
 * Runs UI tweens from a shared table, where each row starts a one-second tween and reads the value
 * it drives as four floats. One test walks the table to check the middle and the end, another
 * destroys the target on the way. The last follows a fill under an ease that overshoots.
 */
#include "engine/ui/UiTweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/scene/World.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr float kDt = 0.05f;

// One UI element carrying every tweened kind of value.
struct Element {
  World world;
  // Members are initialised in the order they are declared, so the world must stay first and each
  // object must precede its components.
  GameObject& object = world.CreateObject("Element");
  RectTransform& rect = object.AddComponent<RectTransform>();
  Image& image = object.AddComponent<Image>();
  CanvasGroup& group = object.AddComponent<CanvasGroup>();
  GameObject& label = world.CreateObject("Label", &object.transform());
  Text& text = label.AddComponent<Text>();

  Element() {
    image.color = Color{0.2f, 0.4f, 0.6f, 1.0f};
    image.fillAmount = 0.0f;
    text.color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    rect.anchoredPosition = Vector2{10.0f, -40.0f};
  }
  // Rounds the frame count, since a quotient just below a whole number would lose a frame in the
  // cast.
  void RunFor(float seconds) { world.RunFrames(static_cast<int>(std::lround(seconds / kDt)), kDt); }
};

// Four numbers per case, so one table covers colours, alphas, positions and fills.
struct Reading {
  // Places a value does not use hold zero on both sides, so they compare equal.
  float v[4];
};

struct UiTweenCase {
  const char* name;
  // Returns the tween so that a test can still set its ease or completion callback.
  std::function<Tween(Element&)> start;  // a 1 s tween
  std::function<Reading(Element&)> read;
  // Midway between the start set in Element and the end: x from 10 to -90 reads -40.
  Reading half;  // after 0.5 s, linear
  Reading end;
};

Reading Of(Color c) { return {{c.r, c.g, c.b, c.a}}; }
Reading Of(Vector2 p) { return {{p.x, p.y, 0.0f, 0.0f}}; }
Reading Of(float x) { return {{x, 0.0f, 0.0f, 0.0f}}; }

const UiTweenCase kCases[] = {
    {"ImageColor",
     [](Element& e) {
       return ColorTo(e.image, Color{1.0f, 0.0f, 0.2f, 0.0f}, 1.0f);
     },
     [](Element& e) { return Of(e.image.color); },
     {{0.6f, 0.2f, 0.4f, 0.5f}},
     {{1.0f, 0.0f, 0.2f, 0.0f}}},
    // Only the alpha moves; the tint stays.
    {"ImageAlpha",
     [](Element& e) { return FadeTo(e.image, 0.5f, 1.0f); },
     [](Element& e) { return Of(e.image.color); },
     {{0.2f, 0.4f, 0.6f, 0.75f}},
     {{0.2f, 0.4f, 0.6f, 0.5f}}},
    {"TextAlpha",
     [](Element& e) { return FadeTo(e.text, 0.0f, 1.0f); },
     [](Element& e) { return Of(e.text.color); },
     {{1.0f, 1.0f, 1.0f, 0.5f}},
     {{1.0f, 1.0f, 1.0f, 0.0f}}},
    {"GroupAlpha",
     [](Element& e) { return FadeTo(e.group, 0.2f, 1.0f); },
     [](Element& e) { return Of(e.group.alpha); },
     {{0.6f, 0.0f, 0.0f, 0.0f}},
     {{0.2f, 0.0f, 0.0f, 0.0f}}},
    {"AnchorPos",
     [](Element& e) {
       return AnchorPosTo(e.rect, Vector2{-90.0f, 60.0f}, 1.0f);
     },
     [](Element& e) { return Of(e.rect.anchoredPosition); },
     {{-40.0f, 10.0f, 0.0f, 0.0f}},
     {{-90.0f, 60.0f, 0.0f, 0.0f}}},
    // y is left where it stands.
    {"AnchorPosX",
     [](Element& e) { return AnchorPosXTo(e.rect, 110.0f, 1.0f); },
     [](Element& e) { return Of(e.rect.anchoredPosition); },
     {{60.0f, -40.0f, 0.0f, 0.0f}},
     {{110.0f, -40.0f, 0.0f, 0.0f}}},
    {"Fill",
     [](Element& e) { return FillTo(e.image, 0.8f, 1.0f); },
     [](Element& e) { return Of(e.image.fillAmount); },
     {{0.4f, 0.0f, 0.0f, 0.0f}},
     {{0.8f, 0.0f, 0.0f, 0.0f}}},
};

void ExpectReading(const Reading& actual, const Reading& expected, float tolerance,
                   const char* what) {
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(actual.v[i], expected.v[i], tolerance) << what << " component " << i;
}

TEST(UiTweensTest, DriveTheirValueFromWhereItStandsToTheExactEnd) {
  for (const UiTweenCase& c : kCases) {
    Element e;
    c.start(e).SetEase(Ease::Linear);
    e.RunFor(0.5f);
    ExpectReading(c.read(e), c.half, 1e-4f, c.name);
    // Brings the total to 1.1 s, two frames past the end, so the value must also hold there. The
    // comparison below is exact: the tween has to land on its end value, not merely near it.
    e.RunFor(0.6f);
    const Reading end = c.read(e);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(end.v[i], c.end.v[i]) << c.name << " component " << i;
  }
}

TEST(UiTweensTest, EndQuietlyWhenTheTargetIsDestroyed) {
  for (const UiTweenCase& c : kCases) {
    Element e;
    bool completed = false;
    Tween tween = c.start(e).OnComplete([&completed] { completed = true; });
    // Six of the twenty frames, so the tween is still under way when its target goes.
    e.RunFor(0.3f);
    e.world.Destroy(e.object);  // takes the label with it
    // Longer than the 0.7 s left, so a tween that had survived would have completed by now.
    e.RunFor(1.0f);
    EXPECT_FALSE(tween.IsActive()) << c.name;
    EXPECT_FALSE(completed) << c.name;
    EXPECT_EQ(Tweens(e.world).ActiveCount(), 0) << c.name;
  }
}

// OutBack runs past its end value before it settles, which would push the fill above 1. Exact
// equality checks both that the peak never exceeds 1 and that the bar does fill up.
TEST(UiTweensTest, FillStaysInsideTheBarUnderAnOvershootingEase) {
  Element e;
  FillTo(e.image, 1.0f, 1.0f).SetEase(Ease::OutBack);
  float highest = 0.0f;
  // 25 frames of 0.05 s make 1.25 s, enough to cover the whole tween.
  for (int frame = 0; frame < 25; ++frame) {
    e.world.Step(kDt);
    highest = std::max(highest, e.image.fillAmount);
  }
  EXPECT_EQ(highest, 1.0f);
}

}  // namespace
}  // namespace engine
