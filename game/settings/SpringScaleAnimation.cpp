/*
 * Swings the height around the scale recorded at Start, computing each frame from that record so
 * nothing accumulates.
 */
#include "game/settings/SpringScaleAnimation.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace game {

void SpringScaleAnimation::Start() { originalScale = transform().localScale(); }

void SpringScaleAnimation::Update() {
  const float dt = time().deltaTime();
  timeElapsed += dt;
  // This factor multiplies the swing: with the defaults and a 0.02 s frame it is 0.002, so the
  // height moves at most 0.5 × 0.002 = 0.001 either way.
  const float k = engine::Mathf::Clamp01(damping * dt);
  transform().SetLocalScale({originalScale.x,
                             originalScale.y + scaleFactor * std::sin(timeElapsed * frequency) * k,
                             originalScale.z});
}

void SpringScaleAnimation::Reflect(engine::FieldVisitor& v) {
  v.Field("scaleFactor", scaleFactor);
  v.Field("frequency", frequency);
  v.Field("damping", damping);
  v.Field("originalScale", originalScale);
  v.Field("timeElapsed", timeElapsed);
}

}  // namespace game
