#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/fx/FreshOnCopy.h"
#include "engine/scene/Component.h"

namespace engine {

// One recorded place of a trail: where the emitter was, and when (game time).
struct TrailPoint {
  Vector3 position;
  double time = 0.0;
};

// A ribbon left behind a moving object (rear lights, tyre marks, wing tips). While `emitting`,
// the emitter's world position is recorded at the end of every frame's updates; points older than
// `time` seconds of game time fall away, so the ribbon is `time` seconds long. The renderer joins
// the points, oldest first, and ends the ribbon at the emitter's current position.
class TrailEffect final : public Component {
  TOBOGGAN_COMPONENT(TrailEffect)

 public:
  bool emitting = true;
  // Seconds of game time a point stays: the trail's length.
  float time = 0.5f;
  float width = 0.1f;
  Color color = Color::white;
  // The emitter must have moved this far (metres) from the last point before a new one is kept.
  float minVertexDistance = 0.1f;
  // The most points a trail may keep, so content cannot ask for more than any trail needs.
  static constexpr int kMaxPoints = 10000;
  // Points kept at most, 2 to kMaxPoints; when full, the oldest gives way.
  int maxPoints = 64;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;

  // Erases every recorded point.
  void Clear();
  int pointCount() const { return points_->count; }
  // The recorded points from the oldest (index 0) to the newest.
  const TrailPoint& point(int index) const;

  void ReserveStorage() override;
  void LateUpdate() override;

 private:
  struct Points {
    std::vector<TrailPoint> ring;
    int oldest = 0;
    int count = 0;
  };
  void DropExpired(double now);
  void Record(Vector3 position, double now);
  void SizeRing();

  FreshOnCopy<Points> points_;
};

}  // namespace engine
