#include "game/race/Finish.h"

namespace game {

void Finish::Reflect(engine::FieldVisitor& v) {
  v.Field("finishLineWayPoints", finishLineWayPoints);
}

}  // namespace game
