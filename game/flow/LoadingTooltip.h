#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace engine {
class Text;
}

namespace game {

// Cycles a loading screen's tips in order for as long as the screen is up: each one fades in,
// stays a while and fades out (game time).
class LoadingTooltip final : public engine::Component {
  TOBOGGAN_COMPONENT(LoadingTooltip)

 public:
  engine::Ref<engine::Text> tooltipText;
  std::vector<std::string> tips;
  float fadeDuration = 1.0f;
  float displayDuration = 3.0f;
  // The next tip to show; kept when the cycle stops, so a restarted cycle goes on from there.
  int currentTipIndex = 0;

  void Start() override;

  // Fades the tooltip's alpha from startAlpha to endAlpha over fadeDuration.
  engine::Routine FadeText(float startAlpha, float endAlpha);

  void Reflect(engine::FieldVisitor& v) override;

 private:
  engine::Routine TipCycle();
};

}  // namespace game
