#include "engine/render/AdOverlayPainter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Font.h"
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

}  // namespace
}  // namespace engine
