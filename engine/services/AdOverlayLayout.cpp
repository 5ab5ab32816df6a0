/*
 * Computes the overlay rectangles and text sizes once from the screen size, all scaled by one
 * unit; View works out ad views on demand from the same unit.
 */
#include "engine/services/AdOverlayLayout.h"

#include <algorithm>

namespace engine {

namespace {
Rect Centred(float centreX, float top, float width, float height) {
  return Rect{centreX - width * 0.5f, top, width, height};
}
}  // namespace

AdOverlayLayout::AdOverlayLayout(Vector2 size) : screen(size) {
  // The tighter axis decides, so 1080 x 1920 gives 3 and 1920 x 1080 gives 1.6875; the floor keeps
  // sizes positive for an empty window.
  unit = std::max(std::min(size.x / 360.0f, size.y / 640.0f), 0.1f);
  const float u = unit;
  const float middle = size.x * 0.5f;

  closeButton = Rect{size.x - 52.0f * u, 16.0f * u, 40.0f * u, 40.0f * u};
  adBadge = Rect{16.0f * u, 22.0f * u, 30.0f * u, 20.0f * u};
  countdown = Rect{54.0f * u, 18.0f * u, 150.0f * u, 28.0f * u};
  titleSize = 34.0f * u;
  taglineSize = 17.0f * u;
  buttonTextSize = 20.0f * u;
  smallTextSize = 13.0f * u;
  titleBaseline = size.y * 0.46f;
  taglineBaseline = titleBaseline + 40.0f * u;
  callToAction = Centred(middle, size.y * 0.66f, 220.0f * u, 54.0f * u);

  consentPanel = Centred(middle, size.y * 0.5f - 125.0f * u, 320.0f * u, 250.0f * u);
  // The 50-unit buttons start 180 units down the 250-unit panel, leaving 20 below.
  const float buttonsTop = consentPanel.y + consentPanel.height - 70.0f * u;
  declineButton = Rect{consentPanel.x + 16.0f * u, buttonsTop, 136.0f * u, 50.0f * u};
  acceptButton =
      Rect{consentPanel.x + consentPanel.width - 152.0f * u, buttonsTop, 136.0f * u, 50.0f * u};
}

Rect AdOverlayLayout::View(AdFormat format, AdViewPosition position) const {
  const bool rectangle = format == AdFormat::MRec;
  const float width = (rectangle ? 300.0f : 320.0f) * unit;
  const float height = (rectangle ? 250.0f : 50.0f) * unit;
  // On a 360 x 640 screen a bottom banner starts at 640 - 50 - 4 = 586.
  const float top =
      position == AdViewPosition::TopCenter ? 8.0f * unit : screen.y - height - 4.0f * unit;
  return Centred(screen.x * 0.5f, top, width, height);
}

}  // namespace engine
