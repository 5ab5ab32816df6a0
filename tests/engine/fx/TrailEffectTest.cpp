/*
 * Checks how a trail records the path of its object, drops points by age or by count, and reacts
 * to pausing, clearing and copying. Positions are whole metres along z, so a list of z values
 * shows which frames still have a point.
 */
#include <gtest/gtest.h>

#include "engine/fx/TrailEffect.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// A light trail on an object that the test moves 1 m forward before each 0.1 s frame.
class TrailEffectTest : public ::testing::Test {
 protected:
  World world;
  GameObject& car = world.CreateObject("BackLight");
  TrailEffect& trail = car.AddComponent<TrailEffect>();

  // Moving before the step makes the frame record the new position, so the first point is at z =
  // 1, not 0. A step of 0 lets time pass without movement.
  void Drive(int frames, float step = 1.0f) {
    for (int i = 0; i < frames; ++i) {
      car.transform().Translate({0, 0, step}, Space::World);
      world.Step(0.1f);
    }
  }
  std::vector<float> RecordedZ() const {
    std::vector<float> z;
    for (int i = 0; i < trail.pointCount(); ++i)
      z.push_back(trail.point(i).position.z);
    return z;
  }
};

TEST_F(TrailEffectTest, RecordsTheEmittersPathOldestFirst) {
  trail.time = 10.0f;
  Drive(4);
  EXPECT_EQ(RecordedZ(), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_LT(trail.point(0).time, trail.point(3).time);
}

TEST_F(TrailEffectTest, PointsOlderThanTheTrailTimeFallAway) {
  // Halfway between two frame times, so rounding cannot decide whether a point stays.
  trail.time = 0.35f;
  Drive(10);
  // Recorded at 0.1 s steps; those older than 0.35 s at 1.0 s are gone.
  EXPECT_EQ(RecordedZ(), (std::vector<float>{7, 8, 9, 10}));
}

TEST_F(TrailEffectTest, AStandingEmitterAddsNoPoints) {
  Drive(1);
  Drive(5, 0.0f);
  EXPECT_EQ(trail.pointCount(), 1);
}

TEST_F(TrailEffectTest, NotEmittingRecordsNothingAndTheTrailRunsOut) {
  trail.time = 0.25f;
  Drive(3);
  trail.emitting = false;
  Drive(1);
  // At 0.4 s the limit is 0.15 s, which drops the point from 0.1 s. The car is now at z = 4, but
  // that was not recorded.
  EXPECT_EQ(RecordedZ(), (std::vector<float>{2, 3}));
  Drive(3);
  EXPECT_EQ(trail.pointCount(), 0);
  trail.emitting = true;
  Drive(1);
  // The car moved on to z = 7 unrecorded. Emission resumes from its present place and does not
  // fill in the gap.
  EXPECT_EQ(RecordedZ(), (std::vector<float>{8}));
}

TEST_F(TrailEffectTest, ClearErasesEveryPoint) {
  trail.time = 10.0f;
  Drive(3);
  trail.Clear();
  EXPECT_EQ(trail.pointCount(), 0);
  Drive(1);
  EXPECT_EQ(RecordedZ(), (std::vector<float>{4}));
}

TEST_F(TrailEffectTest, AFullTrailKeepsTheNewestPoints) {
  // Long enough that only the cap of three can remove points.
  trail.time = 10.0f;
  trail.maxPoints = 3;
  Drive(5);
  EXPECT_EQ(RecordedZ(), (std::vector<float>{3, 4, 5}));
}

TEST_F(TrailEffectTest, PointsDoNotAgeAtTimeScaleZero) {
  trail.time = 0.25f;
  Drive(2);
  world.time().SetTimeScale(0.0f);
  // One second of unscaled time, four times the trail's lifetime, must not age the points.
  Drive(10, 0.0f);
  EXPECT_EQ(RecordedZ(), (std::vector<float>{1, 2}));
}

TEST_F(TrailEffectTest, ACopyStartsWithoutPoints) {
  trail.time = 10.0f;
  trail.width = 0.3f;
  Drive(3);
  auto* copy = world.Instantiate(car).GetComponent<TrailEffect>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->width, 0.3f);
  EXPECT_EQ(copy->pointCount(), 0);
}

}  // namespace
}  // namespace engine
