/*
 * Places the camera rigidly around its target, using the track's heading instead of the target's
 * own rotation. LateUpdate calls Refresh, which projects the target onto the path, takes the yaw
 * there and turns the offset by it. Refresh is also callable by name through the method table.
 */
#include "game/race/CameraFollowRotate.h"

#include "engine/path/EndOfPathInstruction.h"
#include "engine/scene/Methods.h"

namespace game {

void CameraFollowRotate::Start() { initoffsetz = offsetPosition.z; }

void CameraFollowRotate::Refresh() {
  // Without a target or a built path the camera keeps its last pose and distance.
  if (!target || !midPath || !midPath->path()) return;
  const engine::VertexPath& track = *midPath->path();
  const engine::Vector3 followed = target->position();
  distanceTravelled = track.GetClosestDistanceAlongPath(followed);
  // Only the yaw is kept, so slopes and banking of the track do not tilt the camera.
  const float yaw =
      track.GetRotationAtDistance(distanceTravelled, engine::EndOfPathInstruction::Loop)
          .eulerAngles()
          .y;
  // At a yaw of 180 an offset of (0, 5, -10) becomes (0, 5, 10): the height stays and the camera
  // changes sides.
  transform().SetPositionAndRotation(followed + ApplyRotationToVector(offsetPosition, yaw),
                                     engine::Quaternion::Euler(kPitch, yaw, 0.0f));
}

engine::Vector3 CameraFollowRotate::ApplyRotationToVector(engine::Vector3 vec, float angle) const {
  return engine::Quaternion::Euler(0.0f, angle, 0.0f) * vec;
}

void CameraFollowRotate::Reflect(engine::FieldVisitor& v) {
  v.Field("target", target);
  v.Field("offsetPosition", offsetPosition);
  v.Field("velocity", velocity);
  v.Field("midPath", midPath);
  v.Field("distanceTravelled", distanceTravelled);
  v.Field("isFinish", isFinish);
  v.Field("smoothness", smoothness);
  v.Field("isfly", isfly);
  v.Field("moveHardness", moveHardness);
  v.Field("lookHardness", lookHardness);
  v.Field("placeHolder", placeHolder);
  v.Field("deviationChangeTimeRange", deviationChangeTimeRange);
  v.Field("_timer", _timer);
  v.Field("_currentDeviationDuration", _currentDeviationDuration);
  v.Field("initoffsetz", initoffsetz);
}

const engine::MethodTable* CameraFollowRotate::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("Refresh", &CameraFollowRotate::Refresh)
          .Add("ApplyRotationToVector", &CameraFollowRotate::ApplyRotationToVector);
  return &table;
}

}  // namespace game
