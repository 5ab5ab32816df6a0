/*
 * Compares the engine's Evaluate with the double-precision equations in Penner.h for each ease in
 * one table. The table drives a parameterized suite, so every check runs once per curve: values at
 * and between the quarter points, exact ends, clamping outside 0 to 1, and the name listed for the
 * enum value. A separate test measures the overshoot of the back curves without using the
 * reference equations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Penner.h"
#include "engine/tween/Ease.h"

namespace engine::testing {
namespace {

struct EaseCase {
  const char* name;
  Ease ease;
  // Default arguments are lost through a function pointer, so calls must pass all four values.
  double (*textbook)(double, double, double, double);
};

// A curve is tested only if it has a row here. The name is also used as the test's suffix, so it
// must be unique and a valid GoogleTest name.
const EaseCase kEases[] = {
    {"Linear", Ease::Linear, penner::Linear},
    {"InQuad", Ease::InQuad, penner::InQuad},
    {"OutQuad", Ease::OutQuad, penner::OutQuad},
    {"InOutQuad", Ease::InOutQuad, penner::InOutQuad},
    {"InCubic", Ease::InCubic, penner::InCubic},
    {"OutCubic", Ease::OutCubic, penner::OutCubic},
    {"InOutCubic", Ease::InOutCubic, penner::InOutCubic},
    {"InSine", Ease::InSine, penner::InSine},
    {"OutSine", Ease::OutSine, penner::OutSine},
    {"InOutSine", Ease::InOutSine, penner::InOutSine},
    {"InExpo", Ease::InExpo, penner::InExpo},
    {"OutExpo", Ease::OutExpo, penner::OutExpo},
    {"InOutExpo", Ease::InOutExpo, penner::InOutExpo},
    {"InBack", Ease::InBack, penner::InBack},
    {"OutBack", Ease::OutBack, penner::OutBack},
    {"InOutBack", Ease::InOutBack, penner::InOutBack},
    {"InElastic", Ease::InElastic, penner::InElastic},
    {"OutElastic", Ease::OutElastic, penner::OutElastic},
    {"InOutElastic", Ease::InOutElastic, penner::InOutElastic},
    {"InBounce", Ease::InBounce, penner::InBounce},
    {"OutBounce", Ease::OutBounce, penner::OutBounce},
    {"InOutBounce", Ease::InOutBounce, penner::InOutBounce},
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, MatchesTheTextbookEquationAtQuarterPoints) {
  const EaseCase c = GetParam();
  for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    // Quarter points are exact in float, so converting t adds no error and the tolerance can be
    // tight.
    EXPECT_NEAR(Evaluate(c.ease, static_cast<float>(t)), c.textbook(t, 0, 1, 1), 2e-6)
        << c.name << " at t = " << t;
  }
}

TEST_P(EaseCurve, MatchesTheTextbookEquationBetweenTheQuarterPoints) {
  // The quarter points alone miss a wrong branch boundary of the piecewise curves.
  const EaseCase c = GetParam();
  // The bounce curve, for example, changes branch at 1/2.75, about 0.364, which lies between two
  // quarter points. Most hundredths are rounded when converted to float, hence the wider
  // tolerance.
  for (int i = 1; i < 100; ++i) {
    const double t = i / 100.0;
    EXPECT_NEAR(Evaluate(c.ease, static_cast<float>(t)), c.textbook(t, 0, 1, 1), 1e-5)
        << c.name << " at t = " << t;
  }
}

TEST_P(EaseCurve, EndsAreExactAndTimeIsClamped) {
  const EaseCase c = GetParam();
  EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f) << c.name;
  EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f) << c.name;
  EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f) << c.name;
  EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f) << c.name;
}

TEST_P(EaseCurve, IsNamedForSceneFiles) {
  const EaseCase c = GetParam();
  const auto entries = EnumEntries(c.ease);
  const auto named = std::find_if(entries.begin(), entries.end(), [&](const EnumEntry& e) {
    return e.value == static_cast<int>(c.ease);
  });
  // Fatal, because the next line dereferences the iterator.
  ASSERT_NE(named, entries.end()) << c.name;
  EXPECT_STREQ(named->name, c.name);
}

INSTANTIATE_TEST_SUITE_P(Penner, EaseCurve, ::testing::ValuesIn(kEases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the constant 1.70158, the in curve is lowest near t = 0.42, at about -0.1. The out curve
// mirrors it, peaking near t = 0.58 at about 1.1.
TEST(Ease, BackCurvesOvershootByAboutTenPercent) {
  float highest = 0.0f;
  float lowest = 0.0f;
  for (int i = 0; i <= 1000; ++i) {
    highest = std::max(highest, Evaluate(Ease::OutBack, i / 1000.0f));
    lowest = std::min(lowest, Evaluate(Ease::InBack, i / 1000.0f));
  }
  EXPECT_NEAR(highest, 1.1f, 0.005f);
  EXPECT_NEAR(lowest, -0.1f, 0.005f);
}

}  // namespace
}  // namespace engine::testing
