#include "engine/render/AdOverlayPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UiRenderer.h"
#include "engine/services/AdOverlayLayout.h"

namespace engine {
namespace {

struct ViewCase {
  AdFormat format;
  AdViewPosition position;
};

// Every house creative of a banner or a medium rectangle, on the window's two usual sizes, is
// drawn wholly inside the rectangle the layout gives it (and the pointer hits): nothing of an ad
// view lands on the game around it.
TEST(AdOverlayPainterTest, AdViewsStayInsideTheirFrames) {
  const Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  UiRenderer text(font);
  AdOverlayPainter painter;
  UiBatch batch;
  const ViewCase views[] = {{AdFormat::Banner, AdViewPosition::BottomCenter},
                            {AdFormat::MRec, AdViewPosition::TopCenter},
                            {AdFormat::MRec, AdViewPosition::BottomCenter}};
  for (const Vector2 screen : {Vector2{540, 960}, Vector2{1080, 1920}, Vector2{1920, 1080}}) {
    for (const ViewCase& v : views) {
      for (int creative = 0; creative < static_cast<int>(HousePromotions().size()); ++creative) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << " format "
                                        << static_cast<int>(v.format) << " creative " << creative);
        AdOverlayState state;
        state.views.push_back({"unit", v.format, v.position, creative, true, true});
        batch.Clear();
        painter.Build(state, screen, text, batch);
        ASSERT_FALSE(batch.empty());
        const Rect frame = AdOverlayLayout(screen).View(v.format, v.position);
        // Clip space back to screen pixels, y down; half a pixel of slack for rounding.
        float worst = 0.0f;
        for (const UiVertex& vertex : batch.vertices()) {
          const float x = (vertex.clip[0] / vertex.clip[3] + 1.0f) * 0.5f * screen.x;
          const float y = (1.0f - vertex.clip[1] / vertex.clip[3]) * 0.5f * screen.y;
          worst = std::max({worst, frame.x - x, x - (frame.x + frame.width), frame.y - y,
                            y - (frame.y + frame.height)});
        }
        EXPECT_LE(worst, 0.5f) << "pixels outside the frame";
      }
    }
  }
}

struct FitCase {
  const char* text;
  float size;
  Rect box;
  bool keepsSize;
};

// Text that fits its box keeps its size (a block of several wrapped lines included); text too
// long for it comes out smaller, and then fits.
TEST(AdOverlayPainterTest, TextIsSetSmallerOnlyWhenItDoesNotFit) {
  const Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  UiRenderer text(font);
  const FitCase cases[] = {
      {"Accept", 18, {0, 0, 136, 50}, true},
      {"This app and its advertising partners use data from this device to show you ads and to "
       "measure them. May we use it? Your answer is kept on this device.",
       15,
       {0, 0, 280, 140},
       true},
      {"Snow Drift Rally", 24, {0, 0, 120, 36}, false},
      {"Collect every racer on the ice", 13, {0, 0, 276, 12}, false},
  };
  TextLayouter layouter;
  std::vector<GlyphQuad> glyphs;
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.text);
    const float fitted = text.FitTextSize(c.text, c.size, TextAnchor::MiddleCenter, c.box, true);
    if (c.keepsSize) {
      EXPECT_FLOAT_EQ(fitted, c.size);
      continue;
    }
    EXPECT_LT(fitted, c.size);
    const Rect inked =
        layouter.Layout(*font, c.text, fitted, TextAnchor::MiddleCenter, c.box, true, glyphs)
            .bounds;
    EXPECT_LE(inked.height, c.box.height + fitted * 0.05f);
    EXPECT_LE(inked.width, c.box.width + fitted * 0.05f);
  }
}

}  // namespace
}  // namespace engine
