#include "engine/path/SegmentBvh.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

Vector3 Centre(Vector3 a, Vector3 b) { return (a + b) * 0.5f; }

int LongestAxis(Vector3 extent) {
  if (extent.x >= extent.y && extent.x >= extent.z) return 0;
  return extent.y >= extent.z ? 1 : 2;
}

}  // namespace

SegmentBvh::SegmentBvh(std::span<const Vector3> polyline) {
  if (polyline.size() < 2) return;
  segments_.reserve(polyline.size() - 1);
  float largestCoordinate = 0.0f;
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
    segments_.push_back({polyline[i], polyline[i + 1], static_cast<int>(i)});
  }
  for (Vector3 p : polyline) {
    largestCoordinate =
        std::max({largestCoordinate, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  // Boxes are grown a little beyond their segments so that rounding in the distance to a segment
  // can never make it look nearer than the box holding it; otherwise the query could skip the
  // box of the very segment the scan finds.
  const float padding = 1e-5f * (1.0f + largestCoordinate);
  // A balanced binary tree over n leaves has fewer than 2n nodes.
  nodes_.reserve(2 * segments_.size());
  nodes_.emplace_back();
  Build(0, 0, static_cast<std::uint32_t>(segments_.size()), padding);
}

void SegmentBvh::Build(std::uint32_t nodeIndex, std::uint32_t begin, std::uint32_t end,
                       float padding) {
  Vector3 boxMin{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
  Vector3 boxMax = -boxMin;
  Vector3 centreMin = boxMin;
  Vector3 centreMax = boxMax;
  for (std::uint32_t i = begin; i < end; ++i) {
    const Segment& s = segments_[i];
    boxMin = Vector3::Min(boxMin, Vector3::Min(s.start, s.end));
    boxMax = Vector3::Max(boxMax, Vector3::Max(s.start, s.end));
    const Vector3 centre = Centre(s.start, s.end);
    centreMin = Vector3::Min(centreMin, centre);
    centreMax = Vector3::Max(centreMax, centre);
  }
  const Vector3 pad{padding, padding, padding};
  nodes_[nodeIndex].min = boxMin - pad;
  nodes_[nodeIndex].max = boxMax + pad;

  if (end - begin <= kLeafSize) {
    nodes_[nodeIndex].first = begin;
    nodes_[nodeIndex].count = end - begin;
    return;
  }
  const int axis = LongestAxis(centreMax - centreMin);
  const std::uint32_t middle = begin + (end - begin) / 2;
  std::nth_element(segments_.begin() + begin, segments_.begin() + middle, segments_.begin() + end,
                   [axis](const Segment& a, const Segment& b) {
                     return Centre(a.start, a.end)[axis] < Centre(b.start, b.end)[axis];
                   });
  const auto left = static_cast<std::uint32_t>(nodes_.size());
  nodes_.emplace_back();
  nodes_.emplace_back();
  nodes_[nodeIndex].first = left;
  nodes_[nodeIndex].count = 0;
  Build(left, begin, middle, padding);
  Build(left + 1, middle, end, padding);
}

float SegmentBvh::SqrDistanceToBox(const Node& node, Vector3 point) {
  // Per axis, how far the point lies outside the box's slab (0 inside it).
  const float dx = std::max(std::max(node.min.x - point.x, point.x - node.max.x), 0.0f);
  const float dy = std::max(std::max(node.min.y - point.y, point.y - node.max.y), 0.0f);
  const float dz = std::max(std::max(node.min.z - point.z, point.z - node.max.z), 0.0f);
  return dx * dx + dy * dy + dz * dz;
}

void SegmentBvh::TestSegment(const Segment& segment, Vector3 point, Hit& best) {
  const Vector3 along = segment.end - segment.start;
  const float lengthSquared = Vector3::Dot(along, along);
  const float t = lengthSquared > 0.0f
                      ? Mathf::Clamp01(Vector3::Dot(point - segment.start, along) / lengthSquared)
                      : 0.0f;
  const float sqrDistance = (point - (segment.start + along * t)).sqrMagnitude();
  if (sqrDistance < best.sqrDistance ||
      (sqrDistance == best.sqrDistance && segment.index < best.segment)) {
    best = {segment.index, t, sqrDistance};
  }
}

SegmentBvh::Hit SegmentBvh::Nearest(Vector3 point) const {
  Hit best;
  if (nodes_.empty()) return best;

  struct Pending {
    std::uint32_t node;
    float sqrDistance;
  };
  Pending stack[kMaxStack];
  int size = 0;
  stack[size++] = {0, SqrDistanceToBox(nodes_[0], point)};
  while (size > 0) {
    const Pending pending = stack[--size];
    // A box exactly as far as the best may still hold a tie with a lower index.
    if (pending.sqrDistance > best.sqrDistance) continue;
    const Node& node = nodes_[pending.node];
    if (node.count > 0) {
      for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
        TestSegment(segments_[i], point, best);
      }
      continue;
    }
    Pending nearer{node.first, SqrDistanceToBox(nodes_[node.first], point)};
    Pending farther{node.first + 1, SqrDistanceToBox(nodes_[node.first + 1], point)};
    if (farther.sqrDistance < nearer.sqrDistance) std::swap(nearer, farther);
    // The nearer child goes on top so that it is searched first and tightens the bound early.
    assert(size + 2 <= kMaxStack);
    if (farther.sqrDistance <= best.sqrDistance) stack[size++] = farther;
    if (nearer.sqrDistance <= best.sqrDistance) stack[size++] = nearer;
  }
  return best;
}

SegmentBvh::Hit SegmentBvh::NearestByScan(Vector3 point) const {
  Hit best;
  for (const Segment& segment : segments_)
    TestSegment(segment, point, best);
  return best;
}

}  // namespace engine
