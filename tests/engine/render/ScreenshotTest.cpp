/*
 * Runs the screenshot command in-process and checks its exit code, its captured output and the PNG
 * it leaves behind. A test builds options, passes them to Run, then reads the file back into
 * memory to compare pixels. Run hands the GL context back to the fixture, so a test can draw the
 * same scene itself afterwards.
 */
#include "engine/app/ScreenshotCommand.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <sstream>

#include "RenderTestSupport.h"

namespace engine::testing {
namespace {

struct Loaded {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Color At(int x, int y) const {
    // Rows are packed top to bottom, three bytes a pixel: in a 270-wide picture (2, 1) starts at
    // byte (270 + 2) * 3 = 816. Nothing checks the range, so x and y must lie inside a picture
    // that did load.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return {rgb[i] / 255.0f, rgb[i + 1] / 255.0f, rgb[i + 2] / 255.0f, 1};
  }
};

Loaded ReadPng(const std::filesystem::path& file) {
  Loaded image;
  int channels = 0;
  // The last argument forces three channels whatever the file holds, which the stride in At relies
  // on. A failed load gives null and leaves rgb empty.
  unsigned char* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 3);
  if (pixels) {
    image.rgb.assign(pixels, pixels + image.width * image.height * 3);
    stbi_image_free(pixels);
  }
  return image;
}

class ScreenshotTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself.
    if (IsSkipped()) return;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "toboggan-shot-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a mutable buffer.
    folder = mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    RenderTest::TearDown();
  }
  int Run(ScreenshotOptions options) {
    // A test may call Run twice; clearing first leaves only the latest run's text.
    out.str("");
    err.str("");
    const int code = RunScreenshot(options, nullptr, out, err);
    // The command made a context of its own and let it go; ours is wanted again.
    const OffscreenContext& context = OffscreenContext::Get();
    SDL_GL_MakeCurrent(context.window->sdl(), context.window->glContext());
    return code;
  }
  ScreenshotOptions Options(const std::string& scene) const {
    ScreenshotOptions o;
    o.scene = TestScene(scene);
    o.out = folder / "shot.png";
    o.width = 270;
    o.height = 480;
    o.frames = 4;
    return o;
  }

  std::filesystem::path folder;
  std::ostringstream out, err;
};

TEST_F(ScreenshotTest, WritesThePictureAsAPng) {
  const ScreenshotOptions options = Options("showcase.json");
  ASSERT_EQ(Run(options), 0) << err.str();
  EXPECT_EQ(out.str(), "wrote " + options.out.string() + " (270x480, 4 frames)\n");
  EXPECT_EQ(err.str(), "");
  const Loaded picture = ReadPng(options.out);
  ASSERT_EQ(picture.width, 270);
  ASSERT_EQ(picture.height, 480);
  // The same scene drawn here shows the same picture.
  Start(270, 480);
  Load(TestScene("showcase.json"));
  const PixelImage here = Frames(4);
  int differing = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 270; ++x) {
      // The tolerance is two steps of an 8-bit channel. Counting gives one failure instead of up
      // to 129600.
      if (!Near(picture.At(x, y), here.At(x, y), 2.0f / 255)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(ScreenshotTest, ATapBeforeThePictureOpensTheDropdown) {
  ScreenshotOptions options = Options("tap_dropdown.json");
  ASSERT_EQ(Run(options), 0) << err.str();
  const Loaded untouched = ReadPng(options.out);
  options.tap = true;
  // This overwrites the same file, so the untouched picture had to be read before it.
  ASSERT_EQ(Run(options), 0) << err.str();
  const Loaded tapped = ReadPng(options.out);
  // The list opens under the drop-down (in the middle of the screen): light rows appear there.
  const int x = 135 + 40;
  const int y = 240 + 15 + 40;
  EXPECT_FALSE(Near(untouched.At(x, y), tapped.At(x, y), 0.05f));
  EXPECT_GT(Luma(tapped.At(x, y)), 0.95f);
}

TEST_F(ScreenshotTest, FailuresAreOneLine) {
  ScreenshotOptions missing = Options("no-such-scene.json");
  EXPECT_EQ(Run(missing), 1);
  EXPECT_EQ(out.str(), "");
  // Searching backwards from position 0 can only match at the start, making this a prefix test.
  EXPECT_EQ(err.str().rfind("toboggan: scene '" + missing.scene +
                                "' is not in the build list and did not load as a file: ",
                            0),
            0u)
      << err.str();
  const std::string said = err.str();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);

  ScreenshotOptions unwritable = Options("showcase.json");
  unwritable.out = folder / "no" / "such" / "folder" / "shot.png";
  EXPECT_EQ(Run(unwritable), 1);
  EXPECT_EQ(err.str().rfind("toboggan: screenshot: cannot write " + unwritable.out.string(), 0), 0u)
      << err.str();
  EXPECT_FALSE(std::filesystem::exists(unwritable.out));
}

}  // namespace
}  // namespace engine::testing
