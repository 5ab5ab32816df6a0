/*
 * Drives the tween service frame by frame through a real World and checks where the tweened values
 * stand, whether the handles still report activity and how often completion callbacks ran. Most
 * tests build a fresh TweenRig, start tweens through its service, chain settings on the returned
 * handle and then let RunFor advance whole frames. Table-driven suites cover kinds of tween,
 * loops, ways to kill, time bases and lost targets, while single tests pin down exact end values,
 * stale handles and the place of tweens within a frame. Callbacks write to counters on the test's
 * stack, so rig and counters live in the same scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "Penner.h"
#include "TweenRig.h"

namespace engine::testing {
namespace {

// Compares all four components, so one table can hold floats, vectors and colours alike.
// Components a case does not use are zero on both sides and pass trivially.
void ExpectNear(Vector4 actual, Vector4 expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
  EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
}

Vector4 V(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }

// ---- What each kind of tween drives ----------------------------------------------------------

struct PropertyCase {
  const char* name;
  // The case leaves ease and callback unset; the test chains its own onto the returned handle.
  std::function<Tween(TweenRig&)> start;  // a 1 s tween
  std::function<Vector4(TweenRig&)> read;
  // Linear easing makes this the plain midpoint between the rig's starting value and the end.
  Vector4 half;  // after 0.5 s, linear
  Vector4 end;
};

// Each entry starts from what a fresh rig gives: the box at its parent's origin, unturned and at
// scale one, and the gauge at its default values.
const PropertyCase kProperties[] = {
    // The parent stands at (10, 0, 0), turned 30 degrees: world and local values differ.
    {"Move",
     [](TweenRig& r) {
       // The box starts at its parent's world position, x = 10, so halfway to 20 is 15. A tween
       // that mixed up local and world space would miss this.
       return r.tweens.Move(r.box, {20.0f, 4.0f, 0.0f}, 1.0f);
     },
     [](TweenRig& r) { return V(r.box.position()); },
     {15.0f, 2.0f, 0.0f, 0.0f},
     {20.0f, 4.0f, 0.0f, 0.0f}},
    {"LocalMove",
     [](TweenRig& r) {
       return r.tweens.LocalMove(r.box, {2.0f, 4.0f, 6.0f}, 1.0f);
     },
     [](TweenRig& r) { return V(r.box.localPosition()); },
     {1.0f, 2.0f, 3.0f, 0.0f},
     {2.0f, 4.0f, 6.0f, 0.0f}},
    {"Rotate",
     [](TweenRig& r) {
       // The unturned box inherits 30 degrees of yaw from its parent, so halfway to 90 in world
       // space is 30 + 60 / 2 = 60.
       return r.tweens.Rotate(r.box, Vector3{0.0f, 90.0f, 0.0f}, 1.0f);
     },
     [](TweenRig& r) { return V(r.box.eulerAngles()); },
     {0.0f, 60.0f, 0.0f, 0.0f},
     {0.0f, 90.0f, 0.0f, 0.0f}},
    {"LocalRotate",
     [](TweenRig& r) {
       // In local space the same 90 degree target starts from 0, so halfway is 45 rather than the
       // 60 of the world-space case.
       return r.tweens.LocalRotate(r.box, Vector3{0.0f, 90.0f, 0.0f}, 1.0f);
     },
     [](TweenRig& r) { return V(r.box.localEulerAngles()); },
     {0.0f, 45.0f, 0.0f, 0.0f},
     {0.0f, 90.0f, 0.0f, 0.0f}},
    {"Scale",
     [](TweenRig& r) {
       // Scale starts at one, not zero: x goes (1 + 3) / 2 = 2 and y goes (1 + 2) / 2 = 1.5, while
       // z is already at its target and stays.
       return r.tweens.Scale(r.box, Vector3{3.0f, 2.0f, 1.0f}, 1.0f);
     },
     [](TweenRig& r) { return V(r.box.localScale()); },
     {2.0f, 1.5f, 1.0f, 0.0f},
     {3.0f, 2.0f, 1.0f, 0.0f}},
    {"UniformScale",
     [](TweenRig& r) { return r.tweens.Scale(r.box, 3.0f, 1.0f); },
     [](TweenRig& r) { return V(r.box.localScale()); },
     {2.0f, 2.0f, 2.0f, 0.0f},
     {3.0f, 3.0f, 3.0f, 0.0f}},
    {"Float",
     [](TweenRig& r) {
       // The accessors run in later frames, after this lambda has returned, so they capture the
       // component's address by value rather than a reference to a local.
       Gauge* g = &r.gauge;
       return r.tweens.To(
           *g, [g] { return g->value; }, [g](float v) { g->value = v; }, 8.0f, 1.0f);
     },
     [](TweenRig& r) {
       return Vector4{r.gauge.value, 0.0f, 0.0f, 0.0f};
     },
     {4.0f, 0.0f, 0.0f, 0.0f},
     {8.0f, 0.0f, 0.0f, 0.0f}},
    {"Vector2",
     [](TweenRig& r) {
       Gauge* g = &r.gauge;
       return r.tweens.To(
           *g, [g] { return g->anchored; }, [g](Vector2 v) { g->anchored = v; },
           Vector2{4.0f, -2.0f}, 1.0f);
     },
     [](TweenRig& r) {
       return Vector4{r.gauge.anchored.x, r.gauge.anchored.y, 0.0f, 0.0f};
     },
     {2.0f, -1.0f, 0.0f, 0.0f},
     {4.0f, -2.0f, 0.0f, 0.0f}},
    {"Vector3",
     [](TweenRig& r) {
       Gauge* g = &r.gauge;
       return r.tweens.To(
           *g, [g] { return g->offset; }, [g](Vector3 v) { g->offset = v; },
           Vector3{-2.0f, 6.0f, 1.0f}, 1.0f);
     },
     [](TweenRig& r) { return V(r.gauge.offset); },
     {-1.0f, 3.0f, 0.5f, 0.0f},
     {-2.0f, 6.0f, 1.0f, 0.0f}},
    {"Color",
     [](TweenRig& r) {
       // Black starts opaque, so alpha falls from 1 to 0 while red and green rise. The halfway
       // alpha of 0.5 shows that all four channels are interpolated.
       Gauge* g = &r.gauge;
       return r.tweens.To(
           *g, [g] { return g->color; }, [g](Color c) { g->color = c; },
           Color{1.0f, 0.5f, 0.0f, 0.0f}, 1.0f);
     },
     [](TweenRig& r) {
       const Color c = r.gauge.color;
       return Vector4{c.r, c.g, c.b, c.a};
     },
     {0.5f, 0.25f, 0.0f, 0.5f},
     {1.0f, 0.5f, 0.0f, 0.0f}},
};

class TweenProperty : public ::testing::TestWithParam<PropertyCase> {};

// Samples a 1 s tween at 10, 19, 20 and 40 frames. Frame 19 (0.95 s) must still be running and
// frame 20 must finish it.
TEST_P(TweenProperty, ReachesHalfwayThenItsEndAndCompletesOnce) {
  const PropertyCase& c = GetParam();
  TweenRig rig;
  int completed = 0;
  // SetEase and OnComplete hand the tween back, so the handle kept here refers to the same tween
  // that the case started.
  Tween tween = c.start(rig).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  EXPECT_FLOAT_EQ(tween.Duration(), 1.0f);

  rig.RunFor(0.5);
  ExpectNear(c.read(rig), c.half, 2e-3f, "halfway");
  rig.RunFor(0.45);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_EQ(completed, 0);

  rig.RunFor(0.05);
  ExpectNear(c.read(rig), c.end, 2e-4f, "end");
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(completed, 1);

  // Another 20 frames after the end must neither call back again nor let the value drift.
  rig.RunFor(1.0);
  EXPECT_EQ(completed, 1);
  ExpectNear(c.read(rig), c.end, 2e-4f, "after the end");
}

// The case names become test name suffixes, so googletest needs them to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Kinds, TweenProperty, ::testing::ValuesIn(kProperties),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, DefaultEaseIsOutQuad) {
  TweenRig rig;
  rig.tweens.LocalMove(rig.box, {8.0f, 0.0f, 0.0f}, 1.0f);
  rig.RunFor(0.25);
  // OutQuad is 1 - (1 - t)^2, so a quarter of the way through gives 0.4375, and 8 times that is
  // 3.5.
  EXPECT_NEAR(rig.box.localPosition().x, 8.0 * penner::OutQuad(0.25), 1e-4);
  rig.RunFor(0.25);
  // At half time the curve gives 0.75, hence 6. Writing the number out keeps this check
  // independent of the helper used above.
  EXPECT_NEAR(rig.box.localPosition().x, 6.0f, 1e-4);
}

// Compares with exact equality on purpose. Starts and targets such as 0.1 and 0.7 have no exact
// binary form, so adding a scaled difference to the start could miss the target by a rounding
// step; the last frame has to leave the target itself.
TEST(Tween, LandsExactlyOnItsTargetEvenAfterAnOvershoot) {
  TweenRig rig;
  rig.box.SetLocalPosition({0.1f, 0.3f, 0.7f});
  rig.box.SetLocalScale({0.3f, 0.3f, 0.3f});
  const Vector3 position{0.7f, 0.1f, 0.3f};
  const Vector3 scale{0.643537f, 0.643537f, 0.643537f};
  rig.tweens.LocalMove(rig.box, position, 0.4f).SetEase(Ease::OutBack);
  rig.tweens.Scale(rig.box, scale, 0.4f).SetEase(Ease::OutElastic);
  // Ten frames for tweens of eight, so the end is passed and the value must hold there.
  rig.RunFor(0.5);
  EXPECT_EQ(rig.box.localPosition(), position);
  EXPECT_EQ(rig.box.localScale(), scale);
}

TEST(Tween, RotationTurnsTheShortestWay) {
  TweenRig rig;
  // From 0 to 350 degrees of roll is 10 degrees back, not 350 forwards.
  rig.tweens.LocalRotate(rig.box, Vector3{0.0f, 0.0f, 350.0f}, 1.0f).SetEase(Ease::Linear);
  rig.RunFor(0.5);
  // Compares rotations by the angle between them, since the same roll can read as -5 or 355
  // degrees in Euler form.
  EXPECT_NEAR(Quaternion::Angle(rig.box.localRotation(), Quaternion::Euler(0.0f, 0.0f, -5.0f)),
              0.0f, 0.05f);
}

// The start value is read when the delay ends, not when the tween is made. From 4 to 10, half of
// the running second gives 4 + 6 / 2 = 7; a start captured at creation would give 5.
TEST(Tween, DelayHoldsTheTweenAndItStartsFromWhereTheTargetIsThen) {
  TweenRig rig;
  int completed = 0;
  rig.tweens.LocalMove(rig.box, {10.0f, 0.0f, 0.0f}, 1.0f)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnComplete([&] { ++completed; });
  rig.RunFor(0.25);
  EXPECT_EQ(rig.box.localPosition().x, 0.0f);
  rig.box.SetLocalPosition({4.0f, 0.0f, 0.0f});  // moved by something else during the delay
  rig.RunFor(0.25);
  EXPECT_NEAR(rig.box.localPosition().x, 4.0f, 1e-4);
  rig.RunFor(0.5);
  EXPECT_NEAR(rig.box.localPosition().x, 7.0f, 1e-4);
  // This brings the total to 1.45 s, one frame short of the 0.5 s delay plus the 1 s duration.
  rig.RunFor(0.45);
  EXPECT_EQ(completed, 0);
  rig.RunFor(0.05);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(rig.box.localPosition().x, 10.0f);
}

// ---- Loops -------------------------------------------------------------------------------------

struct LoopCase {
  const char* name;
  LoopType type;
  // Counts runs of the curve, so 2 takes two seconds in all; -1 repeats without end.
  int loops;
  // Times must rise, since the test runs on from one sample to the next, and the gaps must be
  // whole frames.
  std::vector<std::pair<double, double>> samples;  // time, expected x
  bool activeAtLastSample;
};

// 0 to 10 over 1 s with OutQuad; a yoyo loop plays the same curve backwards in time.
const LoopCase kLoops[] = {
    {"YoyoTwice",
     LoopType::Yoyo,
     2,
     {{0.5, 10 * penner::OutQuad(0.5)},
      {1.0, 10.0},
      {1.25, 10 * penner::OutQuad(0.75)},
      {1.5, 10 * penner::OutQuad(0.5)},
      {1.95, 10 * penner::OutQuad(0.05)},
      {2.0, 0.0}},
     false},
    {"RestartTwice",
     LoopType::Restart,
     2,
     {{0.5, 10 * penner::OutQuad(0.5)},
      {1.0, 10.0},
      {1.25, 10 * penner::OutQuad(0.25)},
      {2.0, 10.0}},
     false},
    {"YoyoForever",
     LoopType::Yoyo,
     -1,
     {{1.0, 10.0},
      {2.0, 0.0},
      {10.5, 10 * penner::OutQuad(0.5)},
      {11.5, 10 * penner::OutQuad(0.5)}},
     true},
};

class TweenLoops : public ::testing::TestWithParam<LoopCase> {};

// On a yoyo's way back the curve is read from its end: at 1.25 s the second loop is 0.25 in, so x
// is 10 * OutQuad(0.75) = 9.375. A restart at the same time reads OutQuad(0.25) and gives 4.375.
TEST_P(TweenLoops, FollowTheCurveEachLoop) {
  const LoopCase& c = GetParam();
  TweenRig rig;
  int completed = 0;
  Tween tween = rig.tweens.LocalMove(rig.box, {10.0f, 0.0f, 0.0f}, 1.0f)
                    .SetLoops(c.loops, c.type)
                    .OnComplete([&] { ++completed; });
  double now = 0.0;
  for (const auto& [time, x] : c.samples) {
    // RunFor takes a length of time, so only the gap since the previous sample is run.
    rig.RunFor(time - now);
    now = time;
    EXPECT_NEAR(rig.box.localPosition().x, x, 1e-3) << c.name << " at " << time << " s";
  }
  EXPECT_EQ(tween.IsActive(), c.activeAtLastSample);
  rig.RunFor(1.0);
  // Completion belongs to the whole set of loops: two loops report once, endless ones not at all,
  // even after the extra second.
  EXPECT_EQ(completed, c.activeAtLastSample ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenLoops, ::testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Killing -----------------------------------------------------------------------------------

enum class KillBy { Handle, Id, Tag, Target };

struct KillCase {
  const char* name;
  KillBy by;
  // True sends the target to its end value and runs the callback; false leaves it where it is and
  // stays silent.
  bool complete;
};

class TweenKill : public ::testing::TestWithParam<KillCase> {};

// Two equal tweens on different objects run side by side. Whichever way the first is killed at
// half time, the second must go on to its own end.
TEST_P(TweenKill, StopsOnlyTheChosenTween) {
  const KillCase& c = GetParam();
  TweenRig rig;
  Transform& other = rig.world.CreateObject("Other").transform();
  int victimDone = 0;
  int bystanderDone = 0;
  Tween victim = rig.tweens.LocalMove(rig.box, {10.0f, 0.0f, 0.0f}, 1.0f)
                     .SetEase(Ease::Linear)
                     .SetId(7)
                     .SetTag("Pulse")
                     .OnComplete([&] { ++victimDone; });
  // The id is the next number and the tag begins with the victim's tag, so a loose or prefix match
  // would wrongly take this tween too.
  Tween bystander = rig.tweens.LocalMove(other, {10.0f, 0.0f, 0.0f}, 1.0f)
                        .SetEase(Ease::Linear)
                        .SetId(8)
                        .SetTag("Pulse2")
                        .OnComplete([&] { ++bystanderDone; });
  rig.RunFor(0.5);

  // Killing through the handle yields no count here, so the value starts at 1 and is overwritten
  // only by the three service calls.
  int killed = 1;
  switch (c.by) {
    case KillBy::Handle:
      victim.Kill(c.complete);
      break;
    case KillBy::Id:
      killed = rig.tweens.KillById(7, c.complete);
      break;
    case KillBy::Tag:
      killed = rig.tweens.KillByTag("Pulse", c.complete);
      break;
    case KillBy::Target:
      killed = rig.tweens.KillTweensOf(rig.box, c.complete);
      break;
  }
  EXPECT_EQ(killed, 1);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_TRUE(bystander.IsActive());
  // Half of a linear 1 s move to 10 leaves the box at 5, unless completing the kill puts it at 10.
  const float stoppedAt = c.complete ? 10.0f : 5.0f;
  EXPECT_NEAR(rig.box.localPosition().x, stoppedAt, 1e-4);
  EXPECT_EQ(victimDone, c.complete ? 1 : 0);

  // Long enough for the bystander's remaining half second. The victim must not move on or report a
  // second time.
  rig.RunFor(1.0);
  EXPECT_NEAR(rig.box.localPosition().x, stoppedAt, 1e-4);
  EXPECT_EQ(victimDone, c.complete ? 1 : 0);
  EXPECT_EQ(bystanderDone, 1);
  EXPECT_EQ(other.localPosition().x, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Ways, TweenKill,
                         ::testing::Values(KillCase{"Handle", KillBy::Handle, false},
                                           KillCase{"HandleCompleting", KillBy::Handle, true},
                                           KillCase{"Id", KillBy::Id, false},
                                           KillCase{"IdCompleting", KillBy::Id, true},
                                           KillCase{"Tag", KillBy::Tag, false},
                                           KillCase{"TagCompleting", KillBy::Tag, true},
                                           KillCase{"Target", KillBy::Target, false},
                                           KillCase{"TargetCompleting", KillBy::Target, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both pulses drive the same alpha and carry the same tag, so a single call has to end both. It
// does not ask for completion, so alpha stays at its present value and the callbacks stay silent.
TEST(Tween, KillByTagStopsAnEndlessPulseAndEveryTweenSharingTheTag) {
  TweenRig rig;
  Gauge* g = &rig.gauge;
  g->color = Color::white;
  int done = 0;
  auto pulse = [&] {
    return rig.tweens
        .To(
            *g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, 0.2f, 0.5f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetTag("TapToPlay")
        .OnComplete([&] { ++done; });
  };
  Tween first = pulse();
  Tween second = pulse();
  // At 0.6 s each 0.5 s pulse is already on its way back, so the kill lands in a later loop, not
  // the first.
  rig.RunFor(0.6);
  EXPECT_EQ(rig.tweens.KillByTag("TapToPlay"), 2);
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(second.IsActive());
  const float alpha = g->color.a;
  rig.RunFor(1.0);
  EXPECT_EQ(g->color.a, alpha);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
}

TEST(Tween, TweensWithoutIdOrTagAreNoGroupToKill) {
  TweenRig rig;
  Tween plain = rig.tweens.LocalMove(rig.box, {1.0f, 0.0f, 0.0f}, 1.0f);
  // Zero is an ordinary id once it has been set: the kill below takes this tween and leaves the
  // one that was given no id.
  Tween numbered = rig.tweens.Scale(rig.box, 2.0f, 1.0f).SetId(0);
  EXPECT_EQ(rig.tweens.KillByTag(""), 0);
  EXPECT_EQ(rig.tweens.KillById(0), 1);
  EXPECT_TRUE(plain.IsActive());
  EXPECT_FALSE(numbered.IsActive());
}

// A finished tween's handle must be inert. Every call on it is accepted and ignored, even while a
// newer tween runs on the same object.
TEST(Tween, HandleStaysSafeAfterItsTweenEndedAndItsSlotWasReused) {
  TweenRig rig;
  int firstDone = 0;
  Tween first =
      rig.tweens.LocalMove(rig.box, {1.0f, 0.0f, 0.0f}, 0.1f).OnComplete([&] { ++firstDone; });
  // Two frames cover the 0.1 s tween, so its handle is stale before the second tween is made.
  rig.RunFor(0.1);
  ASSERT_FALSE(first.IsActive());

  int secondDone = 0;
  Tween second =
      rig.tweens.LocalMove(rig.box, {5.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++secondDone;
      });
  // The stale handle must not reach the new tween.
  first.SetEase(Ease::InExpo).SetLoops(-1).SetDelay(3.0f).OnComplete([&] { ++firstDone; });
  // Had either kill reached the new tween, it would no longer be active below, and the second kill
  // would also have raised its count.
  first.Kill();
  first.Kill(true);
  EXPECT_FALSE(first.IsActive());
  // A handle without a live tween reports a duration of zero.
  EXPECT_EQ(first.Duration(), 0.0f);
  ASSERT_TRUE(second.IsActive());
  EXPECT_FLOAT_EQ(second.Duration(), 1.0f);

  rig.RunFor(0.5);
  // The second move runs from 1 to 5, so linear easing puts it at 3 halfway. The InExpo ease or
  // the 3 s delay set through the old handle would have shown up here.
  EXPECT_NEAR(rig.box.localPosition().x, 3.0f, 1e-4);
  rig.RunFor(0.5);
  EXPECT_EQ(secondDone, 1);
  EXPECT_EQ(firstDone, 1);
}

TEST(Tween, HandleOutlivingItsServiceRefersToNothing) {
  World world;
  Transform& box = world.CreateObject("Box").transform();
  // Declared outside the inner scope so that the handle outlives the service whose tween it refers
  // to.
  Tween tween;
  {
    // Constructing the service registers it with the world, and leaving the scope takes it out
    // again, so the world can be stepped afterwards without it.
    TweenService service(world);
    EXPECT_EQ(world.GetSystem<TweenService>(), &service);
    tween = service.LocalMove(box, {1.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_TRUE(tween.IsActive());
  }
  EXPECT_EQ(world.GetSystem<TweenService>(), nullptr);
  EXPECT_FALSE(tween.IsActive());
  // Asking for completion on a dead handle must not move the box either; x is still 0 after the
  // next frame.
  tween.SetEase(Ease::Linear).Kill(true);
  world.Step(kDt);
  EXPECT_EQ(box.localPosition().x, 0.0f);
}

// A paused tween still counts as active but not as playing. The paused second adds nothing: x
// stays at 2.5 and reaches 5 after another quarter second of play.
TEST(Tween, PauseHoldsTheTweenWherePlayResumesIt) {
  TweenRig rig;
  Tween tween = rig.tweens.LocalMove(rig.box, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
  rig.RunFor(0.25);
  tween.Pause();
  EXPECT_TRUE(tween.IsActive());
  EXPECT_FALSE(tween.IsPlaying());
  rig.RunFor(1.0);
  EXPECT_NEAR(rig.box.localPosition().x, 2.5f, 1e-4);
  tween.Play();
  rig.RunFor(0.25);
  EXPECT_NEAR(rig.box.localPosition().x, 5.0f, 1e-4);
}

// ---- Time bases --------------------------------------------------------------------------------

struct TimeBaseCase {
  const char* name;
  float timeScale;
  // True makes the delay count real frame time and ignore the time scale.
  bool realTime;
  std::optional<std::int64_t> firesOnFrame;  // nullopt: not within 100 frames
};

class DelayedCallTime : public ::testing::TestWithParam<TimeBaseCase> {};

// Half a second at 0.05 s per frame is 10 frames of real time.
TEST_P(DelayedCallTime, FiresAfterItsDelayInItsOwnTime) {
  const TimeBaseCase& c = GetParam();
  TweenRig rig;
  // Set before the call is scheduled, so the whole delay runs at this scale. At half speed a 0.05
  // s frame adds 0.025 s of game time, and 0.5 s takes 20 frames.
  rig.world.time().SetTimeScale(c.timeScale);
  std::optional<std::int64_t> firedOn;
  int calls = 0;
  rig.tweens.DelayedCall(
      0.5f,
      [&] {
        ++calls;
        firedOn = rig.world.time().frameCount();
      },
      c.realTime);
  rig.world.RunFrames(100, kDt);
  // Both sides are optional, so a call that did not fire matches a case that expects none. The
  // count below also rules out repeated calls.
  EXPECT_EQ(firedOn, c.firesOnFrame);
  EXPECT_EQ(calls, c.firesOnFrame ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DelayedCallTime,
                         ::testing::Values(TimeBaseCase{"GameTime", 1.0f, false, 10},
                                           TimeBaseCase{"GameTimeAtHalfSpeed", 0.5f, false, 20},
                                           TimeBaseCase{"GameTimeStandingStill", 0.0f, false,
                                                        std::nullopt},
                                           TimeBaseCase{"RealTimeAtHalfSpeed", 0.5f, true, 10},
                                           TimeBaseCase{"RealTimeStandingStill", 0.0f, true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, GameTimeTweenStallsAtTimeScaleZeroWhileARealTimeOneRuns) {
  TweenRig rig;
  Transform& other = rig.world.CreateObject("Other").transform();
  rig.world.time().SetTimeScale(0.0f);
  rig.tweens.LocalMove(rig.box, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
  // SetUpdate(true) moves this tween to real time, so it covers half its way while the other
  // stands still.
  rig.tweens.LocalMove(other, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  rig.RunFor(0.5);
  EXPECT_EQ(rig.box.localPosition().x, 0.0f);
  EXPECT_NEAR(other.localPosition().x, 5.0f, 1e-4);
  rig.world.time().SetTimeScale(1.0f);
  rig.RunFor(0.5);
  // The stalled half second is not made up later: the box is at 5 after its first half second of
  // moving time.
  EXPECT_NEAR(rig.box.localPosition().x, 5.0f, 1e-4);
}

// ---- Destroyed targets -------------------------------------------------------------------------

struct LostTargetCase {
  const char* name;
  // Starts something whose completion would bump `done`, on or linked to the rig's box.
  std::function<Tween(TweenRig&, int& done)> start;
};

// Covers a transform, a component reached through accessors, a sequence and a delayed call, since
// each is tied to the box in a different way.
const LostTargetCase kLostTargets[] = {
    {"TransformTween",
     [](TweenRig& r, int& done) {
       return r.tweens.Move(r.box, {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&done] { ++done; });
     }},
    {"CustomTweenOfAComponent",
     [](TweenRig& r, int& done) {
       // The accessors point into the component: after its destruction they must not run.
       Gauge* g = &r.gauge;
       return r.tweens
           .To(
               *g, [g] { return g->value; }, [g](float v) { g->value = v; }, 1.0f, 1.0f)
           .OnComplete([&done] { ++done; });
     }},
    {"SequenceOfTheBox",
     [](TweenRig& r, int& done) {
       // The sequence itself is given no target and loops without end, so losing the object that
       // its parts move is what has to end it.
       return r.tweens.CreateSequence()
           .Append(r.tweens.LocalMove(r.box, {1.0f, 0.0f, 0.0f}, 0.5f))
           .Append(r.tweens.Scale(r.box, 2.0f, 0.5f))
           .SetLoops(-1)
           .OnComplete([&done] { ++done; });
     }},
    {"DelayedCallLinkedToAComponent",
     [](TweenRig& r, int& done) {
       // A delayed call has no target of its own; SetLink ties its life to the gauge. Without the
       // link it would fire at 0.5 s and write through a pointer to a destroyed component.
       Gauge* g = &r.gauge;
       return r.tweens
           .DelayedCall(0.5f,
                        [g, &done] {
                          g->value = 1.0f;
                          ++done;
                        })
           .SetLink(*g);
     }},
};

class LostTarget : public ::testing::TestWithParam<LostTargetCase> {};

TEST_P(LostTarget, EndsQuietlyWhenItsObjectIsDestroyed) {
  const LostTargetCase& c = GetParam();
  TweenRig rig;
  int done = 0;
  Tween tween = c.start(rig, done);
  // Five frames in, each case is still under way, and the delayed call has half its wait left.
  rig.RunFor(0.25);
  rig.world.Destroy(rig.box.gameObject());
  rig.world.Step(kDt);  // destroyed at the end of this frame
  // A further frame gives the service a chance to meet the missing target. From here on the rig's
  // box and gauge references must not be used.
  rig.world.Step(kDt);
  EXPECT_FALSE(tween.IsActive());
  // Longer than what was left of any finite case, so a completion that slipped through would show
  // in the count.
  rig.RunFor(2.0);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LostTarget, ::testing::ValuesIn(kLostTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Punch -------------------------------------------------------------------------------------

class PunchElasticity : public ::testing::TestWithParam<float> {};

// The 1 s punch is watched for 19 frames and must end on the 20th. Elasticity sets how far it
// swings below the start: at 0.8 it must dip by more than 0.024, at 0 it must not dip at all.
TEST_P(PunchElasticity, SwingsAroundTheStartScaleAndEndsExactlyOnIt) {
  const float elasticity = GetParam();
  TweenRig rig;
  const Vector3 start{0.5362808f, 0.5362808f, 0.5362808f};
  rig.box.SetLocalScale(start);
  Tween punch = rig.tweens.PunchScale(rig.box, {0.1f, 0.1f, 0.0f}, 1.0f, 6, elasticity);
  // Both extremes begin at the start scale, so a punch that does not move fails the first check
  // below.
  float highest = start.x;
  float lowest = start.x;
  for (int frame = 0; frame < 19; ++frame) {
    rig.world.Step(kDt);
    const Vector3 s = rig.box.localScale();
    highest = std::max(highest, s.x);
    lowest = std::min(lowest, s.x);
    EXPECT_FLOAT_EQ(s.x, s.y);
    EXPECT_EQ(s.z, start.z);  // no punch along z
  }
  EXPECT_GT(highest, start.x + 0.05f);
  if (elasticity > 0.0f) {
    EXPECT_LT(lowest, start.x - 0.03f * elasticity);
  } else {
    EXPECT_GE(lowest, start.x);
  }
  EXPECT_TRUE(punch.IsActive());
  rig.world.Step(kDt);
  EXPECT_FALSE(punch.IsActive());
  // Exact equality: repeated punches would otherwise let the scale creep away from its resting
  // value.
  EXPECT_EQ(rig.box.localScale(), start);
}

INSTANTIATE_TEST_SUITE_P(Elasticities, PunchElasticity, ::testing::Values(1.0f, 0.8f, 0.0f));

// ---- The frame ---------------------------------------------------------------------------------

// Starts a tween from Update and notes what Update and LateUpdate see.
class Starter : public Component {
  TOBOGGAN_COMPONENT(Starter)

 public:
  std::vector<float> seenInUpdate;
  std::vector<float> seenInLateUpdate;

  void Update() override {
    // An empty list marks the first Update, so just one tween is started however many frames
    // follow.
    if (seenInUpdate.empty())
      Tweens(world()).LocalMove(transform(), {1.0f, 0.0f, 0.0f}, 0.2f).SetEase(Ease::Linear);
    seenInUpdate.push_back(transform().localPosition().x);
  }
  void LateUpdate() override { seenInLateUpdate.push_back(transform().localPosition().x); }
};

// Frame 1 creates the tween and still ends at 0. In frame 2 Update sees 0 and LateUpdate 0.25, one
// 0.05 s step of 0.2 s. In frame 3 they see 0.25 and 0.5.
TEST(Tween, RunsAfterUpdateAndBeforeLateUpdateFromTheFrameAfterItsCreation) {
  World world;
  Starter& starter = world.CreateObject("Starter").AddComponent<Starter>();
  world.RunFrames(3, kDt);
  EXPECT_EQ(starter.seenInUpdate, (std::vector<float>{0.0f, 0.0f, 0.25f}));
  // Stops the test here if a frame is missing, since the lines below index the list.
  ASSERT_EQ(starter.seenInLateUpdate.size(), 3u);
  EXPECT_EQ(starter.seenInLateUpdate[0], 0.0f);
  EXPECT_NEAR(starter.seenInLateUpdate[1], 0.25f, 1e-5);
  EXPECT_NEAR(starter.seenInLateUpdate[2], 0.5f, 1e-5);
}

TEST(Tween, WorldOwnedServiceIsMadeOnceAndOutlivesSceneLoads) {
  World world;
  // The first call creates the service inside the world; later calls return the same one.
  TweenService& service = Tweens(world);
  EXPECT_EQ(&Tweens(world), &service);
  EXPECT_EQ(world.GetSystem<TweenService>(), &service);

  world.scenes().AddToBuildList("Empty", [](World&) {});
  GameObject& keeper = world.CreateObject("Keeper");
  // Without this the scene load would take the tween's target away, and the tween could not
  // finish.
  world.DontDestroyOnLoad(keeper);
  int done = 0;
  service.LocalMove(keeper.transform(), {1.0f, 0.0f, 0.0f}, 0.5f).OnComplete([&] { ++done; });
  world.Step(kDt);
  world.LoadSceneNow(0);
  EXPECT_EQ(world.GetSystem<TweenService>(), &service);
  // One frame ran before the load, so ten more pass the end of the 0.5 s tween and the callback
  // must still have come only once.
  world.RunFrames(10, kDt);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(keeper.transform().localPosition().x, 1.0f);
}

}  // namespace
}  // namespace engine::testing
