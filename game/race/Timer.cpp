#include "game/race/Timer.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenService.h"
#include "game/flow/GameCanvasControl.h"

namespace game {

void Timer::Start() {
  isStart = false;
  if (!counter || !bg) engine::Log::Error("Timer: the counter text or its backdrop is missing");
  Hide();
}

void Timer::Update() {
  const engine::InputSystem* input = engine::InputSystem::Of(world());
  // A touch on the match-making screen does not start the race, so it starts no count either:
  // the count would run out of sight under the screen and be spent before the race begins.
  const GameCanvasControl* canvas = GameCanvasControl::Instance.get();
  const bool matchMaking = canvas && canvas->isOnMultiplayerScreen;
  if (input && input->GetPointerDown() && !isStart && !isFinish && !matchMaking) {
    isStart = true;
    SetShown(true);
  }
  Apply();
  if (!isStart) return;

  // The check comes before the subtraction, so the frame that crosses one second shows "0" once
  // before "GO !!".
  if (time > 1.0f) {
    time -= world().time().deltaTime();
    ShowCount(static_cast<int>(std::floor(std::fmod(time, 60.0f))));
    return;
  }
  time = 1.0f;
  isStart = false;
  if (counter) counter->SetText(kGoText);
  isFinish = true;
  // Real time: "GO !!" goes away on schedule even while the game stands still.
  engine::Tweens(world()).DelayedCall(
      kGoSeconds,
      [self = engine::Ref<Timer>(this)] {
        if (self) self->Hide();
      },
      true);
}

void Timer::ShowCount(int whole) {
  if (!counter || whole == shownCount_) return;
  shownCount_ = whole;
  // A count of one or two digits fits the string's own buffer: no allocation.
  counter->text = std::to_string(whole);
}

void Timer::SetShown(bool shown) {
  up_ = shown;
  Apply();
}

void Timer::Apply() {
  const bool shown = up_ && !(coveredBy && coveredBy->activeInHierarchy());
  if (counter && counter->gameObject().activeSelf() != shown)
    counter->gameObject().SetActive(shown);
  if (bg && bg->activeSelf() != shown) bg->SetActive(shown);
}

void Timer::Reflect(engine::FieldVisitor& v) {
  v.Field("counter", counter);
  v.Field("bg", bg);
  v.Field("coveredBy", coveredBy);
  v.Field("time", time);
  v.Field("isStart", isStart);
  v.Field("isFinish", isFinish);
}

}  // namespace game
