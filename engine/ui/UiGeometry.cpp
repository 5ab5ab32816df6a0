/*
 * Builds, inverts and combines the 2D maps that place UI elements.
 */
#include "engine/ui/UiGeometry.h"

#include <cmath>

namespace engine {

Affine2 Affine2::TranslateRotateScale(Vector2 translation, float degrees, Vector2 scale) {
  // Most elements are not turned: spare them the trigonometry (cos 0 and sin 0 are exact).
  const float radians = degrees * Mathf::Deg2Rad;
  const float c = degrees == 0.0f ? 1.0f : std::cos(radians);
  const float s = degrees == 0.0f ? 0.0f : std::sin(radians);
  // A turn of 90 degrees with scale (2, 1) gives axes of about (0, 2) and (-1, 0).
  return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, translation};
}

bool Affine2::IsDegenerate() const { return std::fabs(Determinant()) < 1e-12f; }

Affine2 Affine2::Inverse() const {
  if (IsDegenerate()) return {};
  const float det = Determinant();
  const float inv = 1.0f / det;
  const Vector2 ix{yAxis.y * inv, -xAxis.y * inv};
  const Vector2 iy{-yAxis.x * inv, xAxis.x * inv};
  // Sends the old origin back to zero: scale 2 with origin (10, 0) gives ix (0.5, 0) and io (-5,
  // 0).
  const Vector2 io = -(ix * origin.x + iy * origin.y);
  return {ix, iy, io};
}

Affine2 Affine2::operator*(const Affine2& inner) const {
  return {xAxis * inner.xAxis.x + yAxis * inner.xAxis.y,
          xAxis * inner.yAxis.x + yAxis * inner.yAxis.y, Apply(inner.origin)};
}

}  // namespace engine
