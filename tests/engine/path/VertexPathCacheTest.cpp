/*
 * Checks a cache that hands out shared vertex paths keyed by the anchor values, spacing and
 * accuracy they were sampled with. Equal input must return the very same object, and a difference
 * in any part of it must build a new one. Two bounds, on entries and on bytes, limit what the
 * cache keeps, but callers share ownership, so eviction never takes a path away from its holders.
 * Results are compared with a path sampled directly, to show that caching changes no answer.
 */
#include "engine/path/VertexPathCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"
#include "tests/engine/path/PathTestShapes.h"

namespace engine::testing {
namespace {

constexpr float kSpacing = VertexPath::kDefaultSpacing;
constexpr int kAccuracy = VertexPath::kDefaultAccuracy;

// Every vertex and a spread of queries answer exactly as a path sampled afresh.
void ExpectSamePath(const VertexPath& kept, const VertexPath& fresh) {
  // A fatal check, since the loop below indexes both paths by the fresh one's count.
  ASSERT_EQ(kept.NumPoints(), fresh.NumPoints());
  EXPECT_EQ(kept.length(), fresh.length());
  for (int i = 0; i < fresh.NumPoints(); ++i) {
    ASSERT_EQ(kept.points()[i], fresh.points()[i]) << "vertex " << i;
    ASSERT_EQ(kept.normals()[i], fresh.normals()[i]) << "vertex " << i;
    ASSERT_EQ(kept.distances()[i], fresh.distances()[i]) << "vertex " << i;
  }
  // Starting 5 before the path makes the first query rely on the Stop rule. The probe below is
  // moved off the curve so that the closest-point search has real work to do.
  for (float d = -5.0f; d < fresh.length() + 5.0f; d += 37.3f) {
    const auto stop = EndOfPathInstruction::Stop;
    EXPECT_EQ(kept.GetPointAtDistance(d, stop), fresh.GetPointAtDistance(d, stop)) << d;
    const Vector3 probe = fresh.GetPointAtDistance(d, stop) + Vector3{4.0f, 3.0f, -2.0f};
    EXPECT_EQ(kept.GetClosestDistanceAlongPath(probe), fresh.GetClosestDistanceAlongPath(probe));
  }
}

TEST(VertexPathCacheTest, TheSameAnchorsGetThePathBuiltBefore) {
  // Up to 4 paths and 64 MiB (64 shifted left by 20 bits), roomy enough that neither bound matters
  // here.
  VertexPathCache cache(4, 64u << 20);
  const std::shared_ptr<const VertexPath> first =
      cache.Get(BezierPath(SerpentineAnchors()), kSpacing, kAccuracy);
  // Anchors equal in value but held anew, as the next race's set-up makes them.
  const std::shared_ptr<const VertexPath> again =
      cache.Get(BezierPath(SerpentineAnchors()), kSpacing, kAccuracy);
  EXPECT_EQ(again, first);
  // The first Get found nothing and built the path, so only the second counts as a hit.
  EXPECT_EQ(cache.hits(), 1u);
  ExpectSamePath(*again, VertexPath(BezierPath(SerpentineAnchors()), kSpacing, kAccuracy));
}

TEST(VertexPathCacheTest, AnyDifferenceInTheInputIsBuiltAfresh) {
  std::vector<Vector3> nudged = SerpentineAnchors();
  // Anchor 40 of the 90 lies about 50 below zero, where neighbouring floats are roughly 4e-6
  // apart, so a nudge of 1e-4 survives rounding and really changes the value.
  nudged[40].y += 1e-4f;
  std::vector<Vector3> shorter = SerpentineAnchors();
  shorter.pop_back();
  struct Case {
    const char* name;
    std::vector<Vector3> anchors;
    float spacing;
    int accuracy;
  };
  const Case cases[] = {
      {"one anchor moved a tenth of a millimetre", nudged, kSpacing, kAccuracy},
      {"other anchors", SerpentineAnchors(8), kSpacing, kAccuracy},
      {"an anchor fewer", shorter, kSpacing, kAccuracy},
      {"finer spacing", SerpentineAnchors(), kSpacing * 0.5f, kAccuracy},
      {"other accuracy", SerpentineAnchors(), kSpacing, kAccuracy + 1},
  };
  for (const Case& c : cases) {
    // A new cache for each case keeps the hit count down to these two calls and leaves no path
    // from an earlier case to be found.
    VertexPathCache cache(4, 64u << 20);
    const auto base = cache.Get(BezierPath(SerpentineAnchors()), kSpacing, kAccuracy);
    const auto other = cache.Get(BezierPath(c.anchors), c.spacing, c.accuracy);
    EXPECT_NE(other, base) << c.name;
    EXPECT_EQ(cache.hits(), 0u) << c.name;
    ExpectSamePath(*other, VertexPath(BezierPath(c.anchors), c.spacing, c.accuracy));
  }
}

TEST(VertexPathCacheTest, TheLeastRecentlyUsedGoesPastTheBoundAndItsHoldersKeepIt) {
  VertexPathCache cache(2, 64u << 20);
  const auto a = cache.Get(BezierPath(SerpentineAnchors(1)), kSpacing, kAccuracy);
  const auto b = cache.Get(BezierPath(SerpentineAnchors(2)), kSpacing, kAccuracy);
  EXPECT_EQ(cache.Get(BezierPath(SerpentineAnchors(1)), kSpacing, kAccuracy), a);  // a is recent
  // The cache held 1 and 2, and the Get above made 1 the more recent, so adding 3 pushes out 2.
  // Had eviction gone by age of insertion, 1 would have gone and the next check for a would fail.
  cache.Get(BezierPath(SerpentineAnchors(3)), kSpacing, kAccuracy);
  EXPECT_EQ(cache.entries(), 2u);
  EXPECT_EQ(cache.Get(BezierPath(SerpentineAnchors(1)), kSpacing, kAccuracy), a);
  // The variable b still owns the evicted path, so a rebuilt one cannot land at the same address
  // and the pointers must differ.
  EXPECT_NE(cache.Get(BezierPath(SerpentineAnchors(2)), kSpacing, kAccuracy), b) << "b went";
  ExpectSamePath(*b, VertexPath(BezierPath(SerpentineAnchors(2)), kSpacing, kAccuracy));

  // A byte bound below one path's size keeps nothing, and still hands out the path.
  VertexPathCache tiny(4, 1024);
  const auto built = tiny.Get(BezierPath(SerpentineAnchors()), kSpacing, kAccuracy);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(tiny.entries(), 0u);
  EXPECT_EQ(tiny.bytes(), 0u);

  // The byte bound evicts too: room for about one path and a half keeps the newest alone.
  VertexPathCache narrow(4, a->MemoryBytes() * 3 / 2);
  narrow.Get(BezierPath(SerpentineAnchors(1)), kSpacing, kAccuracy);
  narrow.Get(BezierPath(SerpentineAnchors(2)), kSpacing, kAccuracy);
  EXPECT_EQ(narrow.entries(), 1u);
  EXPECT_LE(narrow.bytes(), a->MemoryBytes() * 3 / 2);
}

}  // namespace
}  // namespace engine::testing
