#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/path/BezierPath.h"
#include "engine/path/EndOfPathInstruction.h"
#include "engine/path/SegmentBvh.h"

namespace engine {

// A Bezier path sampled into evenly spaced vertices: what cars, the camera and the race HUD query
// every frame. Each vertex carries its arc length from the start (its distance along the curve),
// the unit tangent (the driving direction) and the unit normal (world up made perpendicular to
// the tangent: up - (up . t) t, normalised; where the tangent is vertical the previous vertex's
// normal is carried on).
//
// Sampling. Vertices lie on the curve at equal arc-length steps of length() / n, with n the
// smallest count that keeps the step at or below `spacing`, so both ends are vertices. The
// default spacing of 0.25 world units is a quarter of what a car at its top speed of about 60
// units/s covers in a 60 Hz frame, and queries interpolate between the two vertices around a
// distance, so motion along the path stays smooth; on a bend of radius 5 the polyline strays
// less than 2 mm from the curve. Arc length is measured by walking each Bezier segment in fine
// parameter steps: `accuracy` steps per spacing at least, counted against the segment's control
// polygon (which is never shorter than the curve).
//
// Distance queries take any distance and bring it onto the path first as `eop` says: Loop wraps
// it modulo length(), Reverse bounces between the ends, Stop clamps it to [0, length()].
//
// Closest-point queries project onto the sampled polyline through a bounding-volume hierarchy of
// its segments built here, so they cost about log(vertex count) and never allocate.
class VertexPath {
 public:
  static constexpr float kDefaultSpacing = 0.25f;
  static constexpr int kDefaultAccuracy = 10;
  // Spacing is kept at or above this, and accuracy at or above 1.
  static constexpr float kMinSpacing = 0.001f;
  // The most vertices a path samples into, however long it is.
  static constexpr int kMaxVertices = 1 << 20;

  // A Bezier path that is not ok gives an empty vertex path: no vertices, length 0, and queries
  // answer the origin, distance 0, forward, up and the identity rotation.
  explicit VertexPath(const BezierPath& bezier, float spacing = kDefaultSpacing,
                      int accuracy = kDefaultAccuracy);

  float length() const { return length_; }
  int NumPoints() const { return static_cast<int>(points_.size()); }
  bool empty() const { return points_.empty(); }
  // The arc-length step actually used between neighbouring vertices (<= the requested spacing).
  float spacing() const { return step_; }

  std::span<const Vector3> points() const { return points_; }
  std::span<const Vector3> tangents() const { return tangents_; }
  std::span<const Vector3> normals() const { return normals_; }
  // Arc length of each vertex: 0 for the first, length() for the last.
  std::span<const float> distances() const { return distances_; }

  Vector3 GetPointAtDistance(float distance, EndOfPathInstruction eop) const;
  // Unit tangent: the direction of travel.
  Vector3 GetDirectionAtDistance(float distance, EndOfPathInstruction eop) const;
  // Unit normal: up for a car on the path.
  Vector3 GetNormalAtDistance(float distance, EndOfPathInstruction eop) const;
  // Forward along the tangent, up along the normal.
  Quaternion GetRotationAtDistance(float distance, EndOfPathInstruction eop) const;

  // Arc length of the point of the sampled path nearest to `worldPoint`.
  float GetClosestDistanceAlongPath(Vector3 worldPoint) const;
  Vector3 GetClosestPointOnPath(Vector3 worldPoint) const;
  // GetClosestDistanceAlongPath by testing every segment: the reference the index is checked
  // against in tests and benchmarks. Linear in the vertex count; not for frame code.
  float GetClosestDistanceAlongPathByScan(Vector3 worldPoint) const;
  // How many distance and closest-point queries this path has answered: the benchmarks weigh a
  // race frame against the path work it does. A path shared through VertexPathCache counts the
  // queries of every holder.
  std::uint64_t queryCount() const { return queries_.get(); }
  // The heap memory the path holds, its segment index included.
  std::size_t MemoryBytes() const;

 private:
  // A shared path may be queried from several threads. The count is bumped without a lock (as
  // cheap as a plain number), so a query made at the very same moment on another thread may go
  // uncounted; the path's answers never depend on it.
  class QueryCount {
   public:
    QueryCount() = default;
    QueryCount(const QueryCount& other) : count_(other.get()) {}
    QueryCount& operator=(const QueryCount& other) {
      count_.store(other.get(), std::memory_order_relaxed);
      return *this;
    }
    void Bump() const {
      count_.store(count_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    std::uint64_t get() const { return count_.load(std::memory_order_relaxed); }

   private:
    mutable std::atomic<std::uint64_t> count_{0};
  };
  QueryCount queries_;
  // The vertex at or before a distance, and how far towards the next one it lies.
  struct Place {
    int index;
    float t;
  };

  void Sample(const BezierPath& bezier, float spacing, int accuracy);
  void FillMissingTangents();
  void ComputeNormals();
  float WrapDistance(float distance, EndOfPathInstruction eop) const;
  Place Locate(float distance, EndOfPathInstruction eop) const;
  float DistanceAt(const SegmentBvh::Hit& hit) const;

  std::vector<Vector3> points_;
  std::vector<Vector3> tangents_;
  std::vector<Vector3> normals_;
  std::vector<float> distances_;
  float length_ = 0.0f;
  float step_ = 0.0f;
  SegmentBvh index_;
};

}  // namespace engine
