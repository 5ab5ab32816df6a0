/*
 * Turns a label away from its camera in the late update and computes how much of it shows at a
 * given distance.
 */
#include "engine/ui/WorldText.h"

#include "engine/scene/Methods.h"
#include "engine/scene/Transform.h"

namespace engine {

void WorldText::Reflect(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("color", color);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment);
  v.Field("faceCamera", faceCamera);
  v.Field("outlineColor", outlineColor);
  v.Field("minScreenHeight", minScreenHeight);
  v.Field("maxScreenHeight", maxScreenHeight);
  v.Field("fadeDistance", fadeDistance);
  v.Field("hideDistance", hideDistance);
  v.Field("keepClear", keepClear);
}

float WorldText::Visibility(float distance) const {
  // Without a ramp between the two distances the division below could be by zero, so the label
  // switches on at hideDistance; with both at 0 it gives 1 for distances from 0 up.
  if (fadeDistance <= hideDistance) return distance < hideDistance ? 0.0f : 1.0f;
  // With hideDistance 4 and fadeDistance 10, a distance of 7 gives 3 / 6 = 0.5.
  return Mathf::Clamp01((distance - hideDistance) / (fadeDistance - hideDistance));
}

const MethodTable* WorldText::Methods() const {
  static const MethodTable table = MethodTable().Add("SetText", &WorldText::SetText);
  return &table;
}

void WorldText::LateUpdate() {
  if (const Transform* camera = faceCamera.get()) FaceAwayFrom(*camera);
}

void WorldText::FaceAwayFrom(const Transform& camera) {
  const Vector3 away = transform().position() - camera.position();
  // A camera sitting on the label gives no direction to face.
  if (away.sqrMagnitude() < 1e-10f) return;
  transform().SetRotation(Quaternion::LookRotation(away, camera.up()));
}

}  // namespace engine
