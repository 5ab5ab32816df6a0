#include "engine/path/TrackPath.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/path/VertexPathCache.h"
#include "engine/scene/GameObject.h"

namespace engine {

void TrackPath::Awake() {
  if (!built_ && !anchors.empty()) Rebuild();
}

bool TrackPath::SetAnchors(std::vector<Vector3> newAnchors) {
  anchors = std::move(newAnchors);
  return Rebuild();
}

bool TrackPath::Rebuild() {
  built_ = true;
  BezierPath bezier(anchors);
  if (!bezier.ok()) {
    error_ = bezier.error();
    bezier_.reset();
    path_.reset();
    Log::Error("TrackPath on '{}': {}", gameObject().name(), error_);
    return false;
  }
  error_.clear();
  // Every race of a level builds the same path again; the cache hands back the one built before.
  path_ = VertexPathCache::Shared().Get(bezier, VertexPath::kDefaultSpacing,
                                        VertexPath::kDefaultAccuracy);
  bezier_ = std::move(bezier);
  return true;
}

}  // namespace engine
