/*
 * Checks how a BezierPath turns a list of anchors into cubic segments, one between each anchor and
 * the next. Too few anchors must give a path in error with nothing in it. Valid anchors must give
 * a curve that meets them in order, keeps its direction of travel across the inner ones and stays
 * finite when two coincide. Most checks sample a segment by index and a parameter t from 0 to 1,
 * and the handle test reads the four control points directly.
 */
#include "engine/path/BezierPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PathTestShapes.h"

namespace engine::testing {
namespace {

struct TooFewAnchorsCase {
  std::vector<Vector3> anchors;
  const char* expectedError;
};

class BezierPathTooFewAnchors : public ::testing::TestWithParam<TooFewAnchorsCase> {};

TEST_P(BezierPathTooFewAnchors, IsAnErrorNamingTheAnchorCount) {
  // The same anchors go through both ways of making a path. The constructor always yields an
  // object, so failure shows in ok() and error(), while Create gives an empty optional and writes
  // the same text to its out parameter. With one anchor NumAnchors() still reads 0, because a path
  // in error keeps none of its input.
  const TooFewAnchorsCase& c = GetParam();
  BezierPath path(c.anchors);
  EXPECT_FALSE(path.ok());
  EXPECT_EQ(path.error(), c.expectedError);
  EXPECT_EQ(path.NumAnchors(), 0);
  EXPECT_EQ(path.NumSegments(), 0);

  std::string error;
  EXPECT_FALSE(BezierPath::Create(c.anchors, error).has_value());
  EXPECT_EQ(error, c.expectedError);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, BezierPathTooFewAnchors,
    ::testing::Values(TooFewAnchorsCase{{}, "a Bezier path needs at least 2 anchors, got 0"},
                      TooFewAnchorsCase{{{1.0f, 2.0f, 3.0f}},
                                        "a Bezier path needs at least 2 anchors, got 1"}));

TEST(BezierPath, CreateGivesThePathAndLeavesTheErrorAlone) {
  // The marker text shows that success does not even clear the string, so a caller must test the
  // optional and not the error text.
  std::string error = "untouched";
  const auto path = BezierPath::Create({{0, 0, 0}, {0, 0, 5}}, error);
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(path->ok());
  EXPECT_EQ(path->NumSegments(), 1);
  EXPECT_EQ(error, "untouched");
}

TEST(BezierPath, TwoAnchorsMakeAStraightLine) {
  const Vector3 a{1, -2, 5};
  const Vector3 b{4, 2, 17};
  BezierPath path({a, b});
  ASSERT_TRUE(path.ok());
  const Vector3 direction = (b - a).normalized();
  // The step 0.125 is exact in binary, so t reaches exactly 1 and the far end is sampled too.
  for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
    const Vector3 offset = path.EvaluateSegment(0, t) - a;
    // Nothing of the point lies off the line through both anchors.
    const Vector3 off = offset - direction * Vector3::Dot(offset, direction);
    EXPECT_LT(off.magnitude(), 1e-5f) << "t = " << t;
    // Lying on the line is not enough, as a curve could double back along it. A positive share of
    // the derivative along the direction rules that out.
    EXPECT_GT(Vector3::Dot(path.SegmentDerivative(0, t), direction), 0.0f) << "t = " << t;
  }
}

TEST(BezierPath, PassesThroughEveryAnchorInOrder) {
  const std::vector<Vector3> anchors = SerpentineAnchors();
  BezierPath path(anchors);
  ASSERT_EQ(path.NumAnchors(), static_cast<int>(anchors.size()));
  ASSERT_EQ(path.NumSegments(), static_cast<int>(anchors.size()) - 1);
  for (int s = 0; s < path.NumSegments(); ++s) {
    EXPECT_EQ(path.EvaluateSegment(s, 0.0f), anchors[s]) << "segment " << s;
    // The start of a segment is compared with ==, but its end gets a small tolerance for rounding
    // in the evaluation at t = 1.
    EXPECT_LT(MaxAbsDifference(path.EvaluateSegment(s, 1.0f), anchors[s + 1]), 1e-4f)
        << "segment " << s;
    EXPECT_EQ(path.GetAnchor(s), anchors[s]);
  }
}

TEST(BezierPath, BendsSmoothlyThroughInnerAnchors) {
  // Sharp corners and a hairpin: the direction of travel must still be the same on both sides of
  // every inner anchor.
  BezierPath path({{0, 0, 0}, {0, 0, 10}, {10, 2, 10}, {10, 4, 0}, {0, 4, 2}, {0, -3, 30}});
  // Six anchors make five segments, so s runs from 0 to 3 and covers the four inner anchors.
  // Normalizing leaves the speed free to change at an anchor; only the direction must agree, to
  // within about 0.8 degrees.
  for (int s = 0; s + 1 < path.NumSegments(); ++s) {
    const Vector3 arriving = path.SegmentDerivative(s, 1.0f).normalized();
    const Vector3 leaving = path.SegmentDerivative(s + 1, 0.0f).normalized();
    EXPECT_GT(Vector3::Dot(arriving, leaving), 0.9999f) << "anchor " << s + 1;
  }
}

TEST(BezierPath, InnerHandlesBisectTheTurnAtHalfTheNeighbourDistance) {
  // A right-angle turn at (0, 0, 10): from 10 units behind to 20 units to the right.
  BezierPath path({{0, 0, 0}, {0, 0, 10}, {20, 0, 10}});
  const auto before = path.GetSegmentPoints(0);
  const auto after = path.GetSegmentPoints(1);
  const float s = 1.0f / std::sqrt(2.0f);
  // The bisector of back (0, 0, -1) and right (1, 0, 0), pointing along the travel: (s, 0, s).
  EXPECT_LT(MaxAbsDifference(before[2], {-5.0f * s, 0.0f, 10.0f - 5.0f * s}), 1e-5f);
  // The handle's length comes from the neighbour on its own side: 10 / 2 = 5 before the anchor and
  // 20 / 2 = 10 after it. With s about 0.707 this one lies near (7.07, 0, 17.07), and the one
  // before near (-3.54, 0, 6.46).
  EXPECT_LT(MaxAbsDifference(after[1], {10.0f * s, 0.0f, 10.0f + 10.0f * s}), 1e-5f);
  // End handles half-way between their anchor and the next handle.
  EXPECT_LT(MaxAbsDifference(before[1], (before[0] + before[2]) * 0.5f), 1e-5f);
  EXPECT_LT(MaxAbsDifference(after[2], (after[3] + after[1]) * 0.5f), 1e-5f);
}

TEST(BezierPath, DuplicateAnchorsStayInThePath) {
  BezierPath path({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {10, 0, 20}});
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(path.NumSegments(), 3);
  EXPECT_EQ(path.EvaluateSegment(1, 0.0f), (Vector3{0, 0, 10}));
  EXPECT_EQ(path.EvaluateSegment(2, 0.0f), (Vector3{0, 0, 10}));
  // Coinciding neighbours are zero distance apart, where normalizing the offset could divide by
  // zero. One NaN handle would spoil its whole segment, so each control point is checked.
  for (Vector3 p : path.points()) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

}  // namespace
}  // namespace engine::testing
