/*
 * Turns anchors, pivot and size into a local rectangle and a matrix to canvas space, from which
 * the corner, bounding-box and hit queries are answered. LayOut builds on the parent's rectangle
 * and matrix, so parents must be laid out before their children; LayOutAsRoot starts the chain.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// The transform's turn about its forward axis, read as the angle its right axis makes on the
// canvas plane; only that part of a rotation shows on a flat UI.
float PlanarAngle(const Transform& t) {
  const Quaternion q = t.localRotation();
  if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return 0.0f;  // not turned at all
  const Vector3 right = q * Vector3::right;
  // A right axis seen end-on has almost no planar part, and atan2 would make an angle out of
  // rounding noise.
  if (std::fabs(right.x) < 1e-6f && std::fabs(right.y) < 1e-6f) return 0.0f;
  return std::atan2(right.y, right.x) * Mathf::Rad2Deg;
}

Rect BoundingBox(const std::array<Vector2, 4>& corners) {
  Vector2 lo = corners[0];
  Vector2 hi = corners[0];
  for (const Vector2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return Rect::MinMax(lo, hi);
}
}  // namespace

void RectTransform::Reflect(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
}

void RectTransform::LayOut(const Rect& parentRect, const Affine2& parentToCanvas,
                           const CanvasSpace& space) {
  const Vector2 parentSize = parentRect.size();
  // Anchors 0 and 1 in a 1000-unit parent with sizeDelta -40 give 960; equal anchors leave just
  // sizeDelta.
  const Vector2 size = Mul(parentSize, anchorMax - anchorMin) + sizeDelta;
  // Puts the pivot at the origin, so turn and scale act around it: width 200 with pivot 0.25 spans
  // -50 to 150.
  rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};

  // Anchors 0.2 and 0.6 with pivot 0.5 pick the point at 0.4 of the parent.
  const Vector2 anchorPoint = anchorMin + Mul(anchorMax - anchorMin, pivot);
  const Transform& t = transform();
  const Vector3 offset = t.localPosition();
  const Vector2 pivotInParent = parentRect.min() + Mul(parentSize, anchorPoint) + anchoredPosition +
                                Vector2{offset.x, offset.y};
  const Vector3 scale = t.localScale();
  localToCanvas_ = parentToCanvas *
                   Affine2::TranslateRotateScale(pivotInParent, PlanarAngle(t), {scale.x, scale.y});
  space_ = space;
  laidOut_ = true;
}

void RectTransform::LayOutAsRoot(const Rect& canvasRect, const CanvasSpace& space) {
  rect_ = canvasRect;
  localToCanvas_ = Affine2{};
  space_ = space;
  laidOut_ = true;
}

std::array<Vector2, 4> RectTransform::CanvasCorners() const {
  const Vector2 lo = rect_.min();
  const Vector2 hi = rect_.max();
  return {localToCanvas_.Apply(lo), localToCanvas_.Apply({lo.x, hi.y}), localToCanvas_.Apply(hi),
          localToCanvas_.Apply({hi.x, lo.y})};
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
  std::array<Vector2, 4> corners = CanvasCorners();
  for (Vector2& c : corners)
    c = space_.ToScreen(c);
  return corners;
}

Rect RectTransform::canvasRect() const { return laidOut_ ? BoundingBox(CanvasCorners()) : Rect{}; }

// The box is taken after conversion to pixels, because y runs the other way on screen and swaps
// lowest and highest.
Rect RectTransform::screenRect() const { return laidOut_ ? BoundingBox(ScreenCorners()) : Rect{}; }

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const {
  return localToCanvas_.Inverse().Apply(space_.FromScreen(screenPoint));
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  // The degenerate check must precede ScreenToLocal, which inverts the matrix. Testing in local
  // space follows a turned element's true outline, which screenRect does not.
  return laidOut_ && !localToCanvas_.IsDegenerate() && rect_.Contains(ScreenToLocal(screenPoint));
}

}  // namespace engine
