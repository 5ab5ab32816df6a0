#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Finds the segment of a polyline nearest to a point, in logarithmic time for points near the
// line. The segments are grouped into a bounding-volume hierarchy built once (median splits on
// the longest axis, a few segments per leaf); a query walks it nearest box first and skips every
// box farther than the best segment found so far. Queries never allocate.
//
// Among segments at exactly the same distance the lowest index wins, the same answer a scan from
// the first segment to the last gives (NearestByScan), so the two can be compared for equality.
class SegmentBvh {
 public:
  struct Hit {
    int segment = -1;  // index of the segment from polyline[segment] to polyline[segment + 1]
    float t = 0.0f;    // where along it the nearest point lies, in [0, 1]
    float sqrDistance = Mathf::Infinity;
  };

  SegmentBvh() = default;
  // Indexes the segments between consecutive points (none for fewer than two points).
  explicit SegmentBvh(std::span<const Vector3> polyline);

  // segment -1 when there are no segments.
  Hit Nearest(Vector3 point) const;
  // The same answer by testing every segment: the reference the hierarchy is checked against.
  Hit NearestByScan(Vector3 point) const;

  int NumSegments() const { return static_cast<int>(segments_.size()); }
  // The heap memory the hierarchy holds.
  std::size_t MemoryBytes() const {
    return segments_.capacity() * sizeof(Segment) + nodes_.capacity() * sizeof(Node);
  }

 private:
  struct Segment {
    Vector3 start;
    Vector3 end;
    int index;
  };
  // A leaf holds segments_[first, first + count); an inner node (count 0) has its children at
  // nodes_[first] and nodes_[first + 1].
  struct Node {
    Vector3 min;
    Vector3 max;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };

  static constexpr std::uint32_t kLeafSize = 4;
  // The query's stack of boxes still to visit. Median splits keep the tree balanced, so its depth
  // is at most log2 of the segment count, far below this for any path that fits in memory.
  static constexpr int kMaxStack = 64;

  void Build(std::uint32_t nodeIndex, std::uint32_t begin, std::uint32_t end, float padding);
  static float SqrDistanceToBox(const Node& node, Vector3 point);
  static void TestSegment(const Segment& segment, Vector3 point, Hit& best);

  std::vector<Segment> segments_;  // in leaf order
  std::vector<Node> nodes_;        // nodes_[0] is the root
};

}  // namespace engine
