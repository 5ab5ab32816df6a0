/*
 * Runs one endless coroutine that shows the tips in turn. TipCycle sets the text and waits for
 * FadeText to bring it in, for the display time, and for FadeText to take it out. Both fetch the
 * text anew after suspending, since it may have gone meanwhile.
 */
#include "game/flow/LoadingTooltip.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {

void LoadingTooltip::Start() {
  if (!tooltipText || tips.empty()) {
    engine::Log::Warning("Tooltip Text or tips list is not assigned.");
    return;
  }
  StartCoroutine(TipCycle());
}

engine::Routine LoadingTooltip::TipCycle() {
  while (true) {
    // A tip list emptied or an index set out of range from outside starts over at the first tip.
    if (tips.empty()) co_return;
    // Checked every round because the public list and index can change during the waits.
    if (currentTipIndex < 0 || currentTipIndex >= static_cast<int>(tips.size()))
      currentTipIndex = 0;
    if (engine::Text* text = tooltipText.get()) {
      text->text = tips[static_cast<std::size_t>(currentTipIndex)];
    }
    // Advanced before the fades, so the field already names the following tip while this one is
    // visible; with 3 tips, index 2 wraps to 0.
    currentTipIndex = (currentTipIndex + 1) % static_cast<int>(tips.size());
    co_await FadeText(0.0f, 1.0f);
    co_await engine::Seconds(displayDuration);
    co_await FadeText(1.0f, 0.0f);
  }
}

engine::Routine LoadingTooltip::FadeText(float startAlpha, float endAlpha) {
  float elapsed = 0.0f;
  while (true) {
    engine::Text* text = tooltipText.get();
    if (!text) co_return;
    // Ends on the exact target alpha, and with a fadeDuration of 0 does so at once, before the
    // division below.
    if (!(elapsed < fadeDuration)) {
      text->color.a = endAlpha;
      co_return;
    }
    elapsed += time().deltaTime();
    const float t = std::clamp(elapsed / fadeDuration, 0.0f, 1.0f);
    // Fading from 1 to 0 with a quarter of the time gone gives 1 + (0 - 1) * 0.25 = 0.75.
    text->color.a = startAlpha + (endAlpha - startAlpha) * t;
    co_await engine::NextFrame();
  }
}

void LoadingTooltip::Reflect(engine::FieldVisitor& v) {
  v.Field("tooltipText", tooltipText);
  v.Field("tips", tips);
  v.Field("fadeDuration", fadeDuration);
  v.Field("displayDuration", displayDuration);
  v.Field("currentTipIndex", currentTipIndex);
}

}  // namespace game
