/*
 * Exposes the waypoint list to reflection under the name "waypoints".
 */
#include "game/race/WayPoints.h"

namespace game {

void WayPoints::Reflect(engine::FieldVisitor& v) { v.Field("waypoints", waypoints); }

}  // namespace game
