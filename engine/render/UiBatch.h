#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"
#include "engine/render/GlResources.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Font;

// The look of a UI quad, worked out per pixel by the UI shader.
enum class UiShape { Plain = 0, RoundedBox = 1, Ellipse = 2, Text = 3, Shadow = 4 };

struct UiVertex {
  float clip[4];
  float local[2];
  float color[4];
  float shape[4];
  float extra[2];
};

// What to draw for one UI quad: the local rectangle it covers (y up), the shape it shows (in the
// same local units, centred at `center`), and how.
struct UiQuad {
  Rect area;
  UiShape shape = UiShape::Plain;
  Vector2 center;
  Vector2 halfSize;
  float radius = 0.0f;
  Color color = Color::white;
  // The part of a radial fill shown, 0..1 (1 = all of it).
  float radialFill = 1.0f;
  // Shadows: blur width; text: extra softness of the edge, in field units.
  float softness = 0.0f;
};

// Which build of the UI shader draws a quad: glyphs, the other shapes, or shapes with a partly
// swept radial fill (the dearest per pixel).
enum class UiStyle { Text = 0, Shapes = 1, RadialShapes = 2 };
constexpr int kUiStyleCount = 3;

// Consecutive vertices of a batch drawn with one style.
struct UiRun {
  UiStyle style;
  std::size_t first;
  std::size_t count;
};

// The vertices of UI quads and glyphs in drawing order, already in clip space: screen panels
// map their local space through the canvas to the screen, world panels and labels through the
// camera. Two triangles per quad, no index buffer. Keeps its capacity between frames.
class UiBatch {
 public:
  void Clear() {
    vertices_.clear();
    runs_.clear();
  }
  void Add(const glm::mat4& localToClip, const UiQuad& quad);
  // `thicken` moves the glyph edge outwards (field units, 0.5 = the whole spread).
  void AddGlyph(const glm::mat4& localToClip, const GlyphQuad& glyph, Color color,
                float thicken = 0.0f, float softness = 0.0f);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  // The vertices in drawing order, cut where the style changes.
  const std::vector<UiRun>& runs() const { return runs_; }
  bool empty() const { return vertices_.empty(); }

 private:
  // Six vertices about to be pushed in `style`.
  void BeginQuad(UiStyle style);
  void Push(const glm::mat4& localToClip, float x, float y, float localX, float localY,
            const float color[4], const float shape[4], const float extra[2]);

  std::vector<UiVertex> vertices_;
  std::vector<UiRun> runs_;
};

// Draws UI batches with the font's atlas. Needs a current GL context for its whole life.
class UiBatchRenderer {
 public:
  bool Init(const Font* font, std::string& error);
  // Draws into the bound framebuffer with alpha blending (depth testing as the caller set it).
  // Returns the number of draw calls made.
  int Draw(const UiBatch& batch);

 private:
  GlProgram programs_[kUiStyleCount];
  GlVertexArray vao_;
  GlBuffer vbo_;
  GlTexture atlas_;
  std::size_t capacity_ = 0;
};

// The map from a screen-pixel space (origin top left, y down) to clip space.
glm::mat4 ScreenPixelsToClip(Vector2 screenSize);
// A 2D affine map of the UI (local to canvas) as a 4x4 matrix acting on (x, y, 0, 1).
glm::mat4 AffineToMatrix(const Affine2& affine);

}  // namespace engine
