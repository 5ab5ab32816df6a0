/*
 * Plays tween sequences in a small world stepped frame by frame and compares transforms, callback
 * frames and durations with a timeline worked out by hand. Each test builds its sequence first and
 * then advances the rig, because a sequence refuses changes once it has started. The cases cover
 * overlapping tweens, looping, yoyo, uneven frame steps, delays and real time, killing from
 * outside and from within, and misuse that must be logged. Expected positions on eased tweens come
 * from the equations in Penner.h.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Penner.h"
#include "TweenRig.h"
#include "engine/core/Log.h"

namespace engine::testing {
namespace {

float Roll(const Transform& t) {
  // Signed roll in (-180, 180] of a rotation about forward only.
  float z = t.localEulerAngles().z;
  return z > 180.0f ? z - 360.0f : z;
}

// ---- The hand sway: rotate 0-0.5 s, move 0.2-1.2 s, rotate 1.2-1.7 s, move 1.55-2.55 s ---------

struct SwaySample {
  // Seconds since the start. Samples must be in rising order, because the test advances by the
  // difference between neighbours.
  double time;
  double roll;
  double x;
};

class HandSway : public ::testing::Test {
 protected:
  static constexpr double kStartX = 10.0;

  TweenRig rig;
  // Refers to an object owned by the rig's world, so `rig` must stay declared before it.
  Transform& hand = rig.world.CreateObject("Hand").transform();
  Sequence sway;

  void SetUp() override {
    hand.SetLocalPosition({static_cast<float>(kStartX), 0.0f, 0.0f});
    // The getter and setter run long after SetUp has returned, so they capture this pointer by
    // value and not a reference to a local.
    Transform* h = &hand;
    auto moveX = [this, h](float x) {
      return rig.tweens.To(
          *h, [h] { return h->localPosition().x; },
          [h](float v) {
            h->SetLocalPosition({v, h->localPosition().y, 0.0f});
          },
          x, 1.0f);
    };
    sway = rig.tweens.CreateSequence();
    // Append starts at the end of everything placed so far, not at the end of the previous Append.
    // The first move ends at 0.2 + 1 = 1.2 s, so the second rotation starts there and not at 0.5
    // s. The last move ends at 1.55 + 1 = 2.55 s, which sets the length of a loop.
    sway.Append(rig.tweens.LocalRotate(hand, Vector3{0.0f, 0.0f, -35.0f}, 0.5f)
                    .SetEase(Ease::InOutQuad))
        .Insert(0.2f, moveX(-120.0f).SetEase(Ease::InSine))
        .Append(
            rig.tweens.LocalRotate(hand, Vector3{0.0f, 0.0f, 35.0f}, 0.5f).SetEase(Ease::InOutQuad))
        .Insert(1.55f, moveX(120.0f).SetEase(Ease::InSine))
        .SetLoops(-1, LoopType::Restart);
  }
};

TEST_F(HandSway, LastsTwoPointFiveFiveSecondsAndLoopsForever) {
  // Passing false gives the length of a single loop; without it all loops count, which is infinite
  // here.
  EXPECT_FLOAT_EQ(sway.Duration(false), 2.55f);
  EXPECT_TRUE(std::isinf(sway.Duration()));
  rig.RunFor(20.0);
  EXPECT_TRUE(sway.IsActive());
}

TEST_F(HandSway, FollowsItsTimelineAndRestartsFromTheBeginning) {
  using penner::InOutQuad;
  using penner::InSine;
  const double x0 = kStartX;
  // Each ease argument is the time since that tween began divided by its length. At 1.55 s the
  // second rotation is (1.55 - 1.2) / 0.5 = 0.7 through; at 1.7 s the second move is 0.15 through.
  // After the restart 2.55 s is taken off first, so 2.65 s is 0.1 s into the loop and the first
  // rotation is 0.2 through. At 2.55 s itself the hand still shows the end of the loop.
  const SwaySample samples[] = {
      {0.0, 0.0, x0},
      {0.2, -35 * InOutQuad(0.4), x0},
      {0.5, -35.0, x0 + (-120 - x0) * InSine(0.3)},
      {1.2, -35.0, -120.0},
      {1.55, -35 + 70 * InOutQuad(0.7), -120.0},
      {1.7, 35.0, -120 + 240 * InSine(0.15)},
      {2.55, 35.0, 120.0},
      // The second loop puts the hand back where the first one started.
      {2.65, -35 * InOutQuad(0.2), x0},
      {3.05, -35.0, x0 + (-120 - x0) * InSine(0.3)},
      {4.10, -35 + 70 * InOutQuad(0.7), -120.0},
      {5.10, 35.0, 120.0},
      {5.20, -35 * InOutQuad(0.2), x0},
  };
  double now = 0.0;
  for (const SwaySample& s : samples) {
    if (s.time == 0.0) {
      rig.world.Step(0.0f);  // the sequence's first update, at its time 0
    } else {
      rig.RunFor(s.time - now);
    }
    now = s.time;
    EXPECT_NEAR(Roll(hand), s.roll, 0.02) << "at " << s.time << " s";
    EXPECT_NEAR(hand.localPosition().x, s.x, 1e-3) << "at " << s.time << " s";
  }
}

// ---- Timeline building: Join, intervals, callbacks, completion ------------------------------

TEST(Sequence, JoinIntervalsAndCallbacksFallOnTheirTimesEveryLoop) {
  TweenRig rig;
  Transform& a = rig.world.CreateObject("A").transform();
  Transform& b = rig.world.CreateObject("B").transform();
  Transform& c = rig.world.CreateObject("C").transform();
  std::vector<std::string> journal;
  // Stamps each entry with the current frame number, so a single comparison checks order, timing
  // and the number of calls.
  auto note = [&](const char* what) {
    journal.push_back(std::string(what) + "@" + std::to_string(rig.world.time().frameCount()));
  };
  Sequence sequence = rig.tweens.CreateSequence();
  // One loop: a moves from 0 to 1 s, b joins it from 0 to 0.5 s, the gap lasts until 1.5 s, where
  // the cue falls, and c moves until 2 s.
  sequence.InsertCallback(0.0f, [&] { note("start"); })
      .Append(rig.tweens.LocalMove(a, {1.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear))
      .Join(rig.tweens.LocalMove(b, {1.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        note("b");
      }))
      .AppendInterval(0.5f)
      .AppendCallback([&] { note("cue"); })
      .Append(rig.tweens.LocalMove(c, {1.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2)
      .OnComplete([&] { note("done"); });
  EXPECT_FLOAT_EQ(sequence.Duration(false), 2.0f);
  EXPECT_FLOAT_EQ(sequence.Duration(), 4.0f);

  rig.RunFor(0.25);
  EXPECT_NEAR(a.localPosition().x, 0.25f, 1e-4);
  EXPECT_NEAR(b.localPosition().x, 0.5f, 1e-4);  // joined: starts with a
  EXPECT_EQ(c.localPosition().x, 0.0f);
  rig.RunFor(1.5);
  // 1.75 s have passed, so c is 0.25 s into its 0.5 s move.
  EXPECT_NEAR(c.localPosition().x, 0.5f, 1e-4);
  rig.RunFor(2.25);
  EXPECT_FALSE(sequence.IsActive());
  // The rig runs 20 frames a second, so b ends at 0.5 s on frame 10 and the cue at 1.5 s falls on
  // frame 30. Frame 40 finishes the first loop, and the start callback of the second fires on the
  // frame after it. The sequence's own completion is noted once, after both loops.
  EXPECT_EQ(journal, (std::vector<std::string>{"start@1", "b@10", "cue@30", "start@41", "b@50",
                                               "cue@70", "done@80"}));
  EXPECT_EQ(c.localPosition().x, 1.0f);
}

struct FrameStepCase {
  float dt;
  std::int64_t cueFrame;  // the frame whose time first reaches 0.5 s
};

class SequenceFrameSteps : public ::testing::TestWithParam<FrameStepCase> {};

// Frame steps of 0.02 s sum to a hair under 0.5 s after 25 frames; the cue still falls on the
// 25th frame, once, and the tween before it has landed exactly.
TEST_P(SequenceFrameSteps, CueFallsOnTheFrameThatReachesItsTime) {
  const FrameStepCase c = GetParam();
  TweenRig rig;
  std::vector<std::int64_t> cues;
  // Outside the range of the move, so a cue that never ran cannot pass for a landed tween.
  float xAtCue = -1.0f;
  rig.tweens.CreateSequence()
      .Append(rig.tweens.LocalMove(rig.box, {0.7f, 0.0f, 0.0f}, 0.5f))
      .AppendCallback([&] {
        cues.push_back(rig.world.time().frameCount());
        xAtCue = rig.box.localPosition().x;
      })
      .AppendInterval(0.5f);
  // Runs a little past the one-second sequence, so a cue that fired twice would show up as a
  // second entry.
  rig.world.RunFrames(static_cast<int>(1.0f / c.dt) + 5, c.dt);
  EXPECT_EQ(cues, std::vector<std::int64_t>{c.cueFrame});
  // Exact on purpose: the move must have been set to its end value before the callback runs, not
  // merely come close to it.
  EXPECT_EQ(xAtCue, 0.7f);
}

// Half a second takes 25 steps of 0.02 s, 10 of 0.05 s or 30 of 1/60 s.
INSTANTIATE_TEST_SUITE_P(Steps, SequenceFrameSteps,
                         ::testing::Values(FrameStepCase{0.02f, 25}, FrameStepCase{0.05f, 10},
                                           FrameStepCase{1.0f / 60.0f, 30}));

TEST(Sequence, YoyoPlaysTheTimelineBackAndEndsAtTheStart) {
  TweenRig rig;
  Sequence sequence = rig.tweens.CreateSequence();
  sequence.Append(rig.tweens.LocalMove(rig.box, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::InQuad))
      .Append(rig.tweens.LocalMove(rig.box, {10.0f, 10.0f, 0.0f}, 1.0f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  // Each loop lasts 2 s and the second mirrors the first, so 2.5 s matches 1.5 s and 3.25 s
  // matches 0.75 s. The eases run backwards too, which is why the same InQuad value is expected on
  // the way back.
  const struct {
    double time, x, y;
  } samples[] = {
      {0.5, 10 * penner::InQuad(0.5), 0.0},   {1.5, 10.0, 5.0}, {2.0, 10.0, 10.0}, {2.5, 10.0, 5.0},
      {3.25, 10 * penner::InQuad(0.75), 0.0}, {4.0, 0.0, 0.0},
  };
  double now = 0.0;
  for (const auto& s : samples) {
    rig.RunFor(s.time - now);
    now = s.time;
    EXPECT_NEAR(rig.box.localPosition().x, s.x, 1e-3) << "at " << s.time << " s";
    EXPECT_NEAR(rig.box.localPosition().y, s.y, 1e-3) << "at " << s.time << " s";
  }
  EXPECT_FALSE(sequence.IsActive());
  // Exact equality: the box must land on its starting position, not just near it.
  EXPECT_EQ(rig.box.localPosition(), Vector3::zero);
}

// The claimed animal pops in: scale up with an overshoot, settle, then a short punch.
TEST(Sequence, PopInWithPunchEndsOnTheSettledScale) {
  TweenRig rig;
  rig.box.SetLocalScale(Vector3::zero);
  const float big = 0.643537f;
  const float settled = 0.5362808f;
  Sequence pop = rig.tweens.CreateSequence();
  // The three stages last 0.4, 0.2 and 0.3 s, and each starts from the scale the one before it
  // left.
  pop.Append(rig.tweens.Scale(rig.box, big, 0.4f).SetEase(Ease::OutBack))
      .Append(rig.tweens.Scale(rig.box, settled, 0.2f).SetEase(Ease::InOutSine))
      .Append(rig.tweens.PunchScale(rig.box, {0.1f, 0.1f, 0.0f}, 0.3f, 6, 0.8f));
  EXPECT_FLOAT_EQ(pop.Duration(), 0.9f);

  float highest = 0.0f;
  // Eight frames cover exactly the first stage. The peak is gathered on the way, because the
  // overshoot is gone again by the stage's end.
  for (int frame = 0; frame < 8; ++frame) {
    rig.world.Step(kDt);
    highest = std::max(highest, rig.box.localScale().x);
  }
  EXPECT_GT(highest, big * 1.05f);  // the back-out overshoot
  EXPECT_EQ(rig.box.localScale(), (Vector3{big, big, big}));
  rig.RunFor(0.2);
  EXPECT_EQ(rig.box.localScale(), (Vector3{settled, settled, settled}));
  // A quarter of the first of six swings of 0.05 s each: near the top of the punch.
  rig.world.Step(0.025f);
  EXPECT_GT(rig.box.localScale().x, settled + 0.08f);
  // The punch has no z component, so this axis must not move at all.
  EXPECT_EQ(rig.box.localScale().z, settled);
  // Completes the half step above, bringing the time to 0.65 s. The next run reaches 0.85 s, with
  // the punch still playing, and the last 0.05 s ends it at 0.9 s.
  rig.world.Step(0.025f);
  rig.RunFor(0.2);
  EXPECT_TRUE(pop.IsActive());
  rig.RunFor(0.05);
  EXPECT_FALSE(pop.IsActive());
  EXPECT_EQ(rig.box.localScale(), (Vector3{settled, settled, settled}));
}

TEST(Sequence, DelayAndRealTimeDriveTheTweensInside) {
  TweenRig rig;
  // Scaled time stands still, so only a sequence running on real time can move the box.
  rig.world.time().SetTimeScale(0.0f);
  // The inner tween's own update setting is ignored: the sequence's clock drives it.
  rig.tweens.CreateSequence()
      .Append(rig.tweens.LocalMove(rig.box, {10.0f, 0.0f, 0.0f}, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetUpdate(false))
      .SetDelay(0.5f)
      .SetUpdate(true);
  // The delay uses up this first half second. The next one takes the move halfway, to 5.
  rig.RunFor(0.5);
  EXPECT_EQ(rig.box.localPosition().x, 0.0f);
  rig.RunFor(0.5);
  EXPECT_NEAR(rig.box.localPosition().x, 5.0f, 1e-4);
}

// ---- Killing a sequence ------------------------------------------------------------------------

class SequenceKill : public ::testing::TestWithParam<bool> {};

// Runs twice, killing the sequence a quarter of the way through its 2 s with and without
// completion. Completing must jump both tweens to their ends and run the cue and the completion
// callback once each; a plain kill leaves the box at 5, halfway through the linear move, and runs
// neither.
TEST_P(SequenceKill, StopsItsTweensAndCallbacksOrRunsThemToTheEnd) {
  const bool complete = GetParam();
  TweenRig rig;
  int cues = 0;
  int done = 0;
  Sequence sequence = rig.tweens.CreateSequence();
  Tween inner = rig.tweens.LocalMove(rig.box, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
  sequence.Append(inner)
      .AppendCallback([&] { ++cues; })
      .Append(rig.tweens.Scale(rig.box, 3.0f, 1.0f))
      .SetTag("Hand")
      .OnComplete([&] { ++done; });
  rig.RunFor(0.5);
  // Only the sequence carries the tag, and the tweens that end with it are not added to the count.
  EXPECT_EQ(rig.tweens.KillByTag("Hand", complete), 1);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FALSE(inner.IsActive());  // the tweens inside end with their sequence
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
  // Longer than what was left to play, so anything still alive after the kill would show in the
  // checks below.
  rig.RunFor(2.0);
  EXPECT_EQ(cues, complete ? 1 : 0);
  EXPECT_EQ(done, complete ? 1 : 0);
  EXPECT_NEAR(rig.box.localPosition().x, complete ? 10.0f : 5.0f, 1e-4);
  EXPECT_EQ(rig.box.localScale().x, complete ? 3.0f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Completing, SequenceKill, ::testing::Bool());

TEST(Sequence, KillingATweenInsideLetsTheRestPlayOn) {
  TweenRig rig;
  Transform& other = rig.world.CreateObject("Other").transform();
  int done = 0;
  // The id belongs to this tween alone, so KillById leaves the sequence and the joined move
  // playing.
  Tween inner = rig.tweens.LocalMove(rig.box, {10.0f, 0.0f, 0.0f}, 1.0f).SetId(3);
  rig.tweens.CreateSequence()
      .Append(inner)
      .Join(rig.tweens.LocalMove(other, {10.0f, 0.0f, 0.0f}, 1.0f))
      .OnComplete([&] { ++done; });
  rig.RunFor(0.5);
  // Taken from the box rather than worked out, so the check does not depend on the default ease.
  const float x = rig.box.localPosition().x;
  EXPECT_EQ(rig.tweens.KillById(3), 1);
  rig.RunFor(0.5);
  EXPECT_EQ(rig.box.localPosition().x, x);
  EXPECT_EQ(other.localPosition().x, 10.0f);
  // The sequence still completes at its full length of 1 s, although one of its tweens was killed.
  EXPECT_EQ(done, 1);
}

TEST(Sequence, CallbackThatKillsItsOwnSequenceStopsItThere) {
  TweenRig rig;
  int later = 0;
  Sequence sequence = rig.tweens.CreateSequence();
  // Both callbacks sit at time 0 and fall due in the same update, so the kill has to take effect
  // between them, not just from the next frame on. The captured handle must outlive the run.
  sequence.AppendCallback([&] { sequence.Kill(); })
      .AppendCallback([&] { ++later; })
      .Append(rig.tweens.LocalMove(rig.box, {1.0f, 0.0f, 0.0f}, 0.5f));
  rig.RunFor(1.0);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(later, 0);
  EXPECT_EQ(rig.box.localPosition().x, 0.0f);
}

// ---- Misuse ------------------------------------------------------------------------------------

TEST(Sequence, RefusesTweensThatAlreadyPlayAndChangesOnceStarted) {
  TweenRig rig;
  LogCapture log;
  Tween running = rig.tweens.LocalMove(rig.box, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
  // One step sets the tween playing, which is what makes the sequence refuse it.
  rig.world.Step(kDt);
  Sequence sequence = rig.tweens.CreateSequence();
  sequence.Append(running);
  EXPECT_TRUE(log.Contains(
      LogLevel::Error,
      "A tween that is already playing or in a sequence cannot be added to a sequence"));
  sequence.Append(rig.tweens.CreateSequence());
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Tween sequences cannot be placed inside other sequences"));
  sequence.AppendInterval(1.0f);
  // This step starts the sequence and closes it to changes. The second interval is refused, so the
  // duration stays at 1 s instead of growing to 2.
  rig.world.Step(kDt);
  sequence.AppendInterval(1.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "A tween sequence cannot be changed once it has started playing"));
  EXPECT_FLOAT_EQ(sequence.Duration(), 1.0f);
  // The refused tween still plays on its own clock.
  rig.RunFor(0.9);
  // The two single steps of 0.05 s and the 0.9 s run add up to the full second of the move.
  EXPECT_NEAR(rig.box.localPosition().x, 10.0f, 1e-4);
}

}  // namespace
}  // namespace engine::testing
