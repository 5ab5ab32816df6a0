/*
 * Turns canvases, world texts, immediate labels, the focus ring and the open drop-down list into
 * quads of a UI batch, without calling GL itself. One entry builds the screen overlay, the other
 * what belongs to the world, and in both the order of adding is the order of painting. Canvas
 * trees are walked parent first, so children lie over their parents. Text goes through one helper
 * that lays it out into a shared glyph buffer, which label placement and size fitting also clear
 * and refill, so its contents last until the next of these calls. World labels of fixed screen
 * orientation are gathered first, then thinned out and drawn together.
 */
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cctype>

#include "engine/render/Font.h"
#include "engine/render/ViewMath.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldText.h"

namespace engine {

namespace {

// Ignores case. The sizes are compared first because std::equal reads as many characters of `b` as
// `a` has; the casts are needed because std::tolower is undefined for negative values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Screen pixels turned y-up (origin bottom left), the space labels and drop-down lists are laid
// out in, to clip space.
glm::mat4 ScreenUpToClip(Vector2 screen) {
  glm::mat4 m(1.0f);
  m[0][0] = 2.0f / std::max(screen.x, 1.0f);
  m[1][1] = 2.0f / std::max(screen.y, 1.0f);
  m[3][0] = -1.0f;
  m[3][1] = -1.0f;
  return m;
}
// The result's y is the bottom edge: a rectangle at y 100, 50 high, on a screen of 1080 lands at
// 930.
Rect ScreenToUp(const Rect& r, Vector2 screen) {
  return {r.x, screen.y - r.y - r.height, r.width, r.height};
}

// Canvas units (y up) of a screen-space canvas to clip space.
glm::mat4 CanvasToClip(const CanvasSpace& space, Vector2 screen) {
  // The upward shift keeps the canvas's top at the screen's top when the two heights differ: a
  // space 1000 high on a screen of 1080 moves up by 80 pixels.
  glm::mat4 m(1.0f);
  m[0][0] = space.scale;
  m[1][1] = space.scale;
  // CanvasSpace measures y down from the screen's top; in the y-up screen that is y * scale.
  m[3][1] = screen.y - space.screenHeight;
  return ScreenUpToClip(screen) * m;
}

UiQuad Box(const Rect& r, UiShape shape, float radius, Color color) {
  UiQuad q;
  q.area = r;
  q.shape = shape;
  q.center = r.center();
  q.halfSize = r.size() * 0.5f;
  q.radius = radius;
  q.color = color;
  return q;
}

// A soft shadow under a rounded box, a little below it.
UiQuad ShadowOf(const Rect& r, float radius, float alpha) {
  // Eight per cent of the short side, within 4 to 18: a box of 200 by 100 gets a blur of 8 and
  // sits 4 lower.
  const float blur = std::clamp(std::min(r.width, r.height) * 0.08f, 4.0f, 18.0f);
  const Rect shifted{r.x, r.y - blur * 0.5f, r.width, r.height};
  UiQuad q =
      Box({shifted.x - blur, shifted.y - blur, shifted.width + 2 * blur, shifted.height + 2 * blur},
          UiShape::Shadow, radius, Color{0.05f, 0.08f, 0.2f, 0.28f * alpha});
  // Box() centred and sized the shape on the grown area; put back to the shifted box, it leaves a
  // margin as wide as the blur for the fade. For the box of 200 by 100 the area is 216 by 116 and
  // the half size 100 by 50.
  q.center = shifted.center();
  q.halfSize = shifted.size() * 0.5f;
  q.softness = blur;
  return q;
}

constexpr Color kListBackground{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kListChosen{0.84f, 0.92f, 1.0f, 1.0f};
constexpr Color kListText{0.18f, 0.2f, 0.3f, 1.0f};

}  // namespace

namespace {

// Sprite names may end in a colour, "pill_green": the shape of "pill", painted in that colour
// (times the image's own colour), so screens can swap a button's look by its sprite name alone.
struct SpriteTint {
  std::string_view name;
  Color color;
};
constexpr SpriteTint kSpriteTints[] = {
    {"green", {0.30f, 0.80f, 0.42f, 1.0f}}, {"orange", {1.00f, 0.58f, 0.20f, 1.0f}},
    {"gold", {1.00f, 0.78f, 0.22f, 1.0f}},  {"grey", {0.55f, 0.58f, 0.64f, 1.0f}},
    {"red", {0.90f, 0.28f, 0.32f, 1.0f}},   {"blue", {0.25f, 0.55f, 0.95f, 1.0f}},
    {"pink", {0.98f, 0.55f, 0.72f, 1.0f}},  {"purple", {0.60f, 0.40f, 0.90f, 1.0f}},
    {"white", {0.97f, 0.97f, 0.97f, 1.0f}}, {"navy", {0.12f, 0.16f, 0.30f, 1.0f}},
};

}  // namespace

// A known colour after the last underscore is cut off and the rest looked up again; the outer tint
// replaces the inner one, so "pill_red_gold" is a gold pill. An unknown ending stays part of the
// name, so "pill_big" matches no shape and keeps the defaults. `size` is the image's own size,
// from which the corner radii follow.
SpriteShape ShapeOfSprite(std::string_view sprite, Vector2 size) {
  SpriteShape s;
  if (const std::size_t cut = sprite.rfind('_'); cut != std::string_view::npos) {
    for (const SpriteTint& tint : kSpriteTints) {
      if (!SameName(sprite.substr(cut + 1), tint.name)) continue;
      s = ShapeOfSprite(sprite.substr(0, cut), size);
      s.tint = tint.color;
      return s;
    }
  }
  const float shortSide = std::min(size.x, size.y);
  if (SameName(sprite, "rounded") || SameName(sprite, "UISprite") ||
      SameName(sprite, "Background")) {
    s.shape = UiShape::RoundedBox;
    // A quarter of the short side: 15 for an image of 200 by 60, with the cap of 40 reached at a
    // short side of 160.
    s.radius = std::min(shortSide * 0.25f, 40.0f);
  } else if (SameName(sprite, "panel")) {
    s.shape = UiShape::RoundedBox;
    s.radius = std::min(shortSide * 0.5f, 32.0f);
    s.shadow = true;
  } else if (SameName(sprite, "circle") || SameName(sprite, "Knob")) {
    s.shape = UiShape::Ellipse;
    // Lets AddImage cut the rectangle to a centred square when the image preserves its aspect,
    // which turns the ellipse into a circle.
    s.square = true;
  } else if (SameName(sprite, "pill") || SameName(sprite, "capsule")) {
    s.shape = UiShape::RoundedBox;
    // Half the short side makes the two ends full half circles.
    s.radius = shortSide * 0.5f;
  }
  return s;
}

// The steps run from back to front: canvases, then the focus ring, the immediate labels and, over
// everything, the open drop-down list.
void UiRenderer::BuildOverlay(const UiSystem& ui, Vector2 screenSize, UiBatch& batch) {
  for (const Ref<Canvas>& ref : ui.canvases()) {
    const Canvas* canvas = ref.get();
    if (!canvas || canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) continue;
    const RectTransform* root = canvas->gameObject().GetComponent<RectTransform>();
    // A canvas whose root has not been laid out yet falls back to its scale factor and the current
    // screen height.
    const CanvasSpace space =
        root && root->laidOut()
            ? root->canvasSpace()
            : CanvasSpace{canvas->scaleFactor(), static_cast<float>(ui.screenHeight())};
    AddTree(canvas->transform(), CanvasToClip(space, screenSize), batch);
  }
  AddFocusRing(ui, screenSize, batch);
  AddLabels(ui, screenSize, batch);
  AddOpenDropdown(ui, screenSize, batch);
}

// Draws two nested frames around the focused element's rectangle, or nothing when there is none.
// The line is 3.5 per cent of the element's short side, within 2 to 5 pixels: 100 pixels give 3.5.
void UiRenderer::AddFocusRing(const UiSystem& ui, Vector2 screenSize, UiBatch& batch) {
  const std::optional<Rect> focused = ui.FocusedScreenRect();
  if (!focused) return;
  const float thickness =
      std::clamp(std::min(focused->width, focused->height) * 0.035f, 2.0f, 5.0f);
  const glm::mat4 toClip = ScreenUpToClip(screenSize);
  // `gap` is the distance from the element to the frame's inner edge. The rectangle grows by gap
  // plus width on each side and is then turned y-up; four strips along its inside form the frame,
  // overlapping at the corners.
  const auto frame = [&](float gap, float width, Color color) {
    const Rect r =
        ScreenToUp(Rect{focused->x - gap - width, focused->y - gap - width,
                        focused->width + 2 * (gap + width), focused->height + 2 * (gap + width)},
                   screenSize);
    batch.Add(toClip, Box({r.x, r.y, r.width, width}, UiShape::Plain, 0.0f, color));
    batch.Add(toClip,
              Box({r.x, r.y + r.height - width, r.width, width}, UiShape::Plain, 0.0f, color));
    batch.Add(toClip, Box({r.x, r.y, width, r.height}, UiShape::Plain, 0.0f, color));
    batch.Add(toClip,
              Box({r.x + r.width - width, r.y, width, r.height}, UiShape::Plain, 0.0f, color));
  };
  // The frames meet without a gap or an overlap: at a thickness of 4 the main ring spans 1.2 to
  // 5.2 pixels from the element and the edge 5.2 to 7.2.
  frame(thickness * 1.3f, thickness * 0.5f, kFocusRingEdge);
  frame(thickness * 0.3f, thickness, kFocusRing);
}

// Adds world-space canvases, then labels lying in the world, then the ones placed on screen. `ui`
// may be null, which leaves out the canvases; without a font the canvases are still added but no
// labels.
void UiRenderer::BuildWorld(const World& world, const UiSystem* ui, const CameraView& view,
                            UiBatch& batch) {
  if (ui) {
    for (const Ref<Canvas>& ref : ui->canvases()) {
      const Canvas* canvas = ref.get();
      if (!canvas || canvas->renderMode != CanvasRenderMode::WorldSpace) continue;
      AddTree(canvas->transform(), view.viewProjection * ViewMath::ModelMatrix(canvas->transform()),
              batch);
    }
  }
  if (!font_) return;
  screenLabels_.clear();
  // Without a UI system the screen is taken as 1000 pixels tall.
  const Vector2 screen =
      ui && ui->screenHeight() > 0
          ? Vector2{static_cast<float>(ui->screenWidth()), static_cast<float>(ui->screenHeight())}
          : Vector2{1000.0f * view.aspect, 1000.0f};
  // A line is fontSize / 10 world units tall before the object's scale.
  const float lineHeightPerEm = font_->LineHeight(1.0f);
  for (const WorldText* label : world.Live<WorldText>()) {
    if (label->text.empty()) continue;
    // These wait in a list because whether one is shown, and when it is painted, depends on the
    // others.
    if (label->OnScreen()) {
      ScreenLabel placed;
      if (PlaceOnScreen(*label, view, screen, placed)) screenLabels_.push_back(placed);
      continue;
    }
    // Dividing by the line height of one em turns a line height into an em size: font size 20
    // means a line of 2 units, and with 1.25 per em the em is 1.6.
    const float em = static_cast<float>(label->fontSize) / 10.0f / lineHeightPerEm;
    AddText(label->text, em, label->alignment, Rect{}, false, label->color,
            view.viewProjection * ViewMath::ModelMatrix(label->transform()), batch,
            label->outlineColor);
  }
  AddScreenLabels(ui, screen, batch);
}

// Works out size, fade and covered screen area for one label. On false `placed` is left as it was.
// On true it holds a pointer to the label, so it must not outlive the label.
bool UiRenderer::PlaceOnScreen(const WorldText& label, const CameraView& view, Vector2 screen,
                               ScreenLabel& placed) {
  const Vector3 at = label.transform().position();
  const glm::vec4 clip = view.viewProjection * glm::vec4(at.x, at.y, at.z, 1.0f);
  // Behind the eye, or so close that it has no place on the screen.
  if (clip.w <= view.nearPlane) return false;
  const float distance = (at - view.position).magnitude();
  const float alpha = label.Visibility(distance);
  if (alpha <= 0.0f) return false;

  // The line's height in the world, as the camera's projection shows it at this depth.
  const float worldHeight =
      static_cast<float>(label.fontSize) / 10.0f * label.transform().lossyScale().y;
  // The projection's vertical scale over w gives the height in clip units, of which the screen
  // spans two: a height of 1 with scale 2 at w 10 on a screen of 1000 pixels gives 0.2 * 500 = 100
  // pixels.
  float pixels = worldHeight * view.projection[1][1] / clip.w * screen.y * 0.5f;
  // A limit of zero is off. The maximum is applied last, so it wins if the two conflict.
  if (label.minScreenHeight > 0.0f) pixels = std::max(pixels, label.minScreenHeight * screen.y);
  if (label.maxScreenHeight > 0.0f) pixels = std::min(pixels, label.maxScreenHeight * screen.y);
  const float size = pixels / font_->LineHeight(1.0f);

  // This layout serves to measure; AddScreenLabels repeats it with the same size when it draws, so
  // the area claimed matches the glyphs painted.
  glyphs_.clear();
  layouter_.Layout(*font_, label.text, size, label.alignment, Rect{}, false, glyphs_);
  // Text without visible glyphs, such as spaces alone, ends here; the bounds below start from the
  // first glyph.
  if (glyphs_.empty()) return false;
  Vector2 low{glyphs_[0].x0, glyphs_[0].y0}, high{glyphs_[0].x1, glyphs_[0].y1};
  for (const GlyphQuad& g : glyphs_) {
    low = {std::min(low.x, g.x0), std::min(low.y, g.y0)};
    high = {std::max(high.x, g.x1), std::max(high.y, g.y1)};
  }
  // The anchor is in pixels with y down, while the glyph bounds have y up, so the area's top is
  // the anchor minus the highest glyph edge: anchor 300 with glyphs from -5 to 15 gives a top of
  // 285 and a height of 20.
  const Vector2 anchor{(clip.x / clip.w * 0.5f + 0.5f) * screen.x,
                       (0.5f - clip.y / clip.w * 0.5f) * screen.y};
  placed = {&label,   clip,
            size,     alpha,
            distance, Rect{anchor.x + low.x, anchor.y - high.y, high.x - low.x, high.y - low.y}};
  return true;
}

namespace {

// Touching edges do not count as an overlap.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

}  // namespace

// Decides which of the gathered labels survive and draws them. Labels that keep clear must not
// overlap the overlay's drawn elements or a nearer label that also keeps clear.
void UiRenderer::AddScreenLabels(const UiSystem* ui, Vector2 screen, UiBatch& batch) {
  if (screenLabels_.empty()) return;
  taken_.clear();
  // The overlay trees are walked just when some label will test against them. This reads every
  // entry's label, so it has to run before the loop below clears some of them.
  const bool anyKeepsClear =
      std::any_of(screenLabels_.begin(), screenLabels_.end(),
                  [](const ScreenLabel& placed) { return placed.label->keepClear; });
  if (anyKeepsClear && ui) {
    for (const Ref<Canvas>& ref : ui->canvases()) {
      const Canvas* canvas = ref.get();
      if (canvas && canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay)
        CollectOverlayAreas(canvas->transform());
    }
  }
  // Nearest first, so a near label claims its area before a farther one asks for it.
  std::sort(screenLabels_.begin(), screenLabels_.end(),
            [](const ScreenLabel& a, const ScreenLabel& b) { return a.distance < b.distance; });
  for (ScreenLabel& placed : screenLabels_) {
    // Labels that do not keep clear neither give way nor claim an area, so others may overlap
    // them.
    if (!placed.label->keepClear) continue;
    if (std::any_of(taken_.begin(), taken_.end(),
                    [&](const Rect& area) { return Overlap(area, placed.area); })) {
      // A null label marks the entry as dropped; it stays in the list and the drawing loop skips
      // it.
      placed.label = nullptr;
    } else {
      taken_.push_back(placed.area);
    }
  }
  // Drawn farthest first, so a nearer label lies over a farther one that does not keep clear.
  for (auto it = screenLabels_.rbegin(); it != screenLabels_.rend(); ++it) {
    const ScreenLabel& placed = *it;
    if (!placed.label) continue;
    const WorldText& label = *placed.label;
    // Screen pixels around the anchor (y up) to clip space at the anchor's depth, so the label
    // keeps its size on screen and still hides behind what stands in front of it.
    glm::mat4 toClip(0.0f);
    // The factor w cancels the later division by w: on a screen 1000 pixels wide, an offset of 50
    // pixels is 0.1 in clip units at whatever depth the anchor lies.
    toClip[0][0] = 2.0f * placed.clip.w / screen.x;
    toClip[1][1] = 2.0f * placed.clip.w / screen.y;
    toClip[3] = placed.clip;
    AddText(label.text, placed.size, label.alignment, Rect{}, false,
            Faded(label.color, placed.alpha), toClip, batch,
            Faded(label.outlineColor, placed.alpha));
  }
}

// Adds the screen rectangles of visible images and texts to `taken_`, in the y-down pixels the
// label areas use. An inactive object hides its whole subtree; one without a laid-out rectangle
// adds nothing itself, but its children are still visited.
void UiRenderer::CollectOverlayAreas(const Transform& node) {
  const GameObject& object = node.gameObject();
  if (!object.activeInHierarchy()) return;
  if (const RectTransform* rect = object.GetComponent<RectTransform>(); rect && rect->laidOut()) {
    for (const auto& component : object.components()) {
      if (!component->enabled()) continue;
      bool drawn = false;
      if (const auto* image = dynamic_cast<const Image*>(component.get())) {
        drawn = image->EffectiveColor().a > 0.0f && image->fillAmount > 0.0f;
      } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
        drawn = !text->text.empty() && text->EffectiveColor().a > 0.0f;
      }
      if (drawn) {
        taken_.push_back(rect->screenRect());
        // One visible component is enough; the rectangle is the same for the others on this
        // object.
        break;
      }
    }
  }
  for (const Transform* child : node.children())
    CollectOverlayAreas(*child);
}

// Walks the tree in the same way as CollectOverlayAreas. `canvasToClip` is handed down unchanged
// because each rectangle's own matrix already leads from its local space to the canvas, not to its
// parent.
void UiRenderer::AddTree(const Transform& node, const glm::mat4& canvasToClip, UiBatch& batch) {
  const GameObject& object = node.gameObject();
  if (!object.activeInHierarchy()) return;
  if (const RectTransform* rect = object.GetComponent<RectTransform>(); rect && rect->laidOut()) {
    const glm::mat4 toClip = canvasToClip * AffineToMatrix(rect->localToCanvas());
    for (const auto& component : object.components()) {
      if (!component->enabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(component.get())) {
        AddImage(*image, *rect, toClip, batch);
      } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
        const Color color = text->EffectiveColor();
        // The outline fades with the text: an outline alpha of 0.8 on text at 0.5 is drawn at 0.4.
        const Color outline{text->outlineColor.r, text->outlineColor.g, text->outlineColor.b,
                            text->outlineColor.a * color.a};
        // Single-line text loses its breaks and is not wrapped, so it may run past its rectangle.
        AddText(text->singleLine ? OneLine(text->text) : std::string_view(text->text),
                static_cast<float>(text->fontSize), text->alignment, rect->rect(),
                !text->singleLine, color, toClip, batch, outline);
      }
    }
  }
  for (const Transform* child : node.children())
    AddTree(*child, canvasToClip, batch);
}

// Joins lines into one: "Play \n  now" becomes "Play now", and a run of breaks also leaves one
// space. Breaks at the start vanish, and spaces away from a break are kept. The view points into
// `oneLine_`, so it is good until the next call.
std::string_view UiRenderer::OneLine(std::string_view text) {
  oneLine_.clear();
  bool afterBreak = false;
  for (const char c : text) {
    if (c == '\n') {
      // The break and the spaces on both sides of it become one space.
      while (!oneLine_.empty() && oneLine_.back() == ' ')
        oneLine_.pop_back();
      if (!oneLine_.empty()) oneLine_ += ' ';
      afterBreak = true;
    } else if (c != ' ' || !afterBreak) {
      oneLine_ += c;
      afterBreak = false;
    }
  }
  return oneLine_;
}

// The sprite name gives the shape and a tint that multiplies the image's colour; a fully
// transparent or unfilled image adds nothing, not even its shadow.
void UiRenderer::AddImage(const Image& image, const RectTransform& rect, const glm::mat4& toClip,
                          UiBatch& batch) {
  Rect r = rect.rect();
  const SpriteShape look = ShapeOfSprite(image.sprite, r.size());
  const Color own = image.EffectiveColor();
  const Color color{own.r * look.tint.r, own.g * look.tint.g, own.b * look.tint.b,
                    own.a * look.tint.a};
  const float fill = Mathf::Clamp01(image.fillAmount);
  if (color.a <= 0.0f || fill <= 0.0f) return;
  // The largest centred square: 120 by 80 becomes 80 by 80, moved 20 to the right.
  if (look.square && image.preserveAspect) {
    const float side = std::min(r.width, r.height);
    r = {r.x + 0.5f * (r.width - side), r.y + 0.5f * (r.height - side), side, side};
  }
  // Added before the image so that it lies beneath. It takes the whole rectangle, even when the
  // image is partly filled.
  if (look.shadow) batch.Add(toClip, ShadowOf(r, look.radius, color.a));

  // Centre and half size are fixed here from the whole rectangle; the fills below change the area
  // alone. A width of 200 filled to 0.3 draws the left 60 units of a shape still centred at 100.
  // Vertical fills rise from the bottom, as y points up.
  UiQuad quad = Box(r, look.shape, look.radius, color);
  // A partial fill keeps the shape of the whole image and shows only part of it.
  switch (image.fillMethod) {
    case FillMethod::Horizontal:
      quad.area.width *= fill;
      break;
    case FillMethod::Vertical:
      quad.area.height *= fill;
      break;
    case FillMethod::Radial360:
      // The area stays whole and the shader cuts the sweep; below 1 the batch picks the radial
      // style, at 1 the cheaper one.
      quad.radialFill = fill;
      break;
  }
  batch.Add(toClip, quad);
}

// Lays the text out and adds its glyphs, or nothing when the fill colour is fully transparent,
// even if the outline is not. An outlined glyph costs two quads.
void UiRenderer::AddText(std::string_view text, float size, TextAnchor alignment, const Rect& rect,
                         bool wrap, Color color, const glm::mat4& toClip, UiBatch& batch,
                         Color outline) {
  if (!font_ || text.empty() || color.a <= 0.0f || size <= 0.0f) return;
  glyphs_.clear();
  layouter_.Layout(*font_, text, size, alignment, rect, wrap, glyphs_);
  // Comfortaa is a light face; a touch of extra weight keeps small HUD text legible. The outline
  // reaches most of the way out to the end of the glyphs' distance field.
  constexpr float kWeight = 0.04f;
  constexpr float kOutline = 0.3f;
  // The outlines of the whole text go in before the first letter's fill, so that no outline covers
  // a neighbouring letter.
  if (outline.a > 0.0f) {
    for (const GlyphQuad& glyph : glyphs_)
      batch.AddGlyph(toClip, glyph, outline, kOutline);
  }
  for (const GlyphQuad& glyph : glyphs_)
    batch.AddGlyph(toClip, glyph, color, kWeight);
}

// Returns the first size, stepping down from `size`, at which the text fits the rectangle, or a
// quarter of `size` if no step does. It does not enlarge text, and without a font or text it
// returns `size` as given.
float UiRenderer::FitTextSize(std::string_view text, float size, TextAnchor alignment,
                              const Rect& rect, bool wrap) {
  if (!font_ || text.empty() || size <= 0.0f) return size;
  // Each step takes a tenth off: a dozen steps reach a quarter of the size.
  constexpr float kStep = 0.9f;
  constexpr float kSmallest = 0.25f;
  // Rounding slack, as a share of the em size.
  constexpr float kSlack = 0.02f;
  const float smallest = size * kSmallest;
  // Each try lays the text out afresh, since smaller text wraps elsewhere. From 40 the sizes go
  // 40, 36, 32.4 and so on down to about 10.2, at most 14 layouts.
  for (float s = size; s >= smallest; s *= kStep) {
    glyphs_.clear();
    const Rect inked = layouter_.Layout(*font_, text, s, alignment, rect, wrap, glyphs_).bounds;
    const float slack = s * kSlack;
    // All four sides are tested because centred text that is too large overflows on both sides.
    if (inked.y >= rect.y - slack && inked.y + inked.height <= rect.y + rect.height + slack &&
        inked.x >= rect.x - slack && inked.x + inked.width <= rect.x + rect.width + slack)
      return s;
  }
  return smallest;
}

// Labels wrap inside their rectangle. The automatic size is 22.5 pixels on a screen 1080 high and
// stops shrinking at 14, below a height of 672.
void UiRenderer::AddLabels(const UiSystem& ui, Vector2 screenSize, UiBatch& batch) {
  const glm::mat4 toClip = ScreenUpToClip(screenSize);
  for (const ImmediateLabel& label : ui.labels()) {
    // A label's font size is in screen pixels; 0 picks one that suits the screen.
    const float size = label.fontSize > 0 ? static_cast<float>(label.fontSize)
                                          : std::max(14.0f, screenSize.y / 48.0f);
    AddText(label.text, size, label.alignment, ScreenToUp(label.screenRect, screenSize), true,
            label.color, toClip, batch);
  }
}

// Draws the expanded list back to front: shadow, background, then for each row the highlight if it
// is chosen and its text.
void UiRenderer::AddOpenDropdown(const UiSystem& ui, Vector2 screenSize, UiBatch& batch) {
  const Dropdown* dropdown = ui.openDropdown();
  if (!dropdown || !dropdown->isExpanded() || dropdown->options.empty()) return;
  const Rect first = dropdown->ItemScreenRect(0);
  // Rows without height mean there is no list to show.
  if (first.height <= 0.0f) return;
  const glm::mat4 toClip = ScreenUpToClip(screenSize);
  const int count = static_cast<int>(dropdown->options.size());
  const Rect last = dropdown->ItemScreenRect(count - 1);
  // Reaches from the top of the first row to the bottom of the last, so the rows must run
  // downwards in item order.
  const Rect list =
      ScreenToUp(Rect{first.x, first.y, first.width, last.y + last.height - first.y}, screenSize);
  const float radius = std::min(first.height * 0.3f, 16.0f);
  batch.Add(toClip, ShadowOf(list, radius, 1.0f));
  batch.Add(toClip, Box(list, UiShape::RoundedBox, radius, kListBackground));

  // The list is laid out in screen pixels while the caption's font size is in canvas units: 20 at
  // a scale of 1.5 gives 30. Without a caption the text takes 45 per cent of the row height.
  const float scale = dropdown->gameObject().GetComponent<RectTransform>()->canvasSpace().scale;
  const Text* caption = dropdown->captionText.get();
  const float size = caption ? static_cast<float>(caption->fontSize) * scale : first.height * 0.45f;
  for (int i = 0; i < count; ++i) {
    const Rect row = ScreenToUp(dropdown->ItemScreenRect(i), screenSize);
    if (i == dropdown->value()) {
      // Keeps the highlight off the list's edge: 3.2 pixels for a row 40 high, 6 at most.
      const float inset = std::min(row.height * 0.08f, 6.0f);
      batch.Add(toClip,
                Box({row.x + inset, row.y + inset, row.width - 2 * inset, row.height - 2 * inset},
                    UiShape::RoundedBox, radius * 0.8f, kListChosen));
    }
    const float pad = row.height * 0.35f;
    AddText(dropdown->options[static_cast<std::size_t>(i)], size, TextAnchor::MiddleLeft,
            {row.x + pad, row.y, row.width - 2 * pad, row.height}, false, kListText, toClip, batch);
  }
}

}  // namespace engine
