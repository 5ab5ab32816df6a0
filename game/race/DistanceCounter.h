#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/WorldText.h"

namespace game {

// One per car, on its follower root: how far along the track the car is and where it stands in
// the race. The car's follower copies its arc length into `distance` after all frame updates; the
// standings sort the counters by it and write `rank` and the label text.
class DistanceCounter final : public engine::Component {
  TOBOGGAN_COMPONENT(DistanceCounter)

 public:
  // The car's arc length along the track path, world units.
  float distance = 0.0f;
  // The world-space label over the car that shows "1st" .. "6th".
  engine::Ref<engine::WorldText> text;
  // 1 = leading .. 6; 0 until the standings have ranked the car once.
  int rank = 0;
  // The car's place over the finish line (1 = first across), 0 while it is still racing. A
  // finished car ranks by it, ahead of every car still racing.
  int finishPlace = 0;
  // Seconds from the race's start to the car's crossing (game time); negative while racing.
  float finishTime = -1.0f;

  // True when this car stands ahead of `other` in the race.
  bool IsAheadOf(const DistanceCounter& other) const {
    if (finishPlace > 0) return other.finishPlace == 0 || finishPlace < other.finishPlace;
    return other.finishPlace == 0 && distance > other.distance;
  }

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
