#pragma once

#include <cmath>

#include "engine/scene/World.h"
#include "engine/tween/TweenService.h"

namespace engine::testing {

// A value owned by a component, for the getter/setter tweens (as the UI's colours, opacities and
// anchored positions will be).
class Gauge : public Component {
  TOBOGGAN_COMPONENT(Gauge)

 public:
  float value = 0.0f;
  Vector2 anchored;
  Vector3 offset;
  Color color = Color::black;
};

inline constexpr float kDt = 0.05f;

// A world with its tween service, a turned and shifted parent and a box under it.
struct TweenRig {
  World world;
  TweenService& tweens = Tweens(world);
  Transform& parent = world.CreateObject("Parent").transform();
  Transform& box = world.CreateObject("Box", &parent).transform();
  Gauge& gauge = box.gameObject().AddComponent<Gauge>();

  TweenRig() {
    parent.SetPosition({10.0f, 0.0f, 0.0f});
    parent.SetRotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
  }

  // Whole frames of kDt: seconds must be a multiple of it.
  void RunFor(double seconds) {
    world.RunFrames(static_cast<int>(std::lround(seconds / kDt)), kDt);
  }
};

}  // namespace engine::testing
