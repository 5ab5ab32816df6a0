#include "engine/path/BezierPath.h"

#include <cassert>
#include <string>
#include <utility>

namespace engine {

BezierPath::BezierPath(std::vector<Vector3> anchors) {
  if (anchors.size() < 2) {
    error_ = "a Bezier path needs at least 2 anchors, got " + std::to_string(anchors.size());
    return;
  }
  // Anchor i lives at 3i; the two handles of segment i at 3i + 1 and 3i + 2.
  points_.assign((anchors.size() - 1) * 3 + 1, Vector3::zero);
  for (std::size_t i = 0; i < anchors.size(); ++i)
    points_[i * 3] = anchors[i];
  PlaceAutomaticHandles();
}

std::optional<BezierPath> BezierPath::Create(std::vector<Vector3> anchors, std::string& error) {
  BezierPath path(std::move(anchors));
  if (!path.ok()) {
    error = path.error();
    return std::nullopt;
  }
  return path;
}

void BezierPath::PlaceAutomaticHandles() {
  const int last = static_cast<int>(points_.size()) - 1;
  for (int anchorIndex = 0; anchorIndex <= last; anchorIndex += 3) {
    const Vector3 anchor = points_[anchorIndex];
    // The bisector of the directions to both neighbours points from the previous neighbour's side
    // towards the next one's; at an end only one neighbour defines it.
    Vector3 direction = Vector3::zero;
    float previousDistance = 0.0f;
    float nextDistance = 0.0f;
    if (anchorIndex > 0) {
      const Vector3 toPrevious = points_[anchorIndex - 3] - anchor;
      direction -= toPrevious.normalized();
      previousDistance = toPrevious.magnitude();
    }
    if (anchorIndex < last) {
      const Vector3 toNext = points_[anchorIndex + 3] - anchor;
      direction += toNext.normalized();
      nextDistance = toNext.magnitude();
    }
    direction = direction.normalized();
    if (anchorIndex > 0) {
      points_[anchorIndex - 1] = anchor - direction * (previousDistance * kAutoHandleFraction);
    }
    if (anchorIndex < last) {
      points_[anchorIndex + 1] = anchor + direction * (nextDistance * kAutoHandleFraction);
    }
  }
  // The end handles have only one neighbour to follow: half-way towards the next handle keeps the
  // ends free of a kink or an overshoot.
  points_[1] = (points_[0] + points_[2]) * 0.5f;
  points_[last - 1] = (points_[last] + points_[last - 2]) * 0.5f;
}

int BezierPath::NumAnchors() const {
  return points_.empty() ? 0 : static_cast<int>(points_.size() / 3) + 1;
}

int BezierPath::NumSegments() const { return points_.empty() ? 0 : NumAnchors() - 1; }

Vector3 BezierPath::GetAnchor(int index) const {
  assert(index >= 0 && index < NumAnchors());
  return points_[static_cast<std::size_t>(index) * 3];
}

std::array<Vector3, 4> BezierPath::GetSegmentPoints(int segment) const {
  assert(segment >= 0 && segment < NumSegments());
  const std::size_t first = static_cast<std::size_t>(segment) * 3;
  return {points_[first], points_[first + 1], points_[first + 2], points_[first + 3]};
}

Vector3 BezierPath::EvaluateSegment(int segment, float t) const {
  const auto [p0, p1, p2, p3] = GetSegmentPoints(segment);
  const float u = 1.0f - t;
  return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

Vector3 BezierPath::SegmentDerivative(int segment, float t) const {
  const auto [p0, p1, p2, p3] = GetSegmentPoints(segment);
  const float u = 1.0f - t;
  return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}

}  // namespace engine
