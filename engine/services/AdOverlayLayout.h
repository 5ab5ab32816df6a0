#pragma once

#include "engine/core/Math.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

// Where the ad overlays stand on a screen of `screen` pixels (origin top left, y down), in one
// place so what is drawn and what the pointer hits always agree. Sizes are in density-independent
// units of a 360 x 640 phone screen, so a 300 x 250 medium rectangle covers the part of the
// screen it covers on a phone.
struct AdOverlayLayout {
  explicit AdOverlayLayout(Vector2 screen);

  Vector2 screen;
  float unit = 1.0f;  // pixels per density-independent unit

  // Full-screen ads.
  Rect closeButton;
  Rect callToAction;
  Rect countdown;  // the rewarded ad's "Reward in N s" pill
  Rect adBadge;    // the "Ad" mark
  float titleBaseline = 0.0f;
  float taglineBaseline = 0.0f;
  float titleSize = 0.0f;
  float taglineSize = 0.0f;
  float buttonTextSize = 0.0f;
  float smallTextSize = 0.0f;

  // The consent dialog.
  Rect consentPanel;
  Rect acceptButton;
  Rect declineButton;

  // A banner (320 x 50) or a medium rectangle (300 x 250) at its position.
  Rect View(AdFormat format, AdViewPosition position) const;

  static bool Contains(const Rect& rect, Vector2 point) {
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width &&
           point.y < rect.y + rect.height;
  }
};

}  // namespace engine
