#pragma once

#include "engine/render/UiBatch.h"
#include "engine/services/LocalAdNetwork.h"

namespace engine {

class UiRenderer;

// Turns what the local ad network shows (full-screen ads, banners and medium rectangles, the
// consent dialog) into UI quads and text over the game, laid out by AdOverlayLayout so what is
// drawn is what the pointer hits. The creatives are the house promotions, drawn from shapes.
class AdOverlayPainter {
 public:
  void Build(const LocalAdNetwork& ads, Vector2 screenSize, UiRenderer& text, UiBatch& batch);
  void Build(const AdOverlayState& state, Vector2 screenSize, UiRenderer& text, UiBatch& batch);

 private:
  void AddFullScreen(const AdOverlayState::FullScreen& ad, UiRenderer& text, UiBatch& batch);
  void AddView(const AdOverlayState::View& view, UiRenderer& text, UiBatch& batch);
  void AddConsent(UiRenderer& text, UiBatch& batch);
  // A rectangle given in screen pixels (y down), into the y-up space the batch is built in.
  Rect Up(const Rect& r) const;
  void AddBox(const Rect& screenRect, UiShape shape, float radius, Color color, UiBatch& batch);
  void AddLabel(std::string_view label, float size, TextAnchor anchor, const Rect& screenRect,
                Color color, UiRenderer& text, UiBatch& batch, Color outline = Color::clear);

  Vector2 screen_;
  float unit_ = 1.0f;
  glm::mat4 toClip_{1.0f};
  char buffer_[64] = {};
};

}  // namespace engine
