/*
 * Exercises a TrackPath component inside a World: anchors become a shared, immutable VertexPath
 * either through SetAnchors or, from the component's own anchors field, when its object wakes. A
 * path that is already built wins over the field, and a failed build leaves no path, an error text
 * and a log line. Tests that need anchors in place before waking deactivate the object before
 * adding the component.
 */
#include "engine/path/TrackPath.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine::testing {
namespace {

class TrackPathTest : public ::testing::Test {
 protected:
  World world;
};

TEST_F(TrackPathTest, SetAnchorsBuildsTheSharedPath) {
  auto& track = world.CreateObject("Track").AddComponent<TrackPath>();
  EXPECT_EQ(track.path(), nullptr);
  ASSERT_TRUE(track.SetAnchors({{0, 0, 0}, {0, 0, 10}, {5, 0, 20}}));
  ASSERT_NE(track.path(), nullptr);
  ASSERT_NE(track.bezierPath(), nullptr);
  EXPECT_EQ(track.bezierPath()->NumAnchors(), 3);
  EXPECT_EQ(track.path()->points().front(), (Vector3{0, 0, 0}));
  EXPECT_TRUE(track.error().empty());

  // Rebuilding replaces the path; whoever held the old one keeps it intact.
  const std::shared_ptr<const VertexPath> held = track.path();
  ASSERT_TRUE(track.SetAnchors({{0, 0, 0}, {0, 0, 30}}));
  // The old path is still held here, so its address cannot be reused and differing pointers prove
  // a new object.
  EXPECT_NE(track.path(), held);
  EXPECT_NEAR(track.path()->length(), 30.0f, 1e-3f);
  // The old anchors are 10 + 11.18 = 21.18 apart along straight lines, and a curve through them
  // cannot be shorter.
  EXPECT_GT(held->length(), 20.0f);
}

TEST_F(TrackPathTest, OneAnchorLeavesNoPathAndLogsWhy) {
  LogCapture log;
  auto& track = world.CreateObject("Track").AddComponent<TrackPath>();
  // A good path comes first, so the null checks below show that a failed call drops the previous
  // path instead of keeping it.
  ASSERT_TRUE(track.SetAnchors({{0, 0, 0}, {0, 0, 10}}));
  EXPECT_FALSE(track.SetAnchors({{1, 2, 3}}));
  EXPECT_EQ(track.path(), nullptr);
  EXPECT_EQ(track.bezierPath(), nullptr);
  EXPECT_EQ(track.error(), "a Bezier path needs at least 2 anchors, got 1");
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "TrackPath on 'Track': a Bezier path needs at least 2 anchors, got 1"));
}

TEST_F(TrackPathTest, SceneAnchorsAreBuiltWhenTheTrackWakes) {
  GameObject& object = world.CreateObject("Track");
  object.SetActive(false);
  auto& track = object.AddComponent<TrackPath>();
  track.anchors = {{0, 0, 0}, {0, 0, 12}};
  EXPECT_EQ(track.path(), nullptr);
  // Activation alone must build the path, as no frame is stepped before the checks.
  object.SetActive(true);
  ASSERT_NE(track.path(), nullptr);
  EXPECT_NEAR(track.path()->length(), 12.0f, 1e-3f);
}

TEST_F(TrackPathTest, WakingDoesNotReplaceAPathBuiltBeforehand) {
  // The race setup can build the track before the track itself wakes; the scene's own anchors
  // must not overwrite that.
  GameObject& object = world.CreateObject("Track");
  object.SetActive(false);
  auto& track = object.AddComponent<TrackPath>();
  track.anchors = {{0, 0, 0}, {0, 0, 12}};
  ASSERT_TRUE(track.SetAnchors({{0, 0, 0}, {0, 0, 50}}));
  const std::shared_ptr<const VertexPath> built = track.path();
  object.SetActive(true);
  // Comparing pointers also catches a rebuild that would give an equal path.
  EXPECT_EQ(track.path(), built);
  EXPECT_NEAR(track.path()->length(), 50.0f, 1e-3f);
}

TEST_F(TrackPathTest, WithoutAnchorsTheTrackHasNoPathAndNoError) {
  LogCapture log;
  auto& track = world.CreateObject("Track").AddComponent<TrackPath>();
  // An empty anchors field counts as not set up yet, unlike a SetAnchors call with too few, so
  // waking and running frames must stay silent.
  world.RunFrames(2, 1.0f / 60.0f);
  EXPECT_EQ(track.path(), nullptr);
  EXPECT_TRUE(track.error().empty());
  EXPECT_TRUE(log.Records().empty());
}

}  // namespace
}  // namespace engine::testing
