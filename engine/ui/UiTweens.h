#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Tweens of UI values, run by the world's tween service (Tweens(world)). Each starts from the
// value the target holds when the tween starts and ends quietly once the target is destroyed.
// Settings (ease, loops, tags…) chain on the returned handle as on any tween.

// The graphic's colour (an image's or a text's), alpha included.
Tween ColorTo(Graphic& target, Color end, float duration);
// The alpha of the graphic's colour alone.
Tween FadeTo(Graphic& target, float endAlpha, float duration);
// A canvas group's alpha.
Tween FadeTo(CanvasGroup& target, float endAlpha, float duration);
Tween AnchorPosTo(RectTransform& target, Vector2 end, float duration);
// The anchored position's x alone.
Tween AnchorPosXTo(RectTransform& target, float endX, float duration);
// An image's fill amount.
Tween FillTo(Image& target, float endFill, float duration);

}  // namespace engine
