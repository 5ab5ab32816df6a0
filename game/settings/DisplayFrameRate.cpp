/*
 * Draws a frame time readout. Awake turns the chosen alignment into a text anchor, Update smooths
 * the frame step, and LateUpdate formats and draws the result.
 */
#include "game/settings/DisplayFrameRate.h"

#include <cstdio>
#include <string_view>

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace game {

void DisplayFrameRate::Awake() {
  const int alignment = static_cast<int>(selectAlignment);
  // Alignments run from 1 and anchors from 0, so 3 becomes anchor 2. Nothing leaves textAnchor as
  // it was set.
  if (alignment >= 1 && alignment <= 9) textAnchor = static_cast<engine::TextAnchor>(alignment - 1);
}

// Moves a tenth of the way to the newest step, so a single long frame barely shakes the readout.
void DisplayFrameRate::Update() { deltaTime += (time().deltaTime() - deltaTime) * 0.1f; }

void DisplayFrameRate::LateUpdate() {
  if (selectAlignment == alignmentType::Nothing) return;
  engine::UiSystem* ui = world().GetSystem<engine::UiSystem>();
  // A zero average would divide by zero below; 0.02 s prints "20.0 ms (50 FPS)".
  if (!ui || deltaTime <= 0.0f) return;
  // A stack buffer: the readout is drawn every frame and must not allocate.
  char text[48];
  const int length =
      std::snprintf(text, sizeof text, "%.1f ms (%.0f FPS)", deltaTime * 1000.0f, 1.0f / deltaTime);
  if (length <= 0) return;
  const engine::Rect screen{0.0f, 0.0f, static_cast<float>(ui->screenWidth()),
                            static_cast<float>(ui->screenHeight())};
  ui->Label(screen, std::string_view(text, static_cast<std::size_t>(length)), textAnchor, fontSize,
            textColor);
}

void DisplayFrameRate::Reflect(engine::FieldVisitor& v) {
  v.Field("selectAlignment", selectAlignment);
  v.Field("textColor", textColor);
  v.Field("fontSize", fontSize);
  v.Field("textAnchor", textAnchor);
  v.Field("deltaTime", deltaTime);
}

}  // namespace game
