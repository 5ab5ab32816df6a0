/*
 * Turns text into placed glyph quads in two passes. The first cuts the text into byte ranges with
 * widths at the atlas em size; the second scales those widths to the asked size, aligns each line
 * and appends its quads. Both passes skip characters the font has no glyph for and kern in the
 * same way, so the measured width is the drawn one. The line list is a member refilled by each
 * layout.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
// Both helpers need the anchors numbered row by row from the upper left: 3 gives column 0 and row
// 1, the middle left.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower
}  // namespace

// Greedy line breaking with `maxWidth` at the atlas em size; infinity leaves '\n' as the one cause
// of a break. At least one line comes out, so empty text gives one empty line.
void TextLayouter::BreakLines(const Font& font, std::string_view text, float maxWidth) {
  lines_.clear();
  std::size_t lineBegin = 0;
  float width = 0.0f;
  // The last place a line could end: the end of the word before a space, and its width.
  std::size_t breakEnd = std::string_view::npos;
  std::size_t breakResume = 0;
  float breakWidth = 0.0f;
  std::size_t inkEnd = 0;  // end of the line's last non-space character
  float inkWidth = 0.0f;
  const GlyphInfo* previous = nullptr;

  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const char32_t cp = NextCodepoint(text, i);
    if (cp == U'\n') {
      lines_.push_back({lineBegin, inkEnd > lineBegin ? inkEnd : lineBegin, inkWidth});
      lineBegin = inkEnd = i;
      width = inkWidth = 0.0f;
      breakEnd = std::string_view::npos;
      previous = nullptr;
      continue;
    }
    const GlyphInfo* glyph = font.Glyph(cp);
    if (!glyph) continue;
    const bool space = cp == U' ' || cp == 0xA0 || cp == U'\t';
    const float step = glyph->advance + (previous ? font.Kerning(*previous, *glyph) : 0.0f);

    if (space) {
      // The first space after a word records where the line could end; further spaces just push
      // the resume point on, so the next line starts at a letter.
      if (inkEnd > lineBegin && breakEnd != inkEnd) {
        breakEnd = inkEnd;
        breakWidth = inkWidth;
      }
      breakResume = i;
      // Spaces do not trigger a wrap; they may hang past the edge, outside the line's inked width.
      width += step;
      previous = glyph;
      continue;
    }

    // Needing ink first lets a letter wider than the whole line still be placed instead of leaving
    // an empty line before it.
    if (width + step > maxWidth && inkEnd > lineBegin) {
      if (breakEnd != std::string_view::npos) {
        // Wrap before the word that crosses the edge; it starts the next line.
        lines_.push_back({lineBegin, breakEnd, breakWidth});
        lineBegin = breakResume;
        width = 0.0f;
        previous = nullptr;
        // Measures again the part of the word already passed, now without kerning against the
        // space. With letters 4 wide, spaces 2 and a limit of 16, "aa bb" crosses at the last
        // letter (14 + 4): "aa" is pushed with width 8 and the new line starts at 4.
        for (std::size_t j = lineBegin; j < start;) {
          const GlyphInfo* g = font.Glyph(NextCodepoint(text, j));
          if (!g) continue;
          width += g->advance + (previous ? font.Kerning(*previous, *g) : 0.0f);
          previous = g;
        }
        inkEnd = start;
        inkWidth = width;
      } else {
        // One word wider than the line: break it between letters.
        lines_.push_back({lineBegin, inkEnd, inkWidth});
        lineBegin = start;
        width = inkWidth = 0.0f;
        previous = nullptr;
      }
      // The recorded break belongs to the line just pushed; kept, it could end the next line
      // before its beginning.
      breakEnd = std::string_view::npos;
    }
    // Looked up again because a wrap above may have changed or cleared `previous`.
    const float kern = previous ? font.Kerning(*previous, *glyph) : 0.0f;
    width += glyph->advance + kern;
    inkEnd = i;
    inkWidth = width;
    previous = glyph;
  }
  lines_.push_back({lineBegin, inkEnd > lineBegin ? inkEnd : lineBegin, inkWidth});
}

// A size of zero or less gives no lines and appends nothing. A rectangle of zero size aligns the
// text about a point.
TextLayouter::Result TextLayouter::Layout(const Font& font, std::string_view text, float size,
                                          TextAnchor alignment, const Rect& rect, bool wrap,
                                          std::vector<GlyphQuad>& out) {
  Result result;
  if (size <= 0.0f) return result;
  const float toUnits = size / Font::kAtlasEmSize;
  const float maxWidth =
      wrap && rect.width > 0.0f ? rect.width / toUnits : std::numeric_limits<float>::infinity();
  BreakLines(font, text, maxWidth);

  const float lineHeight = font.LineHeight(size);
  const float ascent = font.Ascent(size);
  const float descent = font.Descent(size);
  const int lines = static_cast<int>(lines_.size());
  // Descent is negative below the baseline: three lines with line height 12, ascent 10 and descent
  // -3 take 24 + 10 + 3 = 37.
  const float blockHeight = static_cast<float>(lines - 1) * lineHeight + ascent - descent;
  const float top = rect.y + rect.height;
  float blockTop = top;  // upper
  if (Row(alignment) == 1) blockTop = rect.y + 0.5f * (rect.height + blockHeight);
  if (Row(alignment) == 2) blockTop = rect.y + blockHeight;

  float widest = 0.0f;
  float leftmost = std::numeric_limits<float>::infinity();
  for (int n = 0; n < lines; ++n) {
    const Line& line = lines_[static_cast<std::size_t>(n)];
    const float lineWidth = line.width * toUnits;
    float pen = rect.x;
    if (Column(alignment) == 1) pen = rect.x + 0.5f * (rect.width - lineWidth);
    if (Column(alignment) == 2) pen = rect.x + rect.width - lineWidth;
    widest = std::max(widest, lineWidth);
    leftmost = std::min(leftmost, pen);
    const float baseline = blockTop - ascent - static_cast<float>(n) * lineHeight;

    const GlyphInfo* previous = nullptr;
    for (std::size_t i = line.begin; i < line.end;) {
      const GlyphInfo* glyph = font.Glyph(NextCodepoint(text, i));
      if (!glyph) continue;
      if (previous) pen += font.Kerning(*previous, *glyph) * toUnits;
      if (glyph->width > 0.0f) {
        const float x0 = pen + glyph->left * toUnits;
        const float y1 = baseline + glyph->top * toUnits;
        out.push_back({x0, y1 - glyph->height * toUnits, x0 + glyph->width * toUnits, y1, glyph->u0,
                       glyph->v0, glyph->u1, glyph->v1});
      }
      pen += glyph->advance * toUnits;
      previous = glyph;
    }
  }
  result.lineCount = lines;
  // The widest line is also the leftmost in every column alignment, so this pair spans all the
  // lines.
  result.bounds = {leftmost, blockTop - blockHeight, widest, blockHeight};
  return result;
}

}  // namespace engine
