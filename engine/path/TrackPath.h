#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

// The holder of a track's path: the Bezier path through its anchors and the sampled path built
// from it. Cars keep the shared sampled path and query it every frame; nobody copies it.
//
// The path is built from the anchors configured in the scene when the component wakes, unless
// SetAnchors has already built one by then (the race setup may run first and its path must not
// be overwritten). A build from fewer than two anchors leaves no path: path() is null, error()
// names the anchor count, and the error is logged.
class TrackPath final : public Component {
  TOBOGGAN_COMPONENT(TrackPath)

 public:
  std::vector<Vector3> anchors;

  void Reflect(FieldVisitor& visitor) override { visitor.Field("anchors", anchors); }
  void Awake() override;

  // Replaces the anchors and rebuilds both paths. False when they cannot form a path.
  bool SetAnchors(std::vector<Vector3> newAnchors);

  // The sampled path, or null before a successful build.
  const std::shared_ptr<const VertexPath>& path() const { return path_; }
  // The Bezier path the sampled one came from, or null before a successful build.
  const BezierPath* bezierPath() const { return bezier_ ? &*bezier_ : nullptr; }
  // Why the last build failed; empty after a successful one.
  const std::string& error() const { return error_; }

 private:
  bool Rebuild();

  std::optional<BezierPath> bezier_;
  std::shared_ptr<const VertexPath> path_;
  std::string error_;
  bool built_ = false;
};

}  // namespace engine
