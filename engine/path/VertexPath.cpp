#include "engine/path/VertexPath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// Below this sine of the angle between tangent and world up the tangent counts as vertical, and
// up made perpendicular to it is too short to give a trustworthy direction.
constexpr float kVerticalSine = 1e-3f;
// Caps the fine steps of one segment (a segment thousands of units long at fine accuracy).
constexpr int kMaxStepsPerSegment = 1 << 22;

int FineSteps(const BezierPath& bezier, int segment, float spacing, int accuracy) {
  const auto [p0, p1, p2, p3] = bezier.GetSegmentPoints(segment);
  const float controlPolygon =
      Vector3::Distance(p0, p1) + Vector3::Distance(p1, p2) + Vector3::Distance(p2, p3);
  const double steps = std::ceil(static_cast<double>(controlPolygon) * accuracy / spacing);
  return static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(kMaxStepsPerSegment)));
}

// World up made perpendicular to the tangent, or zero where the tangent is vertical.
Vector3 UprightNormal(Vector3 tangent) {
  const Vector3 upright = Vector3::up - tangent * tangent.y;
  const float magnitude = upright.magnitude();
  return magnitude > kVerticalSine ? upright / magnitude : Vector3::zero;
}

}  // namespace

VertexPath::VertexPath(const BezierPath& bezier, float spacing, int accuracy) {
  if (!bezier.ok()) return;
  Sample(bezier, std::max(spacing, kMinSpacing), std::max(accuracy, 1));
  FillMissingTangents();
  ComputeNormals();
  index_ = SegmentBvh(points_);
}

void VertexPath::Sample(const BezierPath& bezier, float spacing, int accuracy) {
  const int segments = bezier.NumSegments();
  std::vector<int> steps(static_cast<std::size_t>(segments));
  for (int s = 0; s < segments; ++s)
    steps[s] = FineSteps(bezier, s, spacing, accuracy);

  // Walks every segment in its fine steps, calling visit(segment, t0, t1, walked, piece) for each
  // step from parameter t0 to t1, `walked` being the arc length before it and `piece` its length.
  // Both passes below walk identically, so they agree on every length to the last bit.
  auto walk = [&](auto&& visit) {
    double walked = 0.0;
    for (int s = 0; s < segments; ++s) {
      Vector3 previous = bezier.EvaluateSegment(s, 0.0f);
      float previousT = 0.0f;
      for (int k = 1; k <= steps[s]; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps[s]);
        const Vector3 current = bezier.EvaluateSegment(s, t);
        const double piece = Vector3::Distance(previous, current);
        visit(s, previousT, t, walked, piece);
        walked += piece;
        previous = current;
        previousT = t;
      }
    }
    return walked;
  };

  const double total = walk([](int, float, float, double, double) {});
  // A path far longer than any track would sample into more memory than it is worth: past
  // kMaxVertices the vertices are spaced wider.
  const double wanted = std::ceil(total / spacing);
  const double intervals =
      wanted <= static_cast<double>(kMaxVertices - 1) ? std::max(1.0, wanted) : kMaxVertices - 1;
  const auto count = static_cast<std::size_t>(intervals);
  const double step = total / intervals;

  auto emit = [&](int segment, float t, double distance) {
    points_.push_back(bezier.EvaluateSegment(segment, t));
    tangents_.push_back(bezier.SegmentDerivative(segment, t).normalized());
    distances_.push_back(static_cast<float>(distance));
  };
  points_.reserve(count + 1);
  tangents_.reserve(count + 1);
  distances_.reserve(count + 1);

  emit(0, 0.0f, 0.0);
  std::size_t next = 1;
  walk([&](int s, float t0, float t1, double walked, double piece) {
    // Every vertex whose arc length falls inside this fine step is placed on the curve by
    // interpolating the parameter, which the fine steps keep close to linear in arc length.
    while (next < count && static_cast<double>(next) * step <= walked + piece) {
      const double target = static_cast<double>(next) * step;
      const double fraction = piece > 0.0 ? (target - walked) / piece : 0.0;
      emit(s, t0 + static_cast<float>(fraction) * (t1 - t0), target);
      ++next;
    }
  });
  for (; next < count; ++next)
    emit(segments - 1, 1.0f, static_cast<double>(next) * step);
  emit(segments - 1, 1.0f, total);

  length_ = static_cast<float>(total);
  step_ = static_cast<float>(step);
}

void VertexPath::FillMissingTangents() {
  // Where handles collapse onto an anchor the derivative vanishes; the chord through the
  // neighbouring vertices gives the direction there.
  const std::size_t last = points_.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    if (tangents_[i] != Vector3::zero) continue;
    tangents_[i] = (points_[std::min(i + 1, last)] - points_[i == 0 ? 0 : i - 1]).normalized();
  }
  // A path of zero length has no direction at all: carry the nearest known one, else forward.
  auto known = std::find_if(tangents_.begin(), tangents_.end(),
                            [](Vector3 t) { return t != Vector3::zero; });
  Vector3 carried = known != tangents_.end() ? *known : Vector3::forward;
  for (Vector3& tangent : tangents_) {
    if (tangent == Vector3::zero) {
      tangent = carried;
    } else {
      carried = tangent;
    }
  }
}

void VertexPath::ComputeNormals() {
  // Vertical stretches have no upright normal of their own and carry the one before them; a path
  // that starts vertical borrows the first upright normal further on, and a path vertical all
  // along leans back from its climb (or forward into its drop), as a car pitched onto it would.
  Vector3 carried = tangents_[0].y > 0.0f ? Vector3::back : Vector3::forward;
  for (Vector3 tangent : tangents_) {
    const Vector3 upright = UprightNormal(tangent);
    if (upright != Vector3::zero) {
      carried = upright;
      break;
    }
  }
  normals_.reserve(tangents_.size());
  for (Vector3 tangent : tangents_) {
    Vector3 normal = UprightNormal(tangent);
    if (normal == Vector3::zero) {
      // Keep the carried normal, made perpendicular to this tangent again.
      normal = Vector3::ProjectOnPlane(carried, tangent).normalized();
      if (normal == Vector3::zero) normal = carried;
    }
    normals_.push_back(normal);
    carried = normal;
  }
}

float VertexPath::WrapDistance(float distance, EndOfPathInstruction eop) const {
  float wrapped = 0.0f;
  switch (eop) {
    case EndOfPathInstruction::Loop:
      wrapped = Mathf::Repeat(distance, length_);
      break;
    case EndOfPathInstruction::Reverse:
      wrapped = Mathf::PingPong(distance, length_);
      break;
    case EndOfPathInstruction::Stop:
      wrapped = Mathf::Clamp(distance, 0.0f, length_);
      break;
  }
  // A distance that is not a number (or an infinity wrapped) holds at the start.
  if (!(wrapped >= 0.0f)) return 0.0f;
  return std::min(wrapped, length_);
}

VertexPath::Place VertexPath::Locate(float distance, EndOfPathInstruction eop) const {
  const int lastSegment = NumPoints() - 2;
  if (lastSegment < 0 || !(step_ > 0.0f)) return {0, 0.0f};
  const float wrapped = WrapDistance(distance, eop);
  // Vertices are evenly spaced, so the division lands on the right one up to rounding.
  int i = std::clamp(static_cast<int>(wrapped / step_), 0, lastSegment);
  while (i > 0 && wrapped < distances_[i])
    --i;
  while (i < lastSegment && wrapped > distances_[i + 1])
    ++i;
  const float span = distances_[i + 1] - distances_[i];
  const float t = span > 0.0f ? Mathf::Clamp01((wrapped - distances_[i]) / span) : 0.0f;
  return {i, t};
}

Vector3 VertexPath::GetPointAtDistance(float distance, EndOfPathInstruction eop) const {
  queries_.Bump();
  if (points_.empty()) return Vector3::zero;
  const Place place = Locate(distance, eop);
  return Vector3::LerpUnclamped(points_[place.index], points_[place.index + 1], place.t);
}

Vector3 VertexPath::GetDirectionAtDistance(float distance, EndOfPathInstruction eop) const {
  queries_.Bump();
  if (points_.empty()) return Vector3::forward;
  const Place place = Locate(distance, eop);
  const Vector3 blended =
      Vector3::LerpUnclamped(tangents_[place.index], tangents_[place.index + 1], place.t);
  const Vector3 direction = blended.normalized();
  return direction == Vector3::zero ? tangents_[place.index] : direction;
}

Vector3 VertexPath::GetNormalAtDistance(float distance, EndOfPathInstruction eop) const {
  queries_.Bump();
  if (points_.empty()) return Vector3::up;
  const Place place = Locate(distance, eop);
  const Vector3 blended =
      Vector3::LerpUnclamped(normals_[place.index], normals_[place.index + 1], place.t);
  const Vector3 normal = blended.normalized();
  return normal == Vector3::zero ? normals_[place.index] : normal;
}

Quaternion VertexPath::GetRotationAtDistance(float distance, EndOfPathInstruction eop) const {
  queries_.Bump();
  if (points_.empty()) return Quaternion::identity();
  return Quaternion::LookRotation(GetDirectionAtDistance(distance, eop),
                                  GetNormalAtDistance(distance, eop));
}

float VertexPath::DistanceAt(const SegmentBvh::Hit& hit) const {
  if (hit.segment < 0) return 0.0f;
  const float start = distances_[hit.segment];
  return start + (distances_[hit.segment + 1] - start) * hit.t;
}

float VertexPath::GetClosestDistanceAlongPath(Vector3 worldPoint) const {
  queries_.Bump();
  return DistanceAt(index_.Nearest(worldPoint));
}

Vector3 VertexPath::GetClosestPointOnPath(Vector3 worldPoint) const {
  queries_.Bump();
  const SegmentBvh::Hit hit = index_.Nearest(worldPoint);
  if (hit.segment < 0) return points_.empty() ? Vector3::zero : points_[0];
  return Vector3::LerpUnclamped(points_[hit.segment], points_[hit.segment + 1], hit.t);
}

std::size_t VertexPath::MemoryBytes() const {
  return (points_.capacity() + tangents_.capacity() + normals_.capacity()) * sizeof(Vector3) +
         distances_.capacity() * sizeof(float) + index_.MemoryBytes();
}

float VertexPath::GetClosestDistanceAlongPathByScan(Vector3 worldPoint) const {
  return DistanceAt(index_.NearestByScan(worldPoint));
}

}  // namespace engine
