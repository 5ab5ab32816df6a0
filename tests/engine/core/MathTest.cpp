#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace engine {

// Readable failure messages for gtest.
void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

namespace {

constexpr float kTol = 1e-5f;
// Angles read back from float quaternions carry a few millionths of a degree of rounding, more
// close to a pitch of 90 where the yaw is poorly conditioned.
constexpr float kAngleTol = 1e-3f;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = kTol) {
  if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
      std::fabs(actual.z - expected.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual)
                                       << ", expected " << ::testing::PrintToString(expected);
}

// Two quaternions are the same rotation when they move all three basis vectors alike; this
// does not lean on Quaternion::Angle, which is under test itself.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float tol = 1e-4f) {
  for (Vector3 axis : {Vector3::right, Vector3::up, Vector3::forward}) {
    if (!Near(a * axis, b * axis, tol)) {
      return ::testing::AssertionFailure()
             << ::testing::PrintToString(a) << " and " << ::testing::PrintToString(b)
             << " differ on axis " << ::testing::PrintToString(axis) << ": "
             << ::testing::PrintToString(a * axis) << " vs " << ::testing::PrintToString(b * axis);
    }
  }
  return ::testing::AssertionSuccess();
}

float UnitLength(Quaternion q) { return std::sqrt(Quaternion::Dot(q, q)); }

TEST(MathfTest, ScalarHelpersMatchHandComputedValues) {
  struct Case {
    const char* what;
    float actual;
    float expected;
  };
  const Case cases[] = {
      {"Clamp above", Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f},
      {"Clamp below", Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f},
      {"Clamp inside", Mathf::Clamp(2.0f, 0.0f, 3.0f), 2.0f},
      {"Clamp int", static_cast<float>(Mathf::Clamp(7, 0, 5)), 5.0f},
      {"Clamp01", Mathf::Clamp01(1.5f), 1.0f},
      {"Lerp past end", Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f},
      {"Lerp before start", Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f},
      {"Lerp inside", Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f},
      {"LerpUnclamped", Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f},
      {"InverseLerp a == b", Mathf::InverseLerp(5.0f, 5.0f, 7.0f), 0.0f},
      {"InverseLerp middle", Mathf::InverseLerp(0.0f, 10.0f, 5.0f), 0.5f},
      {"InverseLerp clamped", Mathf::InverseLerp(0.0f, 10.0f, 20.0f), 1.0f},
      {"InverseLerp reversed", Mathf::InverseLerp(10.0f, 0.0f, 2.5f), 0.75f},
      {"Repeat negative", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
      {"Repeat negative fraction", Mathf::Repeat(-7.5f, 5.0f), 2.5f},
      {"Repeat past length", Mathf::Repeat(7.0f, 3.0f), 1.0f},
      {"Repeat at length", Mathf::Repeat(3.0f, 3.0f), 0.0f},
      {"Repeat at minus length", Mathf::Repeat(-3.0f, 3.0f), 0.0f},
      {"Repeat zero length", Mathf::Repeat(4.0f, 0.0f), 0.0f},
      {"PingPong rising", Mathf::PingPong(0.5f, 1.0f), 0.5f},
      {"PingPong falling", Mathf::PingPong(1.5f, 1.0f), 0.5f},
      {"PingPong back at 0", Mathf::PingPong(2.0f, 1.0f), 0.0f},
      {"PingPong negative", Mathf::PingPong(-0.25f, 1.0f), 0.25f},
      {"PingPong length 2", Mathf::PingPong(3.0f, 2.0f), 1.0f},
      {"DeltaAngle across 0 down", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
      {"DeltaAngle across 0 up", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
      {"DeltaAngle half turn", Mathf::DeltaAngle(0.0f, 180.0f), 180.0f},
      {"DeltaAngle minus half turn", Mathf::DeltaAngle(0.0f, -180.0f), 180.0f},
      {"DeltaAngle just past half", Mathf::DeltaAngle(0.0f, 190.0f), -170.0f},
      {"DeltaAngle several turns", Mathf::DeltaAngle(720.0f, 10.0f), 10.0f},
      {"DeltaAngle 540", Mathf::DeltaAngle(0.0f, 540.0f), 180.0f},
      {"LerpAngle across 360", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
      {"LerpAngle across 0", Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f},
      {"LerpAngle clamped", Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f},
      {"MoveTowards step", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
      {"MoveTowards step down", Mathf::MoveTowards(10.0f, 0.0f, 3.0f), 7.0f},
      {"MoveTowards arrives", Mathf::MoveTowards(0.0f, 10.0f, 20.0f), 10.0f},
      {"MoveTowards negative delta", Mathf::MoveTowards(0.0f, 10.0f, -3.0f), 0.0f},
      {"MoveTowardsAngle across 360", Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
      {"MoveTowardsAngle across 0", Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f},
      {"MoveTowardsAngle arrives", Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f},
      {"Sign zero", Mathf::Sign(0.0f), 1.0f},
      {"Sign negative zero", Mathf::Sign(-0.0f), 1.0f},
      {"Sign negative", Mathf::Sign(-2.0f), -1.0f},
      {"SmoothStep middle", Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f},
      {"SmoothStep quarter", Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f},
      {"SmoothStep clamped", Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.actual, c.expected, kTol) << c.what;
  }
  // Just below zero the float sum rounds up to the length itself, which is outside the range.
  const float wrapped = Mathf::Repeat(-1e-6f, 360.0f);
  EXPECT_GE(wrapped, 0.0f);
  EXPECT_LT(wrapped, 360.0f);
}

TEST(MathfTest, ApproximatelyIsRelativeWithAnAbsoluteFloor) {
  struct Case {
    float a, b;
    bool expected;
  };
  const Case cases[] = {
      {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.001f, false},     {0.0f, 1e-7f, true},
      {0.0f, 1e-4f, false},       {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 10.0f, false},
      {-3.0f, 3.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(Vector3Test, AxesFollowTheLeftHandedConvention) {
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::up), Vector3::left);
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_EQ(-Vector3::up, Vector3::down);
  EXPECT_EQ(-Vector3::forward, Vector3::back);
}

TEST(Vector3Test, HelpersMatchHandComputedValues) {
  const Vector3 v{3.0f, 4.0f, 0.0f};
  struct Case {
    const char* what;
    Vector3 actual;
    Vector3 expected;
  };
  const Case cases[] = {
      {"Lerp past end", Vector3::Lerp(Vector3::zero, {10, 20, 30}, 1.5f), {10, 20, 30}},
      {"Lerp before start", Vector3::Lerp({1, 2, 3}, {10, 20, 30}, -0.5f), {1, 2, 3}},
      {"Lerp inside", Vector3::Lerp({1, 2, 3}, {3, 6, 7}, 0.5f), {2, 4, 5}},
      {"LerpUnclamped", Vector3::LerpUnclamped(Vector3::zero, {10, 0, 0}, 1.5f), {15, 0, 0}},
      // A quarter turn halved: 45 degrees, with the length half-way from 2 to 4.
      {"Slerp turns and scales",
       Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f),
       {3 * 0.70710678f, 0, 3 * 0.70710678f}},
      {"Slerp past end", Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 2.0f), {0, 0, 4}},
      {"Slerp same direction", Vector3::Slerp({1, 0, 0}, {3, 0, 0}, 0.25f), {1.5f, 0, 0}},
      {"Slerp from zero", Vector3::Slerp(Vector3::zero, {0, 4, 0}, 0.25f), {0, 1, 0}},
      // Opposite directions turn through a perpendicular: half-way is a right angle off both.
      {"Slerp opposite", Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f), {0, 0, 1}},
      {"normalized", Vector3{3, 0, 4}.normalized(), {0.6f, 0, 0.8f}},
      {"normalized zero", Vector3::zero.normalized(), Vector3::zero},
      {"normalized tiny", Vector3{1e-7f, 0, 0}.normalized(), Vector3::zero},
      {"Normalize", Vector3::Normalize({0, -2, 0}), Vector3::down},
      {"Project", Vector3::Project(v, {0, 2, 0}), {0, 4, 0}},
      {"Project on zero", Vector3::Project(v, Vector3::zero), Vector3::zero},
      {"ProjectOnPlane", Vector3::ProjectOnPlane(v, Vector3::up), {3, 0, 0}},
      {"ClampMagnitude long", Vector3::ClampMagnitude({3, 0, 4}, 2.5f), {1.5f, 0, 2}},
      {"ClampMagnitude short", Vector3::ClampMagnitude({1, 0, 0}, 2.0f), {1, 0, 0}},
      {"ClampMagnitude negative", Vector3::ClampMagnitude({1, 0, 0}, -2.0f), Vector3::zero},
      {"MoveTowards step", Vector3::MoveTowards(Vector3::zero, {3, 0, 4}, 2.0f), {1.2f, 0, 1.6f}},
      {"MoveTowards negative", Vector3::MoveTowards({1, 1, 1}, {3, 0, 4}, -2.0f), {1, 1, 1}},
      {"Scale", Vector3::Scale({1, 2, 3}, {4, -5, 6}), {4, -10, 18}},
      {"Min", Vector3::Min({1, 5, -3}, {2, 4, -4}), {1, 4, -4}},
      {"Max", Vector3::Max({1, 5, -3}, {2, 4, -4}), {2, 5, -3}},
      {"scalar on the left", 2.0f * Vector3{1, 2, 3}, {2, 4, 6}},
      {"divide", Vector3{2, 4, 6} / 2.0f, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(c.actual, c.expected)) << c.what;
  }

  // Arriving must be exact, or followers never settle on their target.
  const Vector3 target{3, 0, 4};
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, target, 10.0f), target);
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);

  Vector3 w{1, 2, 3};
  w[1] = 7.0f;
  EXPECT_EQ(w[0], 1.0f);
  EXPECT_EQ(w[1], 7.0f);
  EXPECT_EQ(w[2], 3.0f);
  w += Vector3{1, 1, 1};
  w -= Vector3{0, 2, 0};
  w *= 2.0f;
  w /= 4.0f;
  EXPECT_TRUE(Near(w, {1.0f, 3.0f, 2.0f}));
}

TEST(Vector3Test, AnglesAreUnsignedOrSignedByTheAxis) {
  struct Case {
    Vector3 from, to, axis;
    float angle, signedAngle;
  };
  const Case cases[] = {
      {Vector3::forward, Vector3::right, Vector3::up, 90.0f, 90.0f},
      {Vector3::forward, Vector3::left, Vector3::up, 90.0f, -90.0f},
      {Vector3::forward, Vector3::right, Vector3::down, 90.0f, -90.0f},
      {Vector3::forward, Vector3::down, Vector3::right, 90.0f, 90.0f},
      {{0, 0, 2}, {0, 3, 3}, Vector3::right, 45.0f, -45.0f},
      {Vector3::forward, Vector3::back, Vector3::up, 180.0f, 180.0f},
      {Vector3::zero, Vector3::forward, Vector3::up, 0.0f, 0.0f},
      // Tiny angles must not collapse to 0 (an acos of the dot would).
      {{1, 0, 0}, {1, 1e-4f, 0}, Vector3::forward, 0.0057295776f, 0.0057295776f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-4f);
  }
}

TEST(Vector2Test, BasicsMatchHandComputedValues) {
  EXPECT_EQ((Vector2{3, 4}).normalized(), (Vector2{0.6f, 0.8f}));
  EXPECT_EQ(Vector2::zero.normalized(), Vector2::zero);
  EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
  EXPECT_FLOAT_EQ(Vector2::Dot({1, 2}, {3, -4}), -5.0f);
  EXPECT_EQ(Vector2::Lerp(Vector2::zero, Vector2::one, 2.0f), Vector2::one);
  EXPECT_EQ(-(Vector2{1, -2}) * 2.0f, (Vector2{-2, 4}));
}

TEST(ColorTest, LerpClampsAndCoversAlpha) {
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(Color::Lerp(Color::clear, Color::red, 0.5f), (Color{0.5f, 0, 0, 0.5f}));
  EXPECT_EQ(Color::Lerp(Color::red, Color::blue, 3.0f), Color::blue);
  EXPECT_EQ(Color::Lerp(Color::red, Color::blue, -1.0f), Color::red);
  EXPECT_EQ(Color::red * 0.5f + Color::green * 0.5f, (Color{0.5f, 0.5f, 0, 1.0f}));
}

TEST(QuaternionTest, AngleAxisTurnsTheBasisTheGamesWay) {
  struct Case {
    Vector3 axis;
    float degrees;
    Vector3 input, expected;
  };
  const Case cases[] = {
      {Vector3::up, 90, Vector3::forward, Vector3::right},
      {Vector3::up, 90, Vector3::right, Vector3::back},
      {Vector3::up, -90, Vector3::forward, Vector3::left},
      {Vector3::up, 180, Vector3::forward, Vector3::back},
      {Vector3::up, 360, Vector3::forward, Vector3::forward},
      {Vector3::right, 90, Vector3::forward, Vector3::down},
      {Vector3::right, 90, Vector3::up, Vector3::forward},
      {Vector3::right, -90, Vector3::forward, Vector3::up},
      {Vector3::forward, 90, Vector3::right, Vector3::up},
      {Vector3::forward, 90, Vector3::up, Vector3::left},
      {Vector3::up, 45, Vector3::forward, {0.70710678f, 0, 0.70710678f}},
      // The axis is normalised inside; a zero axis means no rotation.
      {{0, 5, 0}, 90, Vector3::forward, Vector3::right},
      {Vector3::zero, 90, Vector3::forward, Vector3::forward},
      // A third of a turn about the diagonal cycles the axes.
      {{1, 1, 1}, 120, Vector3::right, Vector3::up},
      {{1, 1, 1}, 120, Vector3::up, Vector3::forward},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::AngleAxis(c.degrees, c.axis);
    EXPECT_TRUE(Near(q * c.input, c.expected))
        << c.degrees << " about " << ::testing::PrintToString(c.axis);
    EXPECT_NEAR(UnitLength(q), 1.0f, kTol);
  }
}

TEST(QuaternionTest, EulerAppliesRollThenPitchThenYawAboutWorldAxes) {
  struct Case {
    Vector3 euler, input, expected;
  };
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward, Vector3::right},
      {{90, 0, 0}, Vector3::forward, Vector3::down},
      {{-90, 0, 0}, Vector3::forward, Vector3::up},
      {{0, 0, 90}, Vector3::right, Vector3::up},
      {{0, 180, 0}, Vector3::right, Vector3::left},
      {{45, 0, 0}, Vector3::forward, {0, -0.70710678f, 0.70710678f}},
      // Pitch 90 turns forward down, and yaw about world up leaves down alone.
      {{90, 90, 0}, Vector3::forward, Vector3::down},
      // Pitch takes up to forward, then yaw takes forward to right (yaw first would give forward).
      {{90, 90, 0}, Vector3::up, Vector3::right},
      {{90, 90, 0}, Vector3::right, Vector3::back},
      // Roll takes right to up, which yaw leaves alone (yaw first would give back).
      {{0, 90, 90}, Vector3::right, Vector3::up},
      {{0, 90, 90}, Vector3::up, Vector3::forward},
      {{0, 90, 90}, Vector3::forward, Vector3::right},
      // Roll takes right to up, then pitch takes up to forward (pitch first would give up).
      {{90, 0, 90}, Vector3::right, Vector3::forward},
      {{90, 0, 90}, Vector3::up, Vector3::left},
      // Pitch 30 then yaw 60: (sin y cos x, -sin x, cos y cos x).
      {{30, 60, 0}, Vector3::forward, {0.75f, -0.5f, 0.4330127f}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected))
        << "Euler" << ::testing::PrintToString(c.euler) << " * "
        << ::testing::PrintToString(c.input);
  }
  // The documented composition, as a whole rotation.
  const Quaternion composed = Quaternion::AngleAxis(60, Vector3::up) *
                              Quaternion::AngleAxis(30, Vector3::right) *
                              Quaternion::AngleAxis(20, Vector3::forward);
  EXPECT_TRUE(SameRotation(Quaternion::Euler(30, 60, 20), composed));
}

TEST(QuaternionTest, EulerAnglesReadBackNormalisedIntoZeroTo360) {
  struct Case {
    Vector3 input, expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{370, 400, 725}, {10, 40, 5}},
      {{-45, 90, 0}, {315, 90, 0}},
      {{0, -180, 0}, {0, 180, 0}},
      {{89, 10, 20}, {89, 10, 20}},
      {{-89, 200, 300}, {271, 200, 300}},
      // Pitch past 90 reads back as the equivalent pitch inside [-90, 90], yaw and roll flipped.
      {{120, 0, 0}, {60, 180, 180}},
      // Straight down or up, yaw and roll share an axis: the roll is folded into the yaw
      // (pitch +90 turns by yaw - roll, pitch -90 by yaw + roll).
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
      // A hair below zero must not come back as 360.
      {{-1e-6f, 0, -1e-6f}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Euler" + ::testing::PrintToString(c.input));
    const Quaternion q = Quaternion::Euler(c.input);
    const Vector3 e = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
      EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.expected[i]), 0.0f, kAngleTol)
          << "component " << i << " read back as " << e[i];
    }
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
  }

  // One rounding step away from straight down (as products of float rotations leave it) still
  // reads as pitch 90 and a clean yaw, not as a yaw picked out of rounding noise.
  Quaternion nudged = Quaternion::Euler(90, 30, 0);
  nudged.x = std::nextafter(nudged.x, 1.0f);
  const Vector3 e = nudged.eulerAngles();
  EXPECT_NEAR(Mathf::DeltaAngle(e.x, 90), 0.0f, kAngleTol);
  EXPECT_NEAR(Mathf::DeltaAngle(e.y, 30), 0.0f, kAngleTol);
  EXPECT_NEAR(Mathf::DeltaAngle(e.z, 0), 0.0f, kAngleTol);
}

TEST(QuaternionTest, EulerAnglesRoundTripOverAGrid) {
  // Every rotation reads back as angles that rebuild it; away from the poles the angles are the
  // ones it was built from. Pitches close to 90 are where a careless read-back falls apart.
  const std::vector<float> pitches = {-180, -135, -89.999f, -60,      -1, 0,   0.5f,
                                      45,   89,   89.99f,   89.9999f, 90, 135, 270};
  for (float x : pitches) {
    for (float y = -180; y <= 360; y += 45) {
      for (float z = -90; z <= 270; z += 60) {
        SCOPED_TRACE(::testing::PrintToString(Vector3{x, y, z}));
        const Quaternion q = Quaternion::Euler(x, y, z);
        const Vector3 e = q.eulerAngles();
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
        if (std::fabs(x) <= 89.0f) {
          for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], Vector3{x, y, z}[i]), 0.0f, kAngleTol);
          }
        }
      }
    }
  }
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpInThePlane) {
  struct Case {
    Vector3 forward, up, expectedRight;
  };
  const Case cases[] = {
      {Vector3::forward, Vector3::up, Vector3::right},
      {Vector3::right, Vector3::up, Vector3::back},
      {Vector3::back, Vector3::up, Vector3::left},
      {{2, 2, 0}, Vector3::up, Vector3::back},
      {{0, -1, 1}, Vector3::up, Vector3::right},
      {{0, 0, 5}, {3, 0, 0}, Vector3::down},  // up along right: a quarter roll
      {{0, 0, 1}, {1, 1, 0}, {0.70710678f, -0.70710678f, 0}},
      // Forward parallel to up: world up is tried next, and straight up or down stays a pure
      // pitch with right on +x.
      {Vector3::right, {4, 0, 0}, Vector3::back},
      {Vector3::up, Vector3::up, Vector3::right},
      {Vector3::down, Vector3::up, Vector3::right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.forward) + " up " + ::testing::PrintToString(c.up));
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_NEAR(UnitLength(q), 1.0f, kTol);
    EXPECT_TRUE(Near(q * Vector3::forward, c.forward.normalized()));
    EXPECT_TRUE(Near(q * Vector3::right, c.expectedRight));
    const Vector3 newUp = q * Vector3::up;
    EXPECT_NEAR(Vector3::Dot(newUp, q * Vector3::forward), 0.0f, kTol);
    // In the plane of up and forward, on up's side of it (when they span a plane).
    const Vector3 planeNormal = Vector3::Cross(c.up, c.forward);
    if (planeNormal.sqrMagnitude() > 1e-6f) {
      EXPECT_NEAR(Vector3::Dot(newUp, planeNormal.normalized()), 0.0f, kTol);
      EXPECT_GT(Vector3::Dot(newUp, c.up), 0.0f);
    }
  }
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity());
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));
}

TEST(QuaternionTest, FromToRotationTakesTheShortestWay) {
  struct Case {
    Vector3 from, to;
    float angle;
  };
  const Case cases[] = {
      {Vector3::forward, Vector3::right, 90}, {{2, 0, 0}, {0, 3, 0}, 90},
      {Vector3::up, {0, 1, 1}, 45},           {Vector3::forward, Vector3::back, 180},
      {Vector3::up, Vector3::down, 180},      {Vector3::up, {0, 7, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_NEAR(UnitLength(q), 1.0f, kTol);
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), c.angle, kAngleTol);
  }
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity());
}

TEST(QuaternionTest, AngleIsTheShortestTurnBetweenRotations) {
  const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::up);
  const Quaternion negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
  struct Case {
    Quaternion a, b;
    float angle;
  };
  const Case cases[] = {
      {Quaternion::identity(), yaw90, 90},
      {yaw90, Quaternion::identity(), 90},
      {Quaternion::identity(), Quaternion::AngleAxis(270, Vector3::up), 90},
      {Quaternion::AngleAxis(30, Vector3::right), Quaternion::AngleAxis(-30, Vector3::right), 60},
      {Quaternion::identity(), Quaternion::AngleAxis(180, Vector3::forward), 180},
      {Quaternion::Euler(0, 90, 0), Quaternion::Euler(90, 90, 0), 90},
      {yaw90, negated, 0},  // the same rotation
      {yaw90, yaw90, 0},
      // Tiny turns must not round to 0 (an acos of a float dot would).
      {Quaternion::identity(), Quaternion::AngleAxis(0.01f, Vector3::up), 0.01f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.angle, 1e-4f)
        << ::testing::PrintToString(c.a) << " vs " << ::testing::PrintToString(c.b);
  }
}

TEST(QuaternionTest, SlerpAndLerpInterpolateTheShortWayAndClamp) {
  const Quaternion a = Quaternion::identity();
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::up);
  const Quaternion bNegated{-b.x, -b.y, -b.z, -b.w};
  const Quaternion wide = Quaternion::AngleAxis(160, Vector3::up);
  struct Case {
    const char* what;
    Quaternion actual;
    Quaternion expected;
  };
  const Case cases[] = {
      {"Slerp midpoint", Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up)},
      {"Slerp clamps above", Quaternion::Slerp(a, b, 2.0f), b},
      {"Slerp clamps below", Quaternion::Slerp(a, b, -1.0f), a},
      {"SlerpUnclamped extrapolates", Quaternion::SlerpUnclamped(a, b, 1.5f),
       Quaternion::AngleAxis(135, Vector3::up)},
      {"Slerp short way", Quaternion::Slerp(a, bNegated, 0.5f),
       Quaternion::AngleAxis(45, Vector3::up)},
      // Constant angular speed: a quarter of the way is a quarter of the angle.
      {"Slerp quarter of a wide turn", Quaternion::Slerp(a, wide, 0.25f),
       Quaternion::AngleAxis(40, Vector3::up)},
      {"Lerp midpoint", Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up)},
      {"Lerp clamps above", Quaternion::Lerp(a, b, 5.0f), b},
      {"Lerp clamps below", Quaternion::Lerp(a, b, -5.0f), a},
      {"Lerp short way", Quaternion::Lerp(a, bNegated, 0.5f),
       Quaternion::AngleAxis(45, Vector3::up)},
      // Normalised straight-line blend: 2 * atan2(0.25 sin 80, 0.75 + 0.25 cos 80) = 34.479 deg.
      {"Lerp quarter of a wide turn", Quaternion::Lerp(a, wide, 0.25f),
       Quaternion::AngleAxis(34.479047f, Vector3::up)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameRotation(c.actual, c.expected)) << c.what;
    EXPECT_NEAR(UnitLength(c.actual), 1.0f, kTol) << c.what;
  }
}

TEST(QuaternionTest, RotateTowardsStepsAndStopsExactlyAtTheTarget) {
  const Quaternion from = Quaternion::identity();
  const Quaternion to = Quaternion::AngleAxis(90, Vector3::up);

  const Quaternion step = Quaternion::RotateTowards(from, to, 30);
  EXPECT_TRUE(SameRotation(step, Quaternion::AngleAxis(30, Vector3::up)));

  EXPECT_EQ(Quaternion::RotateTowards(from, to, 90), to);
  EXPECT_EQ(Quaternion::RotateTowards(from, to, 1000), to);  // never overshoots
  EXPECT_EQ(Quaternion::RotateTowards(from, to, 0), from);
  // A negative step is treated as no step: nothing ever turns away from its target.
  EXPECT_EQ(Quaternion::RotateTowards(from, to, -30), from);

  // Stepping frame by frame arrives in ceil(90 / 25) = 4 steps and then stays put.
  Quaternion current = from;
  for (int frame = 1; frame <= 6; ++frame) {
    current = Quaternion::RotateTowards(current, to, 25);
    const float expectedLeft = frame < 4 ? 90.0f - 25.0f * frame : 0.0f;
    EXPECT_NEAR(Quaternion::Angle(current, to), expectedLeft, kAngleTol) << "frame " << frame;
  }
  EXPECT_EQ(current, to);
}

TEST(QuaternionTest, ProductAppliesTheRightOperandFirst) {
  const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up);
  const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right);
  // Pitch first: forward -> down, yaw leaves it. Yaw first: forward -> right, pitch leaves it.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(yaw) * yaw, Quaternion::identity()));
  EXPECT_TRUE(Near(Quaternion::Inverse(yaw) * Vector3::right, Vector3::forward));
  EXPECT_EQ(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::identity());
  EXPECT_EQ((Quaternion{0, 0, 0, 0}).normalized(), Quaternion::identity());
  EXPECT_TRUE(SameRotation((Quaternion{0, 2, 0, 2}).normalized(), Quaternion::Euler(0, 90, 0)));
}

}  // namespace
}  // namespace engine
