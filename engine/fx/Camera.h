#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

// A ray in world space, from a screen point into the scene.
struct ScreenRay {
  Vector3 origin;
  // Unit length.
  Vector3 direction;
};

// A perspective view from its object's transform, looking along its forward (+z) axis with its
// up (+y) axis up on screen. Screen points are pixels with the origin at the top-left corner and
// y growing downwards, as the input system reports the pointer; the screen size is in pixels too.
class Camera final : public Component {
  TOBOGGAN_COMPONENT(Camera)

 public:
  // Vertical field of view, degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  // Cameras draw in increasing depth order; later ones draw over earlier ones.
  float depth = 0.0f;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;

  // The first enabled camera on an active object tagged "MainCamera" (in creation order), else the
  // first enabled camera on an active object, else null.
  static Camera* Main(const World& world);

  // Where a world point appears: x and y in screen pixels, z the distance in front of the camera
  // along its forward axis (negative behind it, where x and y are mirrored).
  Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
  // The ray from the near plane through a screen point.
  ScreenRay ScreenPointToRay(Vector2 screenPoint, Vector2 screenSize) const;
};

}  // namespace engine
