/*
 * Keeps a moving object's recent positions in a fixed-size ring buffer. Each LateUpdate drops the
 * points that have outlived `time`, then records the current position if `emitting` is set.
 * `oldest` and `count` mark the live stretch of the ring, and point() maps an index in age order
 * onto it.
 */
#include "engine/fx/TrailEffect.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Methods.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

void TrailEffect::Reflect(FieldVisitor& v) {
  v.Field("emitting", emitting);
  v.Field("time", time);
  v.Field("width", width);
  v.Field("color", color);
  v.Field("minVertexDistance", minVertexDistance);
  v.Field("maxPoints", maxPoints, 2, kMaxPoints);
}

const MethodTable* TrailEffect::Methods() const {
  static const MethodTable table =
      MethodTable().Add("Clear", &TrailEffect::Clear).Add("pointCount", &TrailEffect::pointCount);
  return &table;
}

void TrailEffect::Clear() {
  points_->oldest = 0;
  points_->count = 0;
}

const TrailPoint& TrailEffect::point(int index) const {
  assert(index >= 0 && index < points_->count);
  const auto capacity = static_cast<int>(points_->ring.size());
  return points_->ring[static_cast<std::size_t>((points_->oldest + index) % capacity)];
}

// `time` (the field) hides Component::time() inside this class, hence the qualified clock.
void TrailEffect::LateUpdate() {
  const double now = Component::time().time();
  // Expiry runs even when not emitting, so a trail that is switched off still fades away.
  DropExpired(now);
  if (emitting) Record(transform().position(), now);
}

void TrailEffect::DropExpired(double now) {
  Points& p = *points_;
  const auto capacity = static_cast<int>(p.ring.size());
  // Points are stored in time order, so the loop can stop at the first one young enough.
  while (p.count > 0 && now - p.ring[static_cast<std::size_t>(p.oldest)].time > time) {
    p.oldest = (p.oldest + 1) % capacity;
    --p.count;
  }
}

void TrailEffect::ReserveStorage() { SizeRing(); }

void TrailEffect::SizeRing() {
  Points& p = *points_;
  const auto capacity = static_cast<std::size_t>(std::clamp(maxPoints, 2, kMaxPoints));
  // The ring is sized once (again only if maxPoints changes), never per frame.
  if (p.ring.size() == capacity) return;
  p.ring.assign(capacity, TrailPoint{});
  p.oldest = 0;
  p.count = 0;
}

void TrailEffect::Record(Vector3 position, double now) {
  SizeRing();
  Points& p = *points_;
  const std::size_t capacity = p.ring.size();
  // Distance is measured from the last kept point, not the last frame, so slow movement adds up
  // until it counts.
  if (p.count > 0 && Vector3::Distance(point(p.count - 1).position, position) < minVertexDistance) {
    return;
  }
  const int size = static_cast<int>(capacity);
  int slot;
  if (p.count < size) {
    // With size 4, oldest 3 and count 2, the next slot is (3 + 2) % 4 = 1.
    slot = (p.oldest + p.count) % size;
    ++p.count;
  } else {
    slot = p.oldest;
    p.oldest = (p.oldest + 1) % size;
  }
  p.ring[static_cast<std::size_t>(slot)] = TrailPoint{position, now};
}

}  // namespace engine
