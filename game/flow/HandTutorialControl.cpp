/*
 * Animates the hand hint with one looping sequence and fades it away when the race starts. The
 * gameplay panel activates the object and calls EnableHandAnimation, then calls DisablePanel on
 * the first accepted tap. The sequence handle is kept in sway_ so that a later start can replace
 * the running loop.
 */
#include "game/flow/HandTutorialControl.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace game {

namespace {
constexpr float kTurn = 35.0f;
constexpr float kTurnSeconds = 0.5f;
constexpr float kReach = 120.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kFadeSeconds = 0.25f;
}  // namespace

void HandTutorialControl::EnableHandAnimation() {
  engine::Image* hand = Hand.get();
  engine::RectTransform* rect = hand ? hand->rectTransform() : nullptr;
  if (!rect) {
    engine::Log::Error("HandTutorialControl: Hand is missing or not a UI element; no hand sway");
    return;
  }
  engine::TweenService& tweens = engine::Tweens(world());
  // Ends the loop of an earlier call first; otherwise two sequences would turn and slide the same
  // hand.
  sway_.Kill();
  // Tilt left, slide left, tilt right, slide right: 2.55 s a loop, from the start again forever.
  sway_ = tweens.CreateSequence();
  // The first slide runs from 0.2 to 1.2 s, just when the tilt back starts. That tilt lasts until
  // 1.7 s and so overlaps the second slide, which runs from 1.55 to 2.55 s. Changing a duration
  // means moving the insert times after it.
  sway_
      .Insert(0.0f,
              tweens.Rotate(hand->transform(), engine::Vector3{0.0f, 0.0f, -kTurn}, kTurnSeconds)
                  .SetEase(engine::Ease::InOutQuad))
      .Insert(0.2f,
              engine::AnchorPosXTo(*rect, -kReach, kSlideSeconds).SetEase(engine::Ease::InSine))
      .Insert(1.2f,
              tweens.Rotate(hand->transform(), engine::Vector3{0.0f, 0.0f, kTurn}, kTurnSeconds)
                  .SetEase(engine::Ease::InOutQuad))
      .Insert(1.55f,
              engine::AnchorPosXTo(*rect, kReach, kSlideSeconds).SetEase(engine::Ease::InSine))
      .SetLoops(-1, engine::LoopType::Restart);
}

void HandTutorialControl::DisablePanel() {
  if (engine::Image* hand = Hand.get()) {
    engine::FadeTo(*hand, 0.0f, kFadeSeconds);
  } else {
    engine::Log::Error("HandTutorialControl: Hand is missing");
  }
  engine::Image* slider = HandSlider.get();
  if (!slider) {
    engine::Log::Error("HandTutorialControl: HandSlider is missing; the hint stays shown");
    return;
  }
  // Hiding hangs on the track's fade alone. The hand's fade has the same length and started just
  // before, so both are out when the object is switched off.
  engine::Ref<engine::GameObject> panel(gameObject());
  engine::FadeTo(*slider, 0.0f, kFadeSeconds).OnComplete([panel] {
    if (panel) panel->SetActive(false);
  });
}

void HandTutorialControl::Reflect(engine::FieldVisitor& v) {
  v.Field("Hand", Hand);
  v.Field("HandSlider", HandSlider);
}

const engine::MethodTable* HandTutorialControl::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("EnableHandAnimation", &HandTutorialControl::EnableHandAnimation)
          .Add("DisablePanel", &HandTutorialControl::DisablePanel);
  return &table;
}

}  // namespace game
