#pragma once

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle: its corner with the smallest coordinates, then its size. The same
// type serves canvas space (y up) and screen pixels (y down); which one is meant is said where a
// rectangle is handed out.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static Rect MinMax(Vector2 min, Vector2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a point on the border of two touching rectangles lies in both.
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A 2D affine map: p -> xAxis * p.x + yAxis * p.y + origin. It places a UI element's local space
// (pivot at the origin) in canvas space.
struct Affine2 {
  Vector2 xAxis{1.0f, 0.0f};
  Vector2 yAxis{0.0f, 1.0f};
  Vector2 origin{0.0f, 0.0f};

  // Translation, then a counter-clockwise turn by `degrees`, then a scale, applied to a point in
  // the reverse order (scale first), as a transform's local placement is.
  static Affine2 TranslateRotateScale(Vector2 translation, float degrees, Vector2 scale);

  Vector2 Apply(Vector2 p) const { return xAxis * p.x + yAxis * p.y + origin; }
  float Determinant() const { return xAxis.x * yAxis.y - yAxis.x * xAxis.y; }
  // A map that squashes space flat (a zero scale) covers no area and cannot be undone.
  bool IsDegenerate() const;
  // The map back; a degenerate map gives identity.
  Affine2 Inverse() const;
  // `this` after `inner`.
  Affine2 operator*(const Affine2& inner) const;
};

// How a canvas maps its units to screen pixels: screen = (x * scale, screenHeight - y * scale),
// the screen having its origin at the top left with y growing downwards, as the pointer reports.
struct CanvasSpace {
  float scale = 1.0f;
  float screenHeight = 0.0f;

  Vector2 ToScreen(Vector2 canvas) const {
    return {canvas.x * scale, screenHeight - canvas.y * scale};
  }
  Vector2 FromScreen(Vector2 screen) const {
    return {screen.x / scale, (screenHeight - screen.y) / scale};
  }
};

}  // namespace engine
