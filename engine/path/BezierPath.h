#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// An open cubic Bezier spline in full 3D through an ordered list of anchors. Every pair of
// neighbouring anchors is joined by one cubic segment whose two control handles are placed
// automatically from the neighbouring anchors, so the curve passes through every anchor with a
// smooth (tangent-continuous) bend:
//   - an inner anchor's two handles lie on one line through it, along the direction that bisects
//     the directions to its two neighbours, each at kAutoHandleFraction of the distance to the
//     neighbour on its side;
//   - the handle at either end of the path sits half-way between its end anchor and the next
//     handle along, so the path leaves its ends without a kink.
// Anchors are taken as given: duplicates and sharp turns stay in the curve.
//
// A path needs at least two anchors; with fewer it is not ok() and error() says why (two anchors
// give a straight line).
class BezierPath {
 public:
  // How far along the bisector an automatic handle reaches, as a share of the distance to the
  // neighbouring anchor on its side.
  static constexpr float kAutoHandleFraction = 0.5f;

  explicit BezierPath(std::vector<Vector3> anchors);
  // The path, or nothing with `error` set when the anchors cannot form one.
  static std::optional<BezierPath> Create(std::vector<Vector3> anchors, std::string& error);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // 0 when the path is not ok.
  int NumAnchors() const;
  // NumAnchors() - 1, and 0 when the path is not ok.
  int NumSegments() const;
  Vector3 GetAnchor(int index) const;
  // Anchor `segment`, its outgoing handle, the incoming handle of the next anchor, the next anchor.
  std::array<Vector3, 4> GetSegmentPoints(int segment) const;
  // Every point in path order: anchor, handle, handle, anchor, handle, handle, ..., anchor.
  std::span<const Vector3> points() const { return points_; }

  // The point of segment `segment` at parameter t in [0, 1] (not arc length).
  Vector3 EvaluateSegment(int segment, float t) const;
  // d/dt of EvaluateSegment; zero where the handles collapse onto an anchor.
  Vector3 SegmentDerivative(int segment, float t) const;

 private:
  void PlaceAutomaticHandles();

  std::vector<Vector3> points_;
  std::string error_;
};

}  // namespace engine
