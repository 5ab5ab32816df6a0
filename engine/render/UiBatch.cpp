/*
 * Collects UI quads and glyphs as clip-space triangles and draws them in runs of one shader style.
 * Adding an item extends the last run or, when the style changes, opens a new one, so items are
 * painted in the order they were added. The renderer must be initialised before it draws: that
 * builds one program per style, the vertex layout and the atlas texture. Drawing then uploads the
 * whole batch at once and makes one call per run.
 */
#include "engine/render/UiBatch.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Shaders.h"

namespace engine {

// The position is not divided by w, so the GPU can clip quads that reach behind the eye and
// interpolate in perspective.
void UiBatch::Push(const glm::mat4& localToClip, float x, float y, float localX, float localY,
                   const float color[4], const float shape[4], const float extra[2]) {
  const glm::vec4 clip = localToClip * glm::vec4(x, y, 0.0f, 1.0f);
  vertices_.push_back({{clip.x, clip.y, clip.z, clip.w},
                       {localX, localY},
                       {color[0], color[1], color[2], color[3]},
                       {shape[0], shape[1], shape[2], shape[3]},
                       {extra[0], extra[1]}});
}

// Must come before the pushes, as a new run starts at the current vertex count, and exactly six
// pushes must follow. Two shapes, a glyph and a shape give runs of 12, 6 and 6 vertices.
void UiBatch::BeginQuad(UiStyle style) {
  if (runs_.empty() || runs_.back().style != style) runs_.push_back({style, vertices_.size(), 0});
  runs_.back().count += 6;
}

void UiBatch::Add(const glm::mat4& localToClip, const UiQuad& q) {
  if (q.area.width <= 0.0f || q.area.height <= 0.0f || q.color.a <= 0.0f) return;
  BeginQuad(q.shape == UiShape::Text ? UiStyle::Text
            : q.radialFill < 1.0f    ? UiStyle::RadialShapes
                                     : UiStyle::Shapes);
  const float color[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
  const float shape[4] = {static_cast<float>(q.shape), q.halfSize.x, q.halfSize.y, q.radius};
  const float extra[2] = {q.radialFill, q.softness};
  const float x0 = q.area.x, y0 = q.area.y;
  const float x1 = q.area.x + q.area.width, y1 = q.area.y + q.area.height;
  // Local coordinates are measured from the shape's centre, not the area's, so a cut-down area
  // shows a part of the whole shape: with the centre at 50, an area from 0 to 30 gets -50 to -20.
  const auto corner = [&](float x, float y) {
    Push(localToClip, x, y, x - q.center.x, y - q.center.y, color, shape, extra);
  };
  corner(x0, y0);
  corner(x1, y0);
  corner(x1, y1);
  corner(x0, y0);
  corner(x1, y1);
  corner(x0, y1);
}

void UiBatch::AddGlyph(const glm::mat4& localToClip, const GlyphQuad& g, Color c, float thicken,
                       float softness) {
  if (c.a <= 0.0f) return;
  BeginQuad(UiStyle::Text);
  const float color[4] = {c.r, c.g, c.b, c.a};
  // Glyphs use the second number for the thickening, where other shapes carry their half width.
  const float shape[4] = {static_cast<float>(UiShape::Text), thicken, 0.0f, 0.0f};
  const float extra[2] = {1.0f, softness};
  // Layout space is y up; the atlas's v grows downwards from the glyph's top.
  Push(localToClip, g.x0, g.y0, g.u0, g.v1, color, shape, extra);
  Push(localToClip, g.x1, g.y0, g.u1, g.v1, color, shape, extra);
  Push(localToClip, g.x1, g.y1, g.u1, g.v0, color, shape, extra);
  Push(localToClip, g.x0, g.y0, g.u0, g.v1, color, shape, extra);
  Push(localToClip, g.x1, g.y1, g.u1, g.v0, color, shape, extra);
  Push(localToClip, g.x0, g.y1, g.u0, g.v0, color, shape, extra);
}

// Stops at the first program that fails to build, before making any buffer or texture.
bool UiBatchRenderer::Init(const Font* font, std::string& error) {
  const std::string text = Shaders::WithDefine(Shaders::kUiFragment, "TEXT");
  const std::string shapes = Shaders::WithDefine(Shaders::kUiFragment, "SHAPES");
  const std::string radial = Shaders::WithDefine(shapes.c_str(), "RADIAL_FILL");
  // Must follow the order of the UiStyle values, which index the programs when drawing.
  const char* fragments[kUiStyleCount] = {text.c_str(), shapes.c_str(), radial.c_str()};
  const char* names[kUiStyleCount] = {"ui text", "ui shapes", "ui radial shapes"};
  for (int style = 0; style < kUiStyleCount; ++style) {
    if (!programs_[style].Build(names[style], Shaders::kUiVertex, fragments[style], error))
      return false;
  }
  vao_ = MakeVertexArray();
  vbo_ = MakeBuffer();
  glBindVertexArray(vao_.id());
  // Bound before the attributes are set, since the vertex array records the buffer each one reads
  // from.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
  const auto attribute = [](unsigned index, int size, std::size_t offset) {
    FloatAttribute(index, size, sizeof(UiVertex), offset);
  };
  attribute(0, 4, offsetof(UiVertex, clip));
  attribute(1, 2, offsetof(UiVertex, local));
  attribute(2, 4, offsetof(UiVertex, color));
  attribute(3, 4, offsetof(UiVertex, shape));
  attribute(4, 2, offsetof(UiVertex, extra));
  glBindVertexArray(0);

  atlas_ = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, atlas_.id());
  // The atlas has one byte per pixel; the default alignment of 4 would expect padded rows and skew
  // widths that are not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (font) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlasWidth(), font->atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font->atlasPixels().data());
  } else {
    const unsigned char empty = 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &empty);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  for (const GlProgram& program : programs_) {
    glUseProgram(program.id());
    // A sampler's unit is stored in the program, so setting it once is enough.
    glUniform1i(program.Uniform("uAtlas"), 0);
  }
  glUseProgram(0);
  return true;
}

// Leaves blending on and face culling off for the caller; an empty batch touches no GL state.
int UiBatchRenderer::Draw(const UiBatch& batch) {
  if (batch.empty()) return 0;
  const std::vector<UiVertex>& vertices = batch.vertices();
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
  const std::size_t bytes = vertices.size() * sizeof(UiVertex);
  // The buffer only grows, so a steady frame re-uses its storage.
  if (bytes > capacity_) {
    // A vertex is 64 bytes, so a first batch of 1000 reserves room for 2000.
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_.id());
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: half over full gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_.id());
  int calls = 0;
  for (const UiRun& run : batch.runs()) {
    glUseProgram(programs_[static_cast<int>(run.style)].id());
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++calls;
  }
  glBindVertexArray(0);
  return calls;
}

// Pixel (0, 0) maps to (-1, 1) and the bottom right corner to (1, -1). A size of zero or less
// counts as 1 to avoid dividing by zero.
glm::mat4 ScreenPixelsToClip(Vector2 screenSize) {
  const float w = screenSize.x > 0.0f ? screenSize.x : 1.0f;
  const float h = screenSize.y > 0.0f ? screenSize.y : 1.0f;
  glm::mat4 m(1.0f);
  m[0][0] = 2.0f / w;
  m[1][1] = -2.0f / h;
  m[3][0] = -1.0f;
  m[3][1] = 1.0f;
  return m;
}

// glm matrices are indexed by column, so the axes and the origin go in as columns.
glm::mat4 AffineToMatrix(const Affine2& a) {
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(a.xAxis.x, a.xAxis.y, 0.0f, 0.0f);
  m[1] = glm::vec4(a.yAxis.x, a.yAxis.y, 0.0f, 0.0f);
  m[3] = glm::vec4(a.origin.x, a.origin.y, 0.0f, 1.0f);
  return m;
}

}  // namespace engine
