/*
 * Computes the sky's colour along one direction: a vertical blend away from the horizon colour,
 * with the sun's glow added last and each channel capped at 1.
 */
#include "engine/render/Sky.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float SmoothStep01(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}
}  // namespace

// Keep in step with kSkyFragmentShader.
Color SkyColor(const Environment& environment, Vector3 direction) {
  const Vector3 d = direction.normalized();
  Color c =
      d.y >= 0.0f
          ? Mix(environment.horizonColor, environment.zenithColor, SmoothStep01(0.0f, 0.6f, d.y))
          : Mix(environment.horizonColor, environment.groundColor, SmoothStep01(0.0f, 0.25f, -d.y));
  // Clamped at zero because the even power below would otherwise light a second sun opposite the
  // real one.
  const float towardsSun = std::max(Vector3::Dot(d, -environment.lightDirection), 0.0f);
  // The sun's disc is full within about 2.3 degrees of its centre and gone by 3.1.
  const float glow =
      0.25f * std::pow(towardsSun, 24.0f) + 0.6f * SmoothStep01(0.9985f, 0.9992f, towardsSun);
  c.r = std::min(c.r + environment.lightColor.r * glow, 1.0f);
  c.g = std::min(c.g + environment.lightColor.g * glow, 1.0f);
  c.b = std::min(c.b + environment.lightColor.b * glow, 1.0f);
  return c;
}

}  // namespace engine
