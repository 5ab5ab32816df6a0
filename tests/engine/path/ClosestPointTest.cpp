#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PathTestShapes.h"
#include "engine/core/Random.h"
#include "engine/path/VertexPath.h"

namespace engine::testing {
namespace {

// The nearest point of the sampled polyline, found the slow and obvious way: project onto every
// segment and keep the nearest. Written on plain floats over a flat copy of the segments, so that
// ten thousand scans of a 2 km track stay quick even in an unoptimised build.
struct BruteForce {
  float distanceAlong = 0.0f;
  float distanceAway = Mathf::Infinity;
};

class SegmentScan {
 public:
  explicit SegmentScan(const VertexPath& path) {
    const auto points = path.points();
    const auto distances = path.distances();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const Vector3 a = points[i];
      const Vector3 ab = points[i + 1] - a;
      segments_.push_back({a.x, a.y, a.z, ab.x, ab.y, ab.z, ab.x * ab.x + ab.y * ab.y + ab.z * ab.z,
                           distances[i], distances[i + 1] - distances[i]});
    }
  }

  BruteForce Nearest(Vector3 p) const {
    float bestSquared = Mathf::Infinity;
    float bestAlong = 0.0f;
    for (const Segment& s : segments_) {
      const float px = p.x - s.ax;
      const float py = p.y - s.ay;
      const float pz = p.z - s.az;
      float t =
          s.lengthSquared > 0.0f ? (px * s.abx + py * s.aby + pz * s.abz) / s.lengthSquared : 0.0f;
      t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
      const float dx = px - s.abx * t;
      const float dy = py - s.aby * t;
      const float dz = pz - s.abz * t;
      const float squared = dx * dx + dy * dy + dz * dz;
      if (squared < bestSquared) {
        bestSquared = squared;
        bestAlong = s.startDistance + s.distanceSpan * t;
      }
    }
    return {bestAlong, std::sqrt(bestSquared)};
  }

 private:
  struct Segment {
    float ax, ay, az;
    float abx, aby, abz;
    float lengthSquared;
    float startDistance;
    float distanceSpan;
  };
  std::vector<Segment> segments_;
};

class ClosestPointOnTrack : public ::testing::Test {
 protected:
  static const VertexPath& Track() {
    static const VertexPath path{BezierPath(SerpentineAnchors())};
    return path;
  }

  // Checks the indexed answer for p against the scan. Where the scan's answer lies far along the
  // path from the index's, p must be equally near both places (a genuine tie between two legs).
  static void ExpectMatchesScan(Vector3 p) {
    const VertexPath& path = Track();
    static const SegmentScan scanner(path);
    const BruteForce scan = scanner.Nearest(p);
    const float along = path.GetClosestDistanceAlongPath(p);
    const Vector3 closest = path.GetClosestPointOnPath(p);
    const float tolerance = 1e-4f * (1.0f + scan.distanceAway);
    ASSERT_NEAR(Vector3::Distance(p, closest), scan.distanceAway, tolerance)
        << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    ASSERT_LT(
        Vector3::Distance(path.GetPointAtDistance(along, EndOfPathInstruction::Stop), closest),
        1e-3f);
    if (std::fabs(along - scan.distanceAlong) > path.spacing()) {
      ASSERT_NEAR(Vector3::Distance(
                      p, path.GetPointAtDistance(scan.distanceAlong, EndOfPathInstruction::Stop)),
                  Vector3::Distance(p, closest), tolerance)
          << "(" << p.x << ", " << p.y << ", " << p.z << "): " << along << " against "
          << scan.distanceAlong;
    }
  }
};

TEST_F(ClosestPointOnTrack, TrackIsAWindingTwoKilometres) {
  EXPECT_GT(Track().length(), 2000.0f);
  float lowest = Mathf::Infinity;
  float highest = -Mathf::Infinity;
  for (Vector3 p : Track().points()) {
    lowest = std::fmin(lowest, p.y);
    highest = std::fmax(highest, p.y);
  }
  EXPECT_GT(highest - lowest, 50.0f);  // a real drop, not a flat track
}

TEST_F(ClosestPointOnTrack, MatchesAScanOfEverySegmentNearTheTrack) {
  Random random(20240611);
  const float length = Track().length();
  for (int i = 0; i < 10000; ++i) {
    // Mostly within a leg's width of the track (legs run 30 apart), sometimes well off it.
    const float reach = (i % 10 == 0) ? 300.0f : 20.0f;
    const Vector3 onTrack =
        Track().GetPointAtDistance(random.Range(0.0f, length), EndOfPathInstruction::Stop);
    const Vector3 offset{random.Range(-reach, reach), random.Range(-reach, reach),
                         random.Range(-reach, reach)};
    ExpectMatchesScan(onTrack + offset);
    if (HasFatalFailure()) return;
  }
}

TEST_F(ClosestPointOnTrack, MatchesAScanFarFromTheTrack) {
  for (Vector3 p : std::vector<Vector3>{{5000, 0, 0}, {-3000, 2000, -1000}, {135, -1e4f, 100}}) {
    ExpectMatchesScan(p);
  }
}

TEST_F(ClosestPointOnTrack, PointsOnTheTrackAreTheirOwnClosestPoint) {
  const float length = Track().length();
  for (float d = 0.0f; d <= length; d += length / 97.0f) {
    const Vector3 p = Track().GetPointAtDistance(d, EndOfPathInstruction::Stop);
    EXPECT_NEAR(Track().GetClosestDistanceAlongPath(p), d, 1e-2f) << "at " << d;
  }
}

TEST_F(ClosestPointOnTrack, IndexAgreesExactlyWithTheLibraryScan) {
  Random random(99);
  for (int i = 0; i < 300; ++i) {
    const Vector3 p{random.Range(-50.0f, 330.0f), random.Range(-150.0f, 20.0f),
                    random.Range(-50.0f, 250.0f)};
    ASSERT_EQ(Track().GetClosestDistanceAlongPath(p), Track().GetClosestDistanceAlongPathByScan(p))
        << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  }
}

TEST(ClosestPoint, BeyondTheEndsIsTheNearerEnd) {
  const VertexPath path{BezierPath({{0, 0, 0}, {0, 0, 40}})};
  EXPECT_EQ(path.GetClosestDistanceAlongPath({3, 1, -10}), 0.0f);
  EXPECT_NEAR(path.GetClosestDistanceAlongPath({-2, 5, 55}), 40.0f, 1e-4f);
  EXPECT_NEAR(path.GetClosestDistanceAlongPath({7, -1, 12.5f}), 12.5f, 1e-4f);
  const Vector3 beside = path.GetClosestPointOnPath({7, -1, 12.5f});
  EXPECT_LT(MaxAbsDifference(beside, {0, 0, 12.5f}), 1e-4f);
}

}  // namespace
}  // namespace engine::testing
