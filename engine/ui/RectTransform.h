#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

// Where a UI element sits inside its parent's rectangle, in canvas units with y up. It lives
// beside the object's Transform: the transform's local scale (x, y) and its turn about the
// forward axis apply to the element around its pivot, and its local position (x, y) is an extra
// offset of the pivot, zero in ordinary layouts, which lets position tweens slide UI elements.
//
// The anchors are fractions of the parent's rectangle. Equal anchors pin the element to a point
// and sizeDelta is its size; spread anchors stretch it, and sizeDelta is what it adds to the
// anchored span. anchoredPosition is the pivot's offset from the point between the anchors that
// the pivot's fractions pick.
class RectTransform final : public Component {
  TOBOGGAN_COMPONENT(RectTransform)

 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f, 0.0f};
  Vector2 sizeDelta{100.0f, 100.0f};

  void Reflect(FieldVisitor& v) override;

  // Results of the last UI layout. Before an element's first layout (or when it has no canvas
  // above it) laidOut() is false and the rectangles are empty.
  bool laidOut() const { return laidOut_; }
  // The rectangle in the element's own space, the pivot at the origin.
  const Rect& rect() const { return rect_; }
  // The element's own space placed in canvas space (y up, origin at the canvas's bottom left).
  const Affine2& localToCanvas() const { return localToCanvas_; }
  const CanvasSpace& canvasSpace() const { return space_; }

  // Corners in the order bottom-left, top-left, top-right, bottom-right of the element's own
  // rectangle; turned elements give turned corners.
  std::array<Vector2, 4> CanvasCorners() const;
  std::array<Vector2, 4> ScreenCorners() const;
  // Bounding boxes of the corners: in canvas units (y up), and in screen pixels (origin top
  // left, y down).
  Rect canvasRect() const;
  Rect screenRect() const;

  Vector2 ScreenToLocal(Vector2 screenPoint) const;
  // Whether a screen point falls inside the element's (possibly turned) rectangle.
  bool ContainsScreenPoint(Vector2 screenPoint) const;

  // Layout, run by the UI system: places this element inside its parent's rectangle, or, for the
  // root of a canvas, makes it the canvas rectangle itself.
  void LayOut(const Rect& parentRect, const Affine2& parentToCanvas, const CanvasSpace& space);
  void LayOutAsRoot(const Rect& canvasRect, const CanvasSpace& space);

 private:
  Rect rect_;
  Affine2 localToCanvas_;
  CanvasSpace space_;
  bool laidOut_ = false;
};

}  // namespace engine
