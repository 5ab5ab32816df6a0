#pragma once

#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

// One glyph placed by a layout: its quad in layout space (y up) and its atlas coordinates.
struct GlyphQuad {
  float x0, y0, x1, y1;  // bottom-left and top-right corners
  float u0, v0, u1, v1;  // atlas coordinates of the top-left and bottom-right texels
};

// Places text inside a rectangle: lines broken at '\n' and, when wrapping, before the word that
// would cross the right edge (a word wider than the whole line is broken between letters);
// the block of lines aligned by one of the nine anchors. The rectangle is in a y-up space (a UI
// element's own rectangle, a world label's plane) in the same unit as `size`, the em size.
// Lines that do not fit the height overflow it rather than vanish. Reuses its buffers, so laying
// out every frame allocates nothing once the longest text has been seen.
class TextLayouter {
 public:
  struct Result {
    int lineCount = 0;
    // The inked block of lines (from the first line's ascent to the last one's descent), in the
    // rectangle's space.
    Rect bounds;
  };

  // Appends the quads of `text` to `out`.
  Result Layout(const Font& font, std::string_view text, float size, TextAnchor alignment,
                const Rect& rect, bool wrap, std::vector<GlyphQuad>& out);

 private:
  struct Line {
    std::size_t begin, end;  // byte range, trailing spaces excluded
    float width;             // at the atlas em size
  };
  void BreakLines(const Font& font, std::string_view text, float maxWidth);

  std::vector<Line> lines_;
};

}  // namespace engine
