#include "engine/fx/Camera.h"

#include <cmath>

#include "engine/scene/Methods.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Half the view's height and width at one unit in front of the camera.
struct ViewExtent {
  float halfHeight;
  float halfWidth;
};

ViewExtent ExtentAtUnitDistance(float fieldOfView, Vector2 screenSize) {
  const float halfHeight = std::tan(0.5f * fieldOfView * Mathf::Deg2Rad);
  const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
  return {halfHeight, halfHeight * aspect};
}

}  // namespace

void Camera::Reflect(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("backgroundColor", backgroundColor);
  v.Field("depth", depth);
}

const MethodTable* Camera::Methods() const {
  static const MethodTable table =
      MethodTable().Add("WorldToScreenPoint", &Camera::WorldToScreenPoint);
  return &table;
}

Camera* Camera::Main(const World& world) {
  const LiveSet<Camera>& cameras = world.Live<Camera>();
  for (Camera* camera : cameras) {
    if (camera->gameObject().CompareTag("MainCamera")) return camera;
  }
  return cameras.empty() ? nullptr : cameras[0];
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
  const Transform& t = transform();
  const Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
  const ViewExtent extent = ExtentAtUnitDistance(fieldOfView, screenSize);
  // A point in the camera's own plane has no place on screen; keep the numbers finite.
  const float depth = std::abs(local.z) < 1e-6f ? std::copysign(1e-6f, local.z) : local.z;
  const float right = local.x / (depth * extent.halfWidth);  // -1 left edge .. 1 right edge
  const float up = local.y / (depth * extent.halfHeight);    // -1 bottom .. 1 top
  return {(right + 1.0f) * 0.5f * screenSize.x, (1.0f - up) * 0.5f * screenSize.y, local.z};
}

ScreenRay Camera::ScreenPointToRay(Vector2 screenPoint, Vector2 screenSize) const {
  const ViewExtent extent = ExtentAtUnitDistance(fieldOfView, screenSize);
  const float right = screenSize.x > 0.0f ? screenPoint.x / screenSize.x * 2.0f - 1.0f : 0.0f;
  const float up = screenSize.y > 0.0f ? 1.0f - screenPoint.y / screenSize.y * 2.0f : 0.0f;
  // The point on the plane one unit ahead; scaled by the near distance it lies on the near plane.
  const Vector3 ahead{right * extent.halfWidth, up * extent.halfHeight, 1.0f};
  const Transform& t = transform();
  const Quaternion rotation = t.rotation();
  return {t.position() + rotation * (ahead * nearClipPlane), (rotation * ahead).normalized()};
}

}  // namespace engine
