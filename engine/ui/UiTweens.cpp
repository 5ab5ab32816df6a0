#include "engine/ui/UiTweens.h"

#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The accessors capture the target by pointer: the service stops calling them once `owner` (the
// target itself) is destroyed, so they never see a dangling one.

Tween ColorTo(Graphic& target, Color end, float duration) {
  Graphic* graphic = &target;
  return Tweens(target.world())
      .To(
          target, [graphic] { return graphic->color; },
          [graphic](Color value) { graphic->color = value; }, end, duration);
}

Tween FadeTo(Graphic& target, float endAlpha, float duration) {
  Graphic* graphic = &target;
  return Tweens(target.world())
      .To(
          target, [graphic] { return graphic->color.a; },
          [graphic](float value) { graphic->color.a = value; }, endAlpha, duration);
}

Tween FadeTo(CanvasGroup& target, float endAlpha, float duration) {
  CanvasGroup* group = &target;
  return Tweens(target.world())
      .To(
          target, [group] { return group->alpha; }, [group](float value) { group->alpha = value; },
          endAlpha, duration);
}

Tween AnchorPosTo(RectTransform& target, Vector2 end, float duration) {
  RectTransform* rect = &target;
  return Tweens(target.world())
      .To(
          target, [rect] { return rect->anchoredPosition; },
          [rect](Vector2 value) { rect->anchoredPosition = value; }, end, duration);
}

Tween AnchorPosXTo(RectTransform& target, float endX, float duration) {
  RectTransform* rect = &target;
  return Tweens(target.world())
      .To(
          target, [rect] { return rect->anchoredPosition.x; },
          [rect](float value) { rect->anchoredPosition.x = value; }, endX, duration);
}

Tween FillTo(Image& target, float endFill, float duration) {
  Image* image = &target;
  // The fill keeps to 0..1, as a bar's must, even while an overshooting ease swings past.
  return Tweens(target.world())
      .To(
          target, [image] { return image->fillAmount; },
          [image](float value) { image->SetFillAmount(value); }, endFill, duration);
}

}  // namespace engine
