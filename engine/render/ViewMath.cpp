#include "engine/render/ViewMath.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/fx/Camera.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace ViewMath {

glm::vec3 ToGlm(Vector3 v) { return {v.x, v.y, v.z}; }
glm::vec4 ToGlm(Color c) { return {c.r, c.g, c.b, c.a}; }
Vector3 FromGlm(glm::vec3 v) { return {v.x, v.y, v.z}; }

namespace {
// The rotation as a matrix. The quaternion algebra does not depend on handedness, so the
// standard conversion gives the same map as rotating with `q * v`.
glm::mat4 RotationMatrix(Quaternion q) { return glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)); }
}  // namespace

glm::mat4 ViewMatrix(Vector3 position, Quaternion rotation) {
  // The inverse of the eye's placement: undo the translation, then the rotation (a rotation's
  // inverse is its transpose).
  const glm::mat4 inverseRotation = glm::transpose(RotationMatrix(rotation.normalized()));
  glm::mat4 translation(1.0f);
  translation[3] = glm::vec4(-position.x, -position.y, -position.z, 1.0f);
  return inverseRotation * translation;
}

glm::mat4 PerspectiveMatrix(float verticalFovDegrees, float aspect, float nearPlane,
                            float farPlane) {
  // Left-handed with depth -1..1: view-space +z (ahead) goes into the screen, which GL's clip
  // space expresses as w = +z and z running from -w at the near plane to +w at the far one.
  return glm::perspectiveLH_NO(verticalFovDegrees * Mathf::Deg2Rad, aspect, nearPlane, farPlane);
}

glm::mat4 ModelMatrix(Vector3 position, Quaternion rotation, Vector3 scale) {
  glm::mat4 model = RotationMatrix(rotation.normalized());
  model[0] *= scale.x;
  model[1] *= scale.y;
  model[2] *= scale.z;
  model[3] = glm::vec4(position.x, position.y, position.z, 1.0f);
  return model;
}

glm::mat4 ModelMatrix(const Transform& transform) {
  return ModelMatrix(transform.position(), transform.rotation(), transform.lossyScale());
}

glm::mat3 NormalMatrix(const glm::mat4& model) {
  const glm::mat3 linear(model);
  // A flat scale has no inverse; its normals come out of the cofactors all the same.
  if (std::abs(glm::determinant(linear)) < 1e-12f) return linear;
  return glm::transpose(glm::inverse(linear));
}

glm::mat4 ShadowViewProjection(Vector3 focus, Vector3 lightDirection, float radius, float depth,
                               int mapSize) {
  const glm::vec3 f = glm::normalize(ToGlm(lightDirection));
  const glm::vec3 reference = std::abs(f.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 r = glm::normalize(glm::cross(reference, f));
  const glm::vec3 u = glm::cross(f, r);
  const glm::vec3 p = ToGlm(focus);
  radius = std::max(radius, 0.01f);
  // The focus in light space, across the light snapped to whole texels.
  const float texel = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
  const float cx = std::floor(glm::dot(p, r) / texel) * texel;
  const float cy = std::floor(glm::dot(p, u) / texel) * texel;
  const float nearest = glm::dot(p, f) - std::max(depth, 0.01f);
  const float k = 2.0f / (std::max(depth, 0.01f) + radius);
  glm::mat4 m(0.0f);
  for (int c = 0; c < 3; ++c) {
    m[c][0] = r[c] / radius;
    m[c][1] = u[c] / radius;
    m[c][2] = f[c] * k;
  }
  m[3][0] = -cx / radius;
  m[3][1] = -cy / radius;
  m[3][2] = -nearest * k - 1.0f;
  m[3][3] = 1.0f;
  return m;
}

DepthRange ShadowDepthSlice(int slice, int slices) {
  slices = std::max(slices, 1);
  slice = std::clamp(slice, 0, slices - 1);
  const float part = 1.0f / static_cast<float>(slices);
  // The nearest slice starts at 0 exactly, whatever the rounding of the parts above it.
  const float nearest = slice == slices - 1 ? 0.0f : 1.0f - static_cast<float>(slice + 1) * part;
  return {nearest, 1.0f - static_cast<float>(slice) * part};
}

glm::mat4 IntoDepthRange(DepthRange range) {
  // window = nearest + (farthest - nearest) (z + 1) / 2, and window = (z' + 1) / 2.
  glm::mat4 m(1.0f);
  m[2][2] = range.farthest - range.nearest;
  m[3][2] = range.farthest + range.nearest - 1.0f;
  return m;
}

namespace {

// Whether `outside(normal, offset)` holds for none of the view volume's six planes (normals
// facing in, unit length). Each plane is a sum or difference of the matrix's fourth row and one
// of its first three (Gribb and Hartmann); glm stores columns, so row r is m[c][r].
template <class Outside>
bool NoPlaneLeavesOut(const glm::mat4& m, Outside outside) {
  const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
  for (int axis = 0; axis < 3; ++axis) {
    const glm::vec4 row{m[0][axis], m[1][axis], m[2][axis], m[3][axis]};
    for (const glm::vec4 plane : {row3 + row, row3 - row}) {
      const float length = glm::length(glm::vec3(plane));
      if (length <= 0.0f) continue;
      if (outside(glm::vec3(plane) / length, plane.w / length)) return false;
    }
  }
  return true;
}

}  // namespace

bool SphereInView(const glm::mat4& viewProjection, glm::vec3 centre, float radius) {
  return NoPlaneLeavesOut(viewProjection, [&](glm::vec3 normal, float offset) {
    return glm::dot(normal, centre) + offset < -radius;
  });
}

bool SweptSphereInView(const glm::mat4& viewProjection, glm::vec3 centre, float radius,
                       glm::vec3 direction) {
  // Wholly outside a plane and never coming back towards it.
  return NoPlaneLeavesOut(viewProjection, [&](glm::vec3 normal, float offset) {
    return glm::dot(normal, centre) + offset < -radius && glm::dot(normal, direction) <= 0.0f;
  });
}

Vector2 NdcToScreen(glm::vec2 ndc, Vector2 screenSize) {
  return {(ndc.x + 1.0f) * 0.5f * screenSize.x, (1.0f - ndc.y) * 0.5f * screenSize.y};
}

glm::vec2 ScreenToNdc(Vector2 screen, Vector2 screenSize) {
  return {screen.x / screenSize.x * 2.0f - 1.0f, 1.0f - screen.y / screenSize.y * 2.0f};
}

}  // namespace ViewMath

CameraView CameraView::Make(Vector3 position, Quaternion rotation, float verticalFovDegrees,
                            float aspect, float nearPlane, float farPlane) {
  CameraView v;
  v.position = position;
  v.rotation = rotation.normalized();
  v.right = v.rotation * Vector3::right;
  v.up = v.rotation * Vector3::up;
  v.forward = v.rotation * Vector3::forward;
  v.verticalFovDegrees = verticalFovDegrees;
  v.aspect = aspect > 0.0f ? aspect : 1.0f;
  // Keep the depth range usable whatever a scene file says.
  v.nearPlane = nearPlane > 1e-4f ? nearPlane : 1e-4f;
  v.farPlane = farPlane > v.nearPlane * 1.001f ? farPlane : v.nearPlane * 1.001f + 1.0f;
  v.view = ViewMath::ViewMatrix(position, v.rotation);
  v.projection = ViewMath::PerspectiveMatrix(Mathf::Clamp(verticalFovDegrees, 1.0f, 179.0f),
                                             v.aspect, v.nearPlane, v.farPlane);
  v.viewProjection = v.projection * v.view;
  return v;
}

CameraView CameraView::Of(const Camera& camera, Vector2 screenSize) {
  const Transform& t = camera.transform();
  const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
  return Make(t.position(), t.rotation(), camera.fieldOfView, aspect, camera.nearClipPlane,
              camera.farClipPlane);
}

glm::vec4 CameraView::ToClip(Vector3 world) const {
  return viewProjection * glm::vec4(world.x, world.y, world.z, 1.0f);
}

Vector3 CameraView::RayDirection(glm::vec2 ndc) const {
  const float halfHeight =
      std::tan(0.5f * Mathf::Clamp(verticalFovDegrees, 1.0f, 179.0f) * Mathf::Deg2Rad);
  const float halfWidth = halfHeight * aspect;
  return (forward + right * (ndc.x * halfWidth) + up * (ndc.y * halfHeight)).normalized();
}

}  // namespace engine
