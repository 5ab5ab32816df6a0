#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/TextLayout.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Text.h"

namespace engine {

class Font;
class Image;
class RectTransform;
class Transform;
class UiSystem;
class World;
class WorldText;
struct CameraView;

// How an image's sprite name is drawn. We ship no sprite art: names pick procedural shapes.
//   "rounded" (and Unity's stock "UISprite", "Background"): a box with rounded corners;
//   "panel": a rounded box with a soft drop shadow;
//   "circle" (and "Knob"): an ellipse filling the rectangle (a circle with preserveAspect);
//   "pill", "capsule": fully rounded ends;
//   anything else, or no name: a plain rectangle.
struct SpriteShape {
  UiShape shape = UiShape::Plain;
  float radius = 0.0f;
  bool shadow = false;
  // The sprite is round: preserveAspect fits a square.
  bool square = false;
  // The colour the sprite's name asks for ("pill_green"), multiplied with the image's colour.
  Color tint{1.0f, 1.0f, 1.0f, 1.0f};
};
SpriteShape ShapeOfSprite(std::string_view sprite, Vector2 size);

// Turns the UI model into UI batches, every frame, in drawing order.
//   Overlay: the screen-space canvases bottom first (each tree parent before children, siblings
//   in order), then the immediate-mode labels, then an open drop-down's list on top of all.
//   World: world-space canvases and world-space text labels, through the camera. Labels drawn
//   as screen markers come last, nearest first, so where two that keep clear overlap the
//   nearer one is drawn and the other left out (as is one under anything on a screen canvas).
// Colours come from Graphic::EffectiveColor, so pressed and disabled tints and canvas-group
// alpha show as the UI model says. Call UiSystem::Layout first (the UI system's present phase
// does).
class UiRenderer {
 public:
  explicit UiRenderer(const Font* font) : font_(font) {}

  // The ring round the control a game controller has focused: gold with a dark edge, so it shows
  // on light and dark buttons alike.
  static constexpr Color kFocusRing{1.0f, 0.8f, 0.1f, 1.0f};
  static constexpr Color kFocusRingEdge{0.1f, 0.12f, 0.25f, 0.85f};

  void BuildOverlay(const UiSystem& ui, Vector2 screenSize, UiBatch& batch);
  void BuildWorld(const World& world, const UiSystem* ui, const CameraView& view, UiBatch& batch);

  // Text in a y-up local space mapped to clip space by `toClip`.
  // With an outline colour (alpha above 0) every glyph is first drawn thickened in that colour.
  void AddText(std::string_view text, float size, TextAnchor alignment, const Rect& rect, bool wrap,
               Color color, const glm::mat4& toClip, UiBatch& batch, Color outline = Color::clear);
  // The largest em size up to `size` at which `text`, laid out in `rect`, keeps its inked block
  // of lines inside it: a smaller size for text too long for its box, never below a quarter.
  float FitTextSize(std::string_view text, float size, TextAnchor alignment, const Rect& rect,
                    bool wrap);

 private:
  void AddTree(const Transform& node, const glm::mat4& canvasToClip, UiBatch& batch);
  // `text` with each line break (and the spaces around it) as one space.
  std::string_view OneLine(std::string_view text);
  void AddImage(const Image& image, const RectTransform& rect, const glm::mat4& toClip,
                UiBatch& batch);
  void AddLabels(const UiSystem& ui, Vector2 screenSize, UiBatch& batch);
  void AddOpenDropdown(const UiSystem& ui, Vector2 screenSize, UiBatch& batch);
  // A ring round the control a game controller has focused.
  void AddFocusRing(const UiSystem& ui, Vector2 screenSize, UiBatch& batch);

  // A world label placed on the screen: where its anchor projects to (clip space), its em size in
  // screen pixels, how much of it shows, and the screen pixels it covers (y down).
  struct ScreenLabel {
    const WorldText* label = nullptr;
    glm::vec4 clip{0.0f};
    float size = 0.0f;
    float alpha = 1.0f;
    float distance = 0.0f;
    Rect area;
  };
  bool PlaceOnScreen(const WorldText& label, const CameraView& view, Vector2 screen,
                     ScreenLabel& placed);
  void AddScreenLabels(const UiSystem* ui, Vector2 screen, UiBatch& batch);
  // The screen pixels covered by what the screen canvases draw.
  void CollectOverlayAreas(const Transform& node);

  const Font* font_;
  TextLayouter layouter_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<ScreenLabel> screenLabels_;
  std::vector<Rect> taken_;
  // A single-line text's characters, kept between frames.
  std::string oneLine_;
};

}  // namespace engine
