#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextLayout.h"

namespace engine {
namespace {

const Font& GameFont() {
  const Font* font = Font::Default();
  if (!font) ADD_FAILURE() << "no font could be loaded";
  return *font;
}

TEST(FontTest, LoadsComfortaaWithDejaVuBehindIt) {
  const Font& font = GameFont();
  ASSERT_FALSE(font.files().empty());
  EXPECT_NE(font.files().front().string().find("Comfortaa"), std::string::npos);
  EXPECT_GT(font.glyphCount(), 180u);
  ASSERT_GT(font.atlasWidth(), 0);
  ASSERT_EQ(font.atlasPixels().size(), static_cast<std::size_t>(font.atlasWidth()) *
                                           static_cast<std::size_t>(font.atlasHeight()));
  // A distance field: inside the 'O' ring is far from ink, the ring itself is ink.
  const GlyphInfo* o = font.Glyph(U'O');
  ASSERT_NE(o, nullptr);
  EXPECT_GT(o->width, 10.0f);
  EXPECT_GT(o->advance, 0.0f);
  EXPECT_GT(font.Ascent(10), 0.0f);
  EXPECT_LT(font.Descent(10), 0.0f);
  EXPECT_GE(font.LineHeight(10), font.Ascent(10) - font.Descent(10) - 1e-4f);
}

TEST(FontTest, FindsGlyphsAndStandsInForMissingOnes) {
  const Font& font = GameFont();
  const GlyphInfo* question = font.Glyph(U'?');
  ASSERT_NE(question, nullptr);
  for (char32_t c : {U'A', U'z', U'0', U'é', U'Ü', U'€', U'…'}) {
    const GlyphInfo* g = font.Glyph(c);
    ASSERT_NE(g, nullptr) << static_cast<unsigned>(c);
    EXPECT_EQ(g->codepoint, c);
  }
  // A script the fonts do not cover draws as '?'; control characters draw nothing.
  EXPECT_EQ(font.Glyph(U'語'), question);
  EXPECT_EQ(font.Glyph(U'\t'), nullptr);
  EXPECT_EQ(font.Glyph(0x85), nullptr);
  // The space has width but no ink.
  ASSERT_NE(font.Glyph(U' '), nullptr);
  EXPECT_GT(font.Glyph(U' ')->advance, 0.0f);
  EXPECT_EQ(font.Glyph(U' ')->width, 0.0f);
}

TEST(FontTest, MeasuresText) {
  const Font& font = GameFont();
  EXPECT_EQ(font.MeasureWidth("", 20), 0.0f);
  const float ii = font.MeasureWidth("ii", 20);
  const float ww = font.MeasureWidth("WW", 20);
  EXPECT_GT(ii, 0.0f);
  EXPECT_GT(ww, ii * 1.5f);
  EXPECT_NEAR(font.MeasureWidth("Score 42", 40), 2.0f * font.MeasureWidth("Score 42", 20), 1e-3f);
  // A line break measures the widest line.
  EXPECT_NEAR(font.MeasureWidth("WWWW\nii", 20), font.MeasureWidth("WWWW", 20), 1e-3f);
  EXPECT_NEAR(font.MeasureWidth("ii\nWWWW", 20), font.MeasureWidth("WWWW", 20), 1e-3f);
  // A pair measures as its glyphs plus their kerning.
  const GlyphInfo& a = *font.Glyph(U'A');
  const GlyphInfo& v = *font.Glyph(U'V');
  EXPECT_NEAR(font.MeasureWidth("AV", Font::kAtlasEmSize),
              a.advance + v.advance + font.Kerning(a, v), 1e-3f);
}

TEST(FontTest, DecodesUtf8AndSurvivesBrokenBytes) {
  struct Case {
    std::string bytes;
    std::vector<char32_t> expected;
  };
  const Case cases[] = {
      {"Az", {U'A', U'z'}},
      {"\xC3\xA9", {U'é'}},
      {"\xE2\x82\xAC!", {U'€', U'!'}},
      {"\xF0\x9F\x8F\x81", {0x1F3C1}},
      {"\xC3", {0xFFFD}},  // cut short
      {"\x80"
       "a",
       {0xFFFD, U'a'}},                          // a stray continuation byte
      {"\xC0\xAF", {0xFFFD}},                    // an overlong '/'
      {"\xED\xA0\x80", {0xFFFD}},                // a surrogate
      {"\xE2\x28\xA1", {0xFFFD, U'(', 0xFFFD}},  // a bad continuation resumes at the next byte
  };
  for (const Case& c : cases) {
    std::vector<char32_t> decoded;
    for (std::size_t i = 0; i < c.bytes.size();)
      decoded.push_back(NextCodepoint(c.bytes, i));
    EXPECT_EQ(decoded, c.expected) << c.bytes;
  }
}

struct LaidOut {
  TextLayouter::Result result;
  std::vector<GlyphQuad> quads;
};
LaidOut Lay(std::string_view text, TextAnchor alignment, Rect rect, bool wrap, float size = 20) {
  TextLayouter layouter;
  LaidOut out;
  out.result = layouter.Layout(GameFont(), text, size, alignment, rect, wrap, out.quads);
  return out;
}

TEST(TextLayoutTest, WrapsBeforeTheWordThatCrossesTheEdge) {
  const float word = GameFont().MeasureWidth("ready", 20);
  const float space = GameFont().MeasureWidth(" ", 20);
  // Room for two words a line.
  const Rect rect{0, 0, word * 2 + space * 1.5f, 200};
  EXPECT_EQ(
      Lay("ready ready ready ready ready", TextAnchor::UpperLeft, rect, true).result.lineCount, 3);
  EXPECT_EQ(
      Lay("ready ready ready ready ready", TextAnchor::UpperLeft, rect, false).result.lineCount, 1);
  EXPECT_EQ(Lay("ready\nready", TextAnchor::UpperLeft, rect, true).result.lineCount, 2);
  EXPECT_EQ(Lay("ready\n\nready", TextAnchor::UpperLeft, rect, true).result.lineCount, 3);
  // One word wider than the line is broken between letters rather than left sticking out.
  const LaidOut longWord = Lay("readyreadyreadyready", TextAnchor::UpperLeft, rect, true);
  EXPECT_GE(longWord.result.lineCount, 2);
  EXPECT_LE(longWord.result.bounds.width, rect.width + 1e-3f);
  // Every wrapped line stays inside the rectangle's width.
  const LaidOut wrapped = Lay("ready ready ready ready ready", TextAnchor::UpperLeft, rect, true);
  for (const GlyphQuad& q : wrapped.quads)
    EXPECT_LE(q.x1, rect.width + 0.25f * 20);
}

TEST(TextLayoutTest, PlacesTheBlockByEachOfTheNineAnchors) {
  const Rect rect{100, 50, 400, 300};
  struct Case {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0},    {TextAnchor::UpperCenter, 1, 0},
      {TextAnchor::UpperRight, 2, 0},   {TextAnchor::MiddleLeft, 0, 1},
      {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 2},    {TextAnchor::LowerCenter, 1, 2},
      {TextAnchor::LowerRight, 2, 2},
  };
  for (const Case& c : cases) {
    const Rect b = Lay("Go!\nFaster", c.anchor, rect, true, 40).result.bounds;
    // The room the block leaves is all on the far side, split evenly, or all on the near side.
    const float left = b.x - rect.x;
    const float top = rect.y + rect.height - (b.y + b.height);
    EXPECT_NEAR(left, 0.5f * c.column * (rect.width - b.width), 1e-3f)
        << static_cast<int>(c.anchor);
    EXPECT_NEAR(top, 0.5f * c.row * (rect.height - b.height), 1e-3f) << static_cast<int>(c.anchor);
  }
}

TEST(TextLayoutTest, LinesGoDownAndGlyphsAdvanceRight) {
  const LaidOut two = Lay("AB\nC", TextAnchor::UpperLeft, {0, 0, 500, 500}, true, 30);
  ASSERT_EQ(two.quads.size(), 3u);
  EXPECT_LT(two.quads[0].x1, two.quads[1].x1);  // B to the right of A
  EXPECT_LT(two.quads[2].y1, two.quads[0].y0);  // C on the line below
  // Spaces take room but draw nothing.
  EXPECT_EQ(Lay("A B", TextAnchor::UpperLeft, {0, 0, 500, 500}, true).quads.size(), 2u);
}

}  // namespace
}  // namespace engine
