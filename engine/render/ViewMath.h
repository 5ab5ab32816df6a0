#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Math.h"

namespace engine {

class Camera;
class Transform;

// Matrices between our left-handed world (+x right, +y up, +z forward) and OpenGL's clip space.
// View space keeps the world's handedness: the camera sits at the origin looking down +z with +y
// up and +x to the right. The projection takes view-space depth `near..far` (positive ahead) to
// normalised depth -1..1, which is where the z axis turns round into GL's convention; x and y keep
// their directions, so +x lands on the right of the screen and +y at the top.
namespace ViewMath {

glm::vec3 ToGlm(Vector3 v);
glm::vec4 ToGlm(Color c);
Vector3 FromGlm(glm::vec3 v);

// The world-to-view matrix of an eye at `position` turned by `rotation`.
glm::mat4 ViewMatrix(Vector3 position, Quaternion rotation);
// Perspective projection; `verticalFovDegrees` is the full vertical angle, aspect = width/height.
glm::mat4 PerspectiveMatrix(float verticalFovDegrees, float aspect, float nearPlane,
                            float farPlane);
// Object-to-world: scale, then rotation, then translation (the transform's lossy scale).
glm::mat4 ModelMatrix(Vector3 position, Quaternion rotation, Vector3 scale);
glm::mat4 ModelMatrix(const Transform& transform);
// For normals: the inverse transpose of the model matrix's linear part.
glm::mat3 NormalMatrix(const glm::mat4& model);

// A part of the window depth range, 0..1.
struct DepthRange {
  float nearest = 0.0f;
  float farthest = 1.0f;
};
// Part `slice` of `slices` equal parts of the depth range, counting from the far end: each part
// lies wholly nearer than the ones before it.
DepthRange ShadowDepthSlice(int slice, int slices);
// Maps clip-space depth -1..1 onto `range` (as glDepthRange does for the window depth), so a
// shadow-map lookup made with this times the map's view-projection meets the depths drawn into
// that range.
glm::mat4 IntoDepthRange(DepthRange range);

// Whether any part of a world-space sphere can be inside the view volume of `viewProjection`
// (a conservative test against its six planes: a sphere just outside a corner may pass).
bool SphereInView(const glm::mat4& viewProjection, glm::vec3 centre, float radius);
// Whether a world-space sphere moved any distance along `direction` (from where it is, onwards)
// can come inside the view volume: the same conservative test, for a shadow's reach.
bool SweptSphereInView(const glm::mat4& viewProjection, glm::vec3 centre, float radius,
                       glm::vec3 direction);

// The light's view of a square region for a shadow map: an orthographic projection along
// `lightDirection` (the way the light travels) of a box `radius` on a side around `focus`, deep
// enough for casters `depth` units towards the light. The box moves in steps of one of the map's
// `mapSize` texels across the light, so shadow edges stand still while the eye moves. Maps world
// points to clip space -1..1 (depth too).
glm::mat4 ShadowViewProjection(Vector3 focus, Vector3 lightDirection, float radius, float depth,
                               int mapSize);

// Screen pixels (origin top left, y down) of a point in normalised device coordinates.
Vector2 NdcToScreen(glm::vec2 ndc, Vector2 screenSize);
glm::vec2 ScreenToNdc(Vector2 screen, Vector2 screenSize);

}  // namespace ViewMath

// Everything the passes need to know about the eye of one frame.
struct CameraView {
  Vector3 position;
  Quaternion rotation;
  Vector3 right{1, 0, 0};
  Vector3 up{0, 1, 0};
  Vector3 forward{0, 0, 1};
  float verticalFovDegrees = 60.0f;
  float aspect = 1.0f;
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};

  // The eye of a camera component for a target of `screenSize` pixels.
  static CameraView Of(const Camera& camera, Vector2 screenSize);
  // A plain eye (used when a scene has no camera).
  static CameraView Make(Vector3 position, Quaternion rotation, float verticalFovDegrees,
                         float aspect, float nearPlane, float farPlane);

  // Clip-space position of a world point.
  glm::vec4 ToClip(Vector3 world) const;
  // The world direction through a point of normalised device coordinates.
  Vector3 RayDirection(glm::vec2 ndc) const;
};

}  // namespace engine
