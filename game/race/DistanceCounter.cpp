/*
 * Names the counter's fields for reflection; the ordering rule itself is inline in the header.
 */
#include "game/race/DistanceCounter.h"

namespace game {

void DistanceCounter::Reflect(engine::FieldVisitor& v) {
  v.Field("distance", distance);
  v.Field("text", text);
  v.Field("rank", rank);
  v.Field("finishPlace", finishPlace);
  v.Field("finishTime", finishTime);
}

}  // namespace game
