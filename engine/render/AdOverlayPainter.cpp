/*
 * Turns an ad overlay state into boxes and labels appended to a UI batch. Build first stores the
 * screen size, clip matrix and unit that the drawing methods read, so they depend on having been
 * reached through it. Rectangles stay in y-down screen pixels until AddBox and AddLabel flip them
 * with Up. The order of adding is the order of painting: shown and loaded views, then a
 * full-screen ad, then the consent dialog.
 */
#include "engine/render/AdOverlayPainter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/render/UiRenderer.h"
#include "engine/services/AdOverlayLayout.h"

namespace engine {

namespace {

constexpr Color kInk{0.08f, 0.08f, 0.12f, 1.0f};
// Black at 55 percent, so what lies beneath still shows through: used behind the consent panel,
// the badges and the countdown.
constexpr Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kConsentBlue{0.16f, 0.42f, 0.92f, 1.0f};
constexpr Color kConsentGrey{0.88f, 0.89f, 0.92f, 1.0f};

Color WithAlpha(Color c, float a) { return Color{c.r, c.g, c.b, a}; }

// Maps pixels with y up to clip space: 0 goes to -1 and the full width or height to 1. On an 800
// pixel wide screen the x scale is 0.0025, so x = 800 gives 2 - 1 = 1. The floor of 1 keeps an
// empty screen from dividing by zero.
glm::mat4 ScreenUpToClipSpace(Vector2 screen) {
  glm::mat4 m(1.0f);
  m[0][0] = 2.0f / std::max(screen.x, 1.0f);
  m[1][1] = 2.0f / std::max(screen.y, 1.0f);
  m[3][0] = -1.0f;
  m[3][1] = -1.0f;
  return m;
}

}  // namespace

// The result's y is the rectangle's lower edge measured from the bottom. On a 600 pixel high
// screen, y = 100 with height 50 becomes 600 - 100 - 50 = 450.
Rect AdOverlayPainter::Up(const Rect& r) const {
  return {r.x, screen_.y - r.y - r.height, r.width, r.height};
}

void AdOverlayPainter::AddBox(const Rect& screenRect, UiShape shape, float radius, Color color,
                              UiBatch& batch) {
  UiQuad q;
  q.area = Up(screenRect);
  q.shape = shape;
  q.center = q.area.center();
  q.halfSize = q.area.size() * 0.5f;
  q.radius = radius;
  q.color = color;
  batch.Add(toClip_, q);
}

void AdOverlayPainter::AddLabel(std::string_view label, float size, TextAnchor anchor,
                                const Rect& screenRect, Color color, UiRenderer& text,
                                UiBatch& batch, Color outline) {
  // A creative's text keeps to its box: a long title is set smaller rather than spill out.
  const Rect box = Up(screenRect);
  // FitTextSize and AddText get the same anchor, box and flag; they have to agree, or the size
  // would be fitted to a different setting than the one drawn.
  const float fitted = text.FitTextSize(label, size, anchor, box, true);
  text.AddText(label, fitted, anchor, box, true, color, toClip_, batch, outline);
}

void AdOverlayPainter::Build(const LocalAdNetwork& ads, Vector2 screenSize, UiRenderer& text,
                             UiBatch& batch) {
  Build(ads.overlay(), screenSize, text, batch);
}

void AdOverlayPainter::Build(const AdOverlayState& state, Vector2 screenSize, UiRenderer& text,
                             UiBatch& batch) {
  // All three are set before anything is added: Up needs screen_, AddBox and AddLabel need
  // toClip_, and the drawing methods scale their measures by unit_. They also rebuild the layout
  // from screen_, so it matches the unit taken here.
  screen_ = screenSize;
  toClip_ = ScreenUpToClipSpace(screenSize);
  unit_ = AdOverlayLayout(screenSize).unit;
  // Views first: a full-screen ad or the dialog covers them.
  for (const AdOverlayState::View& view : state.views)
    if (view.shown && view.loaded) AddView(view, text, batch);
  if (state.fullScreen) AddFullScreen(*state.fullScreen, text, batch);
  if (state.consentDialog) AddConsent(text, batch);
}

void AdOverlayPainter::AddFullScreen(const AdOverlayState::FullScreen& ad, UiRenderer& text,
                                     UiBatch& batch) {
  const AdOverlayLayout layout(screen_);
  const auto promotions = HousePromotions();
  // The modulo wraps a creative number into the list, which must not be empty: with 3 promotions,
  // creative 4 shows index 1.
  const HousePromotion& promo =
      promotions[static_cast<std::size_t>(ad.creative) % promotions.size()];
  const float u = unit_;

  // Covers the whole screen and comes first, since everything added later is painted on top of it.
  AddBox(Rect{0, 0, screen_.x, screen_.y}, UiShape::Plain, 0, promo.background, batch);
  // A few big soft discs of the accent colour, placed by the creative, for a poster look.
  for (int i = 0; i < 3; ++i) {
    // The discs depend only on the creative, the index and the screen, so they stand still from
    // frame to frame. Radii are 110, 150 and 190 units. The creative rotates the three heights:
    // for creative 1 the discs sit at 0.48, 0.78 and 0.18 of the screen height.
    const float phase = static_cast<float>(ad.creative * 3 + i);
    const float radius = (110.0f + 40.0f * static_cast<float>(i)) * u;
    const float cx =
        screen_.x * (0.15f + 0.35f * static_cast<float>(i)) + 30.0f * u * std::sin(phase * 1.7f);
    const float cy = screen_.y * (0.18f + 0.3f * static_cast<float>((i + ad.creative) % 3));
    AddBox(Rect{cx - radius, cy - radius, 2 * radius, 2 * radius}, UiShape::Ellipse, 0,
           WithAlpha(promo.accent, 0.18f), batch);
  }
  // The game's "icon": a rounded tile with a sled on a slope.
  const Rect icon{screen_.x * 0.5f - 60.0f * u, layout.titleBaseline - 200.0f * u, 120.0f * u,
                  120.0f * u};
  // The tile is 120 units high and starts 200 above the title baseline, so it ends 80 above it.
  // The title box starts 60 above, which leaves a gap of 20 units.
  AddBox(icon, UiShape::RoundedBox, 26.0f * u, promo.accent, batch);
  // The bar begins 62 units down the tile and the white disc ends at 64, so the disc, added later,
  // overlaps the bar by 2 units and seems to rest on it.
  AddBox(Rect{icon.x + 18 * u, icon.y + 62 * u, 84 * u, 22 * u}, UiShape::RoundedBox, 11 * u,
         promo.background, batch);
  AddBox(Rect{icon.x + 40 * u, icon.y + 34 * u, 30 * u, 30 * u}, UiShape::Ellipse, 0, kWhite,
         batch);

  const Color outline = WithAlpha(kInk, 0.55f);
  // The box ends exactly at titleBaseline and the text is anchored to its bottom, so a title set
  // smaller by AddLabel still sits there.
  AddLabel(promo.title, layout.titleSize, TextAnchor::LowerCenter,
           Rect{16 * u, layout.titleBaseline - 60 * u, screen_.x - 32 * u, 60 * u}, kWhite, text,
           batch, outline);
  AddLabel(promo.tagline, layout.taglineSize, TextAnchor::UpperCenter,
           Rect{24 * u, layout.taglineBaseline - 24 * u, screen_.x - 48 * u, 60 * u}, kWhite, text,
           batch, outline);

  // A corner radius of half the height rounds the ends fully into a pill shape.
  AddBox(layout.callToAction, UiShape::RoundedBox, layout.callToAction.height * 0.5f, promo.accent,
         batch);
  AddLabel(promo.callToAction, layout.buttonTextSize, TextAnchor::MiddleCenter, layout.callToAction,
           kInk, text, batch);

  if (ad.format == AdFormat::AppOpen) {
    // An app-open ad stands between the player and the app they opened: say how to get there.
    const Rect below{layout.callToAction.x,
                     layout.callToAction.y + layout.callToAction.height + 16 * u,
                     layout.callToAction.width, 30 * u};
    AddLabel("Continue to the app when the \xC3\x97 shows", layout.smallTextSize,
             TextAnchor::MiddleCenter, Rect{16 * u, below.y, screen_.x - 32 * u, below.height},
             kWhite, text, batch);
  }
  AddBox(layout.adBadge, UiShape::RoundedBox, 5 * u, kShade, batch);
  AddLabel("Ad", layout.smallTextSize, TextAnchor::MiddleCenter, layout.adBadge, kWhite, text,
           batch);

  // Whole seconds left, rounded up: 5 - 2.3 = 2.7 shows 3, and 0.4 shows 1. Taking off a millionth
  // first keeps a rounding error such as 3.0000005 from showing 4. Past the end the clamp gives 0.
  const double remaining = std::max(0.0, ad.closeAfterSeconds - ad.elapsedSeconds);
  const int seconds = static_cast<int>(std::ceil(remaining - 1e-6));
  if (ad.format == AdFormat::Rewarded) {
    const bool earned = seconds <= 0;
    // format_to_n writes no terminating zero, so the label's length comes from the returned end
    // pointer. The close countdown below reuses buffer_, so this text is handed on before that one
    // is written.
    const auto out = earned
                         ? fmt::format_to_n(buffer_, sizeof buffer_ - 1, "Reward earned!")
                         : fmt::format_to_n(buffer_, sizeof buffer_ - 1, "Reward in {} s", seconds);
    AddBox(layout.countdown, UiShape::RoundedBox, layout.countdown.height * 0.5f,
           earned ? WithAlpha(Color{0.1f, 0.6f, 0.25f, 1.0f}, 0.9f) : kShade, batch);
    AddLabel(std::string_view(buffer_, static_cast<std::size_t>(out.out - buffer_)),
             layout.smallTextSize + 1 * u, TextAnchor::MiddleCenter, layout.countdown, kWhite, text,
             batch);
  }
  // The close button: a dark disc with a white cross, or the seconds until it appears.
  AddBox(layout.closeButton, UiShape::Ellipse, 0, ad.closeShown ? WithAlpha(kInk, 0.8f) : kShade,
         batch);
  if (ad.closeShown) {
    // The two bytes are UTF-8 for U+00D7, the multiplication sign, a Latin-1 character that Font
    // asks for when it bakes its atlas.
    AddLabel("\xC3\x97", layout.closeButton.height * 0.8f, TextAnchor::MiddleCenter,
             layout.closeButton, kWhite, text, batch);
  } else {
    // closeShown comes from the state and not from the countdown here, so the count can reach 0
    // while the button is still hidden. The floor of 1 avoids showing a zero then.
    const auto out = fmt::format_to_n(buffer_, sizeof buffer_ - 1, "{}", std::max(seconds, 1));
    AddLabel(std::string_view(buffer_, static_cast<std::size_t>(out.out - buffer_)),
             layout.closeButton.height * 0.5f, TextAnchor::MiddleCenter, layout.closeButton, kWhite,
             text, batch);
  }
}

// Draws one view inside the area the layout gives for its format and position, with every measure
// relative to that area. Banner gets a single row; any other format gets the stacked arrangement.
void AdOverlayPainter::AddView(const AdOverlayState::View& view, UiRenderer& text, UiBatch& batch) {
  const AdOverlayLayout layout(screen_);
  const Rect area = layout.View(view.format, view.position);
  const auto promotions = HousePromotions();
  const HousePromotion& promo =
      promotions[static_cast<std::size_t>(view.creative) % promotions.size()];
  const float u = unit_;
  AddBox(area, UiShape::Plain, 0, promo.background, batch);
  if (view.format == AdFormat::Banner) {
    const Rect icon{area.x + 6 * u, area.y + 6 * u, area.height - 12 * u, area.height - 12 * u};
    AddBox(icon, UiShape::RoundedBox, 8 * u, promo.accent, batch);
    // The button starts 92 units from the right edge and is 84 wide, leaving an 8 unit margin. The
    // title takes what is left: it begins 8 units after the icon and ends 4 before the button.
    const Rect button{area.x + area.width - 92 * u, area.y + 9 * u, 84 * u, area.height - 18 * u};
    AddLabel(promo.title, 16 * u, TextAnchor::MiddleLeft,
             Rect{icon.x + icon.width + 8 * u, area.y, button.x - icon.x - icon.width - 12 * u,
                  area.height},
             kWhite, text, batch);
    AddBox(button, UiShape::RoundedBox, button.height * 0.5f, promo.accent, batch);
    AddLabel(promo.callToAction, 13 * u, TextAnchor::MiddleCenter, button, kInk, text, batch);
  } else {
    // Two accent discs kept inside the rectangle: nothing of an ad view spills onto the game.
    AddBox(Rect{area.x + 8 * u, area.y + area.height - 128 * u, 120 * u, 120 * u}, UiShape::Ellipse,
           0, WithAlpha(promo.accent, 0.2f), batch);
    // Starting 108 units from the right edge with a width of 100 leaves 8 units free, the same
    // margin as at the top.
    AddBox(Rect{area.x + area.width - 108 * u, area.y + 8 * u, 100 * u, 100 * u}, UiShape::Ellipse,
           0, WithAlpha(promo.accent, 0.2f), batch);
    // Rows measured from the top: icon 18 to 82, title 88 to 124, tagline 126 to 166. The button
    // is measured from the bottom and starts 66 above it, so the rows stay apart while the area is
    // at least 232 units high.
    const Rect icon{area.x + area.width * 0.5f - 32 * u, area.y + 18 * u, 64 * u, 64 * u};
    AddBox(icon, UiShape::RoundedBox, 14 * u, promo.accent, batch);
    AddLabel(promo.title, 24 * u, TextAnchor::MiddleCenter,
             Rect{area.x + 8 * u, area.y + 88 * u, area.width - 16 * u, 36 * u}, kWhite, text,
             batch, WithAlpha(kInk, 0.5f));
    AddLabel(promo.tagline, 13 * u, TextAnchor::MiddleCenter,
             Rect{area.x + 12 * u, area.y + 126 * u, area.width - 24 * u, 40 * u}, kWhite, text,
             batch);
    const Rect button{area.x + area.width * 0.5f - 75 * u, area.y + area.height - 66 * u, 150 * u,
                      44 * u};
    AddBox(button, UiShape::RoundedBox, button.height * 0.5f, promo.accent, batch);
    AddLabel(promo.callToAction, 17 * u, TextAnchor::MiddleCenter, button, kInk, text, batch);
  }
  // The badge is added last because it shares the top left corner with the banner's icon, which
  // would otherwise cover part of it.
  AddBox(Rect{area.x + 2 * u, area.y + 2 * u, 22 * u, 14 * u}, UiShape::RoundedBox, 3 * u, kShade,
         batch);
  AddLabel("Ad", 10 * u, TextAnchor::MiddleCenter,
           Rect{area.x + 2 * u, area.y + 2 * u, 22 * u, 14 * u}, kWhite, text, batch);
}

// Dims the whole screen, then draws the panel with its texts and two buttons. The texts are placed
// relative to the panel, while the button rectangles come straight from the layout and must not be
// moved here alone.
void AdOverlayPainter::AddConsent(UiRenderer& text, UiBatch& batch) {
  const AdOverlayLayout layout(screen_);
  const float u = unit_;
  const Rect& panel = layout.consentPanel;
  AddBox(Rect{0, 0, screen_.x, screen_.y}, UiShape::Plain, 0, kShade, batch);
  AddBox(panel, UiShape::RoundedBox, 18 * u, kWhite, batch);
  AddLabel("Your privacy", 24 * u, TextAnchor::MiddleCenter,
           Rect{panel.x + 16 * u, panel.y + 18 * u, panel.width - 32 * u, 36 * u}, kInk, text,
           batch);
  AddLabel(
      "This app and its advertising partners use data from this device to show you ads and to "
      "measure them. May we use it? Your answer is kept on this device.",
      15 * u, TextAnchor::UpperCenter,
      Rect{panel.x + 20 * u, panel.y + 66 * u, panel.width - 40 * u, 140 * u}, kInk, text, batch);
  AddBox(layout.declineButton, UiShape::RoundedBox, layout.declineButton.height * 0.5f,
         kConsentGrey, batch);
  AddLabel("Decline", 18 * u, TextAnchor::MiddleCenter, layout.declineButton, kInk, text, batch);
  AddBox(layout.acceptButton, UiShape::RoundedBox, layout.acceptButton.height * 0.5f, kConsentBlue,
         batch);
  AddLabel("Accept", 18 * u, TextAnchor::MiddleCenter, layout.acceptButton, kWhite, text, batch);
}

}  // namespace engine
