#include "engine/path/VertexPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PathTestShapes.h"

namespace engine::testing {
namespace {

using Eop = EndOfPathInstruction;

const char* Name(Eop eop) {
  switch (eop) {
    case Eop::Loop:
      return "Loop";
    case Eop::Reverse:
      return "Reverse";
    case Eop::Stop:
      return "Stop";
  }
  return "?";
}

// ---- End-of-path rules on a straight line -------------------------------------------------------

// 13 units long: (3, 4, 12) from its start.
const Vector3 kLineStart{1.0f, -2.0f, 5.0f};
const Vector3 kLineEnd{4.0f, 2.0f, 17.0f};
constexpr float kLineLength = 13.0f;

struct LineCase {
  Eop eop;
  float distance;
  float expectedAlong;  // where on the line the answer lies, worked out by hand
};

class StraightPathEndRules : public ::testing::TestWithParam<LineCase> {
 protected:
  static const VertexPath& Line() {
    static const VertexPath path{BezierPath({kLineStart, kLineEnd})};
    return path;
  }
};

TEST_P(StraightPathEndRules, PointLiesWhereTheRuleSays) {
  const LineCase& c = GetParam();
  const Vector3 expected = kLineStart + (kLineEnd - kLineStart) * (c.expectedAlong / kLineLength);
  const Vector3 actual = Line().GetPointAtDistance(c.distance, c.eop);
  EXPECT_LT(MaxAbsDifference(actual, expected), 1e-4f)
      << Name(c.eop) << " at " << c.distance << ": (" << actual.x << ", " << actual.y << ", "
      << actual.z << ")";
  // Direction and normal do not depend on where the line is queried.
  const Vector3 direction = Line().GetDirectionAtDistance(c.distance, c.eop);
  EXPECT_LT(MaxAbsDifference(direction, Vector3{3, 4, 12} / 13.0f), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, StraightPathEndRules,
    ::testing::Values(
        // Loop wraps modulo the length: -10 is 3 from the start, 23 is 10 from it, and the end
        // itself is the start of the next lap.
        LineCase{Eop::Loop, -10.0f, 3.0f}, LineCase{Eop::Loop, 0.0f, 0.0f},
        LineCase{Eop::Loop, 6.5f, 6.5f}, LineCase{Eop::Loop, 13.0f, 0.0f},
        LineCase{Eop::Loop, 23.0f, 10.0f},
        // Reverse bounces off the ends: -10 comes back to 10, 23 goes 10 back from the end.
        LineCase{Eop::Reverse, -10.0f, 10.0f}, LineCase{Eop::Reverse, 0.0f, 0.0f},
        LineCase{Eop::Reverse, 6.5f, 6.5f}, LineCase{Eop::Reverse, 13.0f, 13.0f},
        LineCase{Eop::Reverse, 23.0f, 3.0f},
        // Stop holds at the ends.
        LineCase{Eop::Stop, -10.0f, 0.0f}, LineCase{Eop::Stop, 0.0f, 0.0f},
        LineCase{Eop::Stop, 6.5f, 6.5f}, LineCase{Eop::Stop, 13.0f, 13.0f},
        LineCase{Eop::Stop, 23.0f, 13.0f}));

// ---- End-of-path rules on a curve ---------------------------------------------------------------

// A symmetric arch: mirroring x turns the path into itself run backwards, so the point at
// distance s is the mirror image of the point at length - s.
Vector3 Mirror(Vector3 p) { return {-p.x, p.y, p.z}; }

enum class Expect { Start, End, Apex, TenIn, TenFromEnd };

struct ArchCase {
  Eop eop;
  float distance;  // offsets from the ends are added to the length in the test
  bool fromEnd;
  Expect expected;
};

class CurvedPathEndRules : public ::testing::TestWithParam<ArchCase> {
 protected:
  static const VertexPath& Arch() {
    static const VertexPath path{
        BezierPath({{-20, 0, 0}, {-12, 1, 9}, {0, 3, 14}, {12, 1, 9}, {20, 0, 0}})};
    return path;
  }
};

TEST_P(CurvedPathEndRules, FollowsTheRuleAndTheArchSymmetry) {
  const ArchCase& c = GetParam();
  const VertexPath& arch = Arch();
  const float length = arch.length();
  const float distance = c.fromEnd ? length + c.distance : c.distance;
  const Vector3 tenIn = arch.GetPointAtDistance(10.0f, Eop::Stop);
  Vector3 expected;
  switch (c.expected) {
    case Expect::Start:
      expected = {-20, 0, 0};
      break;
    case Expect::End:
      expected = {20, 0, 0};
      break;
    case Expect::Apex:
      expected = {0, 3, 14};
      break;
    case Expect::TenIn:
      expected = tenIn;
      break;
    case Expect::TenFromEnd:
      expected = Mirror(tenIn);
      break;
  }
  const Vector3 actual = arch.GetPointAtDistance(distance, c.eop);
  EXPECT_LT(MaxAbsDifference(actual, expected), 0.01f)
      << Name(c.eop) << " at " << distance << " of " << length << ": (" << actual.x << ", "
      << actual.y << ", " << actual.z << ")";
}

INSTANTIATE_TEST_SUITE_P(Distances, CurvedPathEndRules,
                         ::testing::Values(ArchCase{Eop::Loop, -10.0f, false, Expect::TenFromEnd},
                                           ArchCase{Eop::Loop, 0.0f, false, Expect::Start},
                                           ArchCase{Eop::Loop, 0.0f, true, Expect::Start},
                                           ArchCase{Eop::Loop, 10.0f, true, Expect::TenIn},
                                           ArchCase{Eop::Reverse, -10.0f, false, Expect::TenIn},
                                           ArchCase{Eop::Reverse, 0.0f, false, Expect::Start},
                                           ArchCase{Eop::Reverse, 0.0f, true, Expect::End},
                                           ArchCase{Eop::Reverse, 10.0f, true, Expect::TenFromEnd},
                                           ArchCase{Eop::Stop, -10.0f, false, Expect::Start},
                                           ArchCase{Eop::Stop, 0.0f, false, Expect::Start},
                                           ArchCase{Eop::Stop, 0.0f, true, Expect::End},
                                           ArchCase{Eop::Stop, 10.0f, true, Expect::End}));

TEST_F(CurvedPathEndRules, MidpointIsTheApexUnderEveryRule) {
  for (Eop eop : {Eop::Loop, Eop::Reverse, Eop::Stop}) {
    const Vector3 mid = Arch().GetPointAtDistance(Arch().length() / 2.0f, eop);
    EXPECT_LT(MaxAbsDifference(mid, {0, 3, 14}), 0.01f) << Name(eop);
  }
  // The ten-in point is a real place off the axis, so the mirror checks above compare two
  // different points of the arch.
  EXPECT_GT(std::fabs(Arch().GetPointAtDistance(10.0f, Eop::Stop).x), 5.0f);
}

// ---- Sampling -----------------------------------------------------------------------------------

struct LineLengthCase {
  std::vector<Vector3> anchors;
  float expectedLength;
};

class StraightPathLength : public ::testing::TestWithParam<LineLengthCase> {};

TEST_P(StraightPathLength, EqualsTheDistanceBetweenTheAnchors) {
  const VertexPath path{BezierPath(GetParam().anchors)};
  EXPECT_NEAR(path.length(), GetParam().expectedLength, 1e-4f * GetParam().expectedLength);
  EXPECT_EQ(path.distances().back(), path.length());
  EXPECT_EQ(path.points().front(), GetParam().anchors.front());
  EXPECT_LT(MaxAbsDifference(path.points().back(), GetParam().anchors.back()), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StraightPathLength,
    ::testing::Values(LineLengthCase{{{1, -2, 5}, {4, 2, 17}}, 13.0f},
                      LineLengthCase{{{0, 0, 0}, {0, 0, 0.1f}}, 0.1f},
                      LineLengthCase{{{0, 0, 0}, {0, 30, 0}}, 30.0f},
                      LineLengthCase{{{-100, 5, 0}, {400, 5, 0}}, 500.0f},
                      // Collinear anchors unevenly spaced: handles stay on the line.
                      LineLengthCase{{{0, 0, 0}, {0, 0, 2}, {0, 0, 30}, {0, 0, 31}}, 31.0f}));

class SamplingSpacing : public ::testing::TestWithParam<float> {};

TEST_P(SamplingSpacing, VerticesAreEvenlySpacedAlongTheCurve) {
  const float spacing = GetParam();
  const VertexPath path{BezierPath(SerpentineAnchors()), spacing};
  ASSERT_GT(path.NumPoints(), 2);
  EXPECT_LE(path.spacing(), spacing);
  EXPECT_GT(path.spacing(), spacing * 0.99f);
  const auto points = path.points();
  const auto distances = path.distances();
  double chords = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const float chord = Vector3::Distance(points[i], points[i + 1]);
    chords += chord;
    ASSERT_NEAR(distances[i + 1] - distances[i], path.spacing(), 1e-3f) << "vertex " << i;
    // A chord is never longer than the arc it spans (up to float rounding at coordinates in the
    // hundreds), and on these bends barely shorter.
    ASSERT_LE(chord, path.spacing() + 2e-4f) << "vertex " << i;
    ASSERT_GT(chord, path.spacing() * 0.99f) << "vertex " << i;
  }
  EXPECT_NEAR(chords, path.length(), 1e-4 * path.length());
}

INSTANTIATE_TEST_SUITE_P(Spacings, SamplingSpacing, ::testing::Values(0.5f, 0.25f, 0.1f));

TEST(VertexPath, PassesThroughEveryAnchorInOrder) {
  // Two track segments of 3 and 4 points, then the 2 points of a finish line.
  const std::vector<Vector3> anchors = {{0, 0, 0},      {5, -1, 20},    {12, -3, 38},
                                        {8, -5, 60},    {-4, -8, 80},   {-10, -9, 100},
                                        {-2, -12, 125}, {10, -13, 140}, {18, -13, 155}};
  const VertexPath path{BezierPath(anchors)};
  float previous = -1.0f;
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    const float along = path.GetClosestDistanceAlongPath(anchors[i]);
    EXPECT_LT(Vector3::Distance(path.GetClosestPointOnPath(anchors[i]), anchors[i]), 0.01f)
        << "anchor " << i;
    EXPECT_LT(MaxAbsDifference(path.GetPointAtDistance(along, Eop::Stop), anchors[i]), 0.01f)
        << "anchor " << i;
    EXPECT_GT(along, previous) << "anchor " << i << " is out of order";
    previous = along;
  }
  EXPECT_EQ(path.GetClosestDistanceAlongPath(anchors.front()), 0.0f);
  EXPECT_NEAR(path.GetClosestDistanceAlongPath(anchors.back()), path.length(), 0.01f);
}

// ---- Orientation --------------------------------------------------------------------------------

TEST(VertexPath, RotationFacesAlongThePathWithItsUpUpwards) {
  const VertexPath path{BezierPath(SerpentineAnchors())};
  for (float d = 0.0f; d <= path.length(); d += 7.3f) {
    const Vector3 direction = path.GetDirectionAtDistance(d, Eop::Stop);
    const Vector3 normal = path.GetNormalAtDistance(d, Eop::Stop);
    const Quaternion rotation = path.GetRotationAtDistance(d, Eop::Stop);
    // The direction is where the path goes next.
    const Vector3 ahead = (path.GetPointAtDistance(d + 0.5f, Eop::Stop) -
                           path.GetPointAtDistance(d - 0.5f, Eop::Stop))
                              .normalized();
    EXPECT_GT(Vector3::Dot(direction, ahead), 0.999f) << "at " << d;
    EXPECT_NEAR(direction.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(normal.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(normal, direction), 0.0f, 1e-3f) << "at " << d;
    EXPECT_GT(normal.y, 0.0f) << "at " << d;
    // The normal is world up with only the tangent's share taken out.
    const Vector3 upright = (Vector3::up - direction * direction.y).normalized();
    EXPECT_GT(Vector3::Dot(normal, upright), 0.9999f) << "at " << d;
    EXPECT_LT(MaxAbsDifference(rotation * Vector3::forward, direction), 1e-3f) << "at " << d;
    EXPECT_LT(MaxAbsDifference(rotation * Vector3::up, normal), 1e-3f) << "at " << d;
  }
}

TEST(VertexPath, VerticalStretchCarriesTheNormalFromBefore) {
  // Forward along +z, a bend upwards, then straight up from (0, 10, 10): world up has nothing
  // perpendicular to the climb, so the normal from just before it is kept all the way up.
  const VertexPath path{BezierPath({{0, 0, 0}, {0, 0, 10}, {0, 10, 10}, {0, 20, 10}})};
  const float start = path.GetClosestDistanceAlongPath({0, 10.5f, 10});
  const float end = path.GetClosestDistanceAlongPath({0, 19.5f, 10});
  ASSERT_LT(start, end);
  const Vector3 before = path.GetNormalAtDistance(start - 1.0f, Eop::Stop);
  ASSERT_LT(path.GetDirectionAtDistance(start - 1.0f, Eop::Stop).y, 0.9999f);
  for (float d = start; d <= end; d += 0.5f) {
    const Vector3 direction = path.GetDirectionAtDistance(d, Eop::Stop);
    const Vector3 normal = path.GetNormalAtDistance(d, Eop::Stop);
    ASSERT_GT(direction.y, 0.9999f) << "at " << d;
    EXPECT_NEAR(normal.magnitude(), 1.0f, 1e-5f) << "at " << d;
    EXPECT_NEAR(Vector3::Dot(normal, direction), 0.0f, 1e-3f) << "at " << d;
    EXPECT_GT(Vector3::Dot(normal, before), 0.99f) << "at " << d;
    EXPECT_LT(MaxAbsDifference(normal, path.GetNormalAtDistance(end, Eop::Stop)), 1e-5f);
  }
}

TEST(VertexPath, PathStraightUpHasAPerpendicularNormalEverywhere) {
  const VertexPath path{BezierPath({{0, 0, 0}, {0, 10, 0}})};
  for (Vector3 normal : path.normals()) {
    ASSERT_NEAR(normal.magnitude(), 1.0f, 1e-5f);
    ASSERT_NEAR(normal.y, 0.0f, 1e-5f);
  }
}

// ---- Degenerate input ---------------------------------------------------------------------------

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(VertexPath, DuplicateAnchorsGiveFiniteUnitDirections) {
  const VertexPath path{BezierPath({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {10, 0, 20}})};
  for (int i = 0; i < path.NumPoints(); ++i) {
    ASSERT_TRUE(Finite(path.points()[i])) << i;
    ASSERT_NEAR(path.tangents()[i].magnitude(), 1.0f, 1e-5f) << i;
    ASSERT_NEAR(path.normals()[i].magnitude(), 1.0f, 1e-5f) << i;
  }
  // The doubled anchor is a corner, which the sampled path cuts by a fraction of its spacing.
  EXPECT_LT(Vector3::Distance(path.GetClosestPointOnPath({0, 0, 10}), {0, 0, 10}),
            path.spacing() * 0.5f);
}

TEST(VertexPath, PathOfOnePlaceAnswersThatPlace) {
  const Vector3 here{3, 4, 5};
  const VertexPath path{BezierPath({here, here, here})};
  EXPECT_EQ(path.length(), 0.0f);
  for (Eop eop : {Eop::Loop, Eop::Reverse, Eop::Stop}) {
    for (float d : {-1.0f, 0.0f, 2.0f}) {
      EXPECT_EQ(path.GetPointAtDistance(d, eop), here);
      const Vector3 direction = path.GetDirectionAtDistance(d, eop);
      EXPECT_NEAR(direction.magnitude(), 1.0f, 1e-5f);
      EXPECT_TRUE(Finite(path.GetNormalAtDistance(d, eop)));
    }
  }
  EXPECT_EQ(path.GetClosestDistanceAlongPath({10, 0, 0}), 0.0f);
  EXPECT_EQ(path.GetClosestPointOnPath({10, 0, 0}), here);
}

TEST(VertexPath, DistanceThatIsNotANumberHoldsAtTheStart) {
  const VertexPath path{BezierPath({kLineStart, kLineEnd})};
  for (Eop eop : {Eop::Loop, Eop::Reverse, Eop::Stop}) {
    EXPECT_EQ(path.GetPointAtDistance(std::nanf(""), eop), kLineStart) << Name(eop);
  }
  EXPECT_LT(MaxAbsDifference(path.GetPointAtDistance(Mathf::Infinity, Eop::Stop), kLineEnd), 1e-4f);
}

TEST(VertexPath, FromAPathInErrorIsEmpty) {
  const BezierPath bezier({{1, 1, 1}});
  ASSERT_FALSE(bezier.ok());
  const VertexPath path{bezier};
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(path.length(), 0.0f);
  EXPECT_EQ(path.GetPointAtDistance(5.0f, Eop::Loop), Vector3::zero);
  EXPECT_EQ(path.GetDirectionAtDistance(5.0f, Eop::Loop), Vector3::forward);
  EXPECT_EQ(path.GetNormalAtDistance(5.0f, Eop::Loop), Vector3::up);
  EXPECT_EQ(path.GetRotationAtDistance(5.0f, Eop::Loop), Quaternion::identity());
  EXPECT_EQ(path.GetClosestDistanceAlongPath({1, 1, 1}), 0.0f);
  EXPECT_EQ(path.GetClosestPointOnPath({1, 1, 1}), Vector3::zero);
}

}  // namespace
}  // namespace engine::testing
