#include "engine/render/FontAtlasCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The checksum closes the file: a change made with the checksum mended is one the reader takes.
void MendChecksum(std::vector<std::uint8_t>& bytes) {
  const std::uint64_t sum = HashBytes({bytes.data(), bytes.size() - sizeof(std::uint64_t)});
  std::memcpy(bytes.data() + bytes.size() - sizeof sum, &sum, sizeof sum);
}

void ExpectSameAtlas(const Font& a, const Font& b) {
  ASSERT_EQ(a.glyphCount(), b.glyphCount());
  EXPECT_EQ(a.atlasWidth(), b.atlasWidth());
  EXPECT_EQ(a.atlasHeight(), b.atlasHeight());
  EXPECT_TRUE(a.atlasPixels() == b.atlasPixels());
  for (char32_t c : {U'A', U'g', U'?', U'é', U'€', U' '}) {
    const GlyphInfo* x = a.Glyph(c);
    const GlyphInfo* y = b.Glyph(c);
    ASSERT_TRUE(x && y) << static_cast<unsigned>(c);
    EXPECT_EQ(x->codepoint, y->codepoint);
    EXPECT_EQ(x->face, y->face);
    EXPECT_EQ(x->glyphIndex, y->glyphIndex);
    EXPECT_EQ(x->advance, y->advance);
    EXPECT_EQ(x->width, y->width);
    EXPECT_EQ(x->top, y->top);
    EXPECT_EQ(x->u0, y->u0);
    EXPECT_EQ(x->v1, y->v1);
  }
}

// The game's two faces, baked once without a cache: what every cached load must equal.
class FontAtlasCacheTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = Font::DefaultFiles();
    baked_ = new Font();
    std::string error;
    ASSERT_TRUE(baked_->Load(files_, error)) << error;
  }
  static void TearDownTestSuite() {
    delete baked_;
    baked_ = nullptr;
  }

  // A load through the cache file, which must succeed.
  void LoadCached(Font& font, std::span<const fs::path> files) {
    std::string error;
    ASSERT_TRUE(font.Load(files, std::vector<fs::path>{cacheFile_}, error)) << error;
  }

  static std::vector<fs::path> files_;
  static Font* baked_;
  ScratchDirectory folder_{"toboggan-font-cache"};
  fs::path cacheFile_ = folder_.path() / "cache" / "font-atlas.bin";
};

std::vector<fs::path> FontAtlasCacheTest::files_;
Font* FontAtlasCacheTest::baked_ = nullptr;

TEST_F(FontAtlasCacheTest, ASecondLoadReadsTheAtlasTheFirstOneBaked) {
  Font first;
  LoadCached(first, files_);
  ExpectSameAtlas(first, *baked_);
  ASSERT_TRUE(fs::is_regular_file(cacheFile_));

  // A texel changed in the file, checksum mended, shows in the next load: it was read, not baked.
  std::vector<std::uint8_t> bytes = ReadBytes(cacheFile_);
  const size_t texel = bytes.size() - sizeof(std::uint64_t) - 1;
  bytes[texel] ^= 0xFF;
  MendChecksum(bytes);
  WriteBytes(cacheFile_, bytes);
  Font second;
  LoadCached(second, files_);
  EXPECT_EQ(second.atlasPixels().back(),
            static_cast<std::uint8_t>(baked_->atlasPixels().back() ^ 0xFF));
}

TEST_F(FontAtlasCacheTest, ADamagedShortOrStaleCacheIsBakedOverAndWrittenAfresh) {
  Font first;
  LoadCached(first, files_);
  const std::vector<std::uint8_t> good = ReadBytes(cacheFile_);
  ASSERT_GT(good.size(), 1000u);

  struct Damage {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> flipped = good;
  flipped[good.size() / 2] ^= 0x01;  // the checksum no longer agrees
  std::vector<std::uint8_t> foreignFace = good;
  // The first glyph's face index (after magic, key, width, height, count, codepoint and nine
  // floats), set past the faces there are, with the checksum mended.
  const size_t face = 8 + 8 + 4 + 4 + 4 + 4 + 9 * 4;
  const std::int32_t tooFar = 7;
  std::memcpy(foreignFace.data() + face, &tooFar, sizeof tooFar);
  MendChecksum(foreignFace);
  std::vector<std::uint8_t> foreignGlyph = good;  // a glyph index past the face's last glyph
  const std::int32_t noSuchGlyph = 1 << 30;
  std::memcpy(foreignGlyph.data() + face + 4, &noSuchGlyph, sizeof noSuchGlyph);
  MendChecksum(foreignGlyph);
  std::vector<std::uint8_t> outside = good;  // the first glyph's u1 past the atlas's edge
  const float beyond = 2.0f;
  std::memcpy(outside.data() + face - 4 * 2, &beyond, sizeof beyond);
  MendChecksum(outside);
  const std::vector<Damage> damages = {
      {"a flipped bit", flipped},
      {"cut short", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 3)}},
      {"empty", {}},
      {"a face that is not loaded", foreignFace},
      {"a glyph the face does not have", foreignGlyph},
      {"a glyph outside the atlas", outside},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    WriteBytes(cacheFile_, damage.bytes);
    Font font;
    LoadCached(font, files_);
    ExpectSameAtlas(font, *baked_);
    EXPECT_TRUE(ReadBytes(cacheFile_) == good);
  }

  // Other font files make another atlas: the one in the cache is not theirs.
  const std::vector<fs::path> dejaVuAlone = {files_.back()};
  Font alone;
  std::string error;
  ASSERT_TRUE(alone.Load(dejaVuAlone, error)) << error;
  Font aloneCached;
  LoadCached(aloneCached, dejaVuAlone);
  ExpectSameAtlas(aloneCached, alone);
  EXPECT_FALSE(ReadBytes(cacheFile_) == good);
}

TEST_F(FontAtlasCacheTest, AShippedAtlasIsReadWhenTheCacheHasNone) {
  const fs::path shipped = folder_.path() / "shipped.bin";
  Font baker;
  std::string error;
  ASSERT_TRUE(baker.Load(files_, std::vector<fs::path>{shipped}, error)) << error;
  // Marked, so that reading it shows.
  std::vector<std::uint8_t> bytes = ReadBytes(shipped);
  bytes[bytes.size() - sizeof(std::uint64_t) - 1] ^= 0xFF;
  MendChecksum(bytes);
  WriteBytes(shipped, bytes);

  Font font;
  ASSERT_TRUE(font.Load(files_, std::vector<fs::path>{cacheFile_, shipped}, error)) << error;
  EXPECT_EQ(font.atlasPixels().back(),
            static_cast<std::uint8_t>(baked_->atlasPixels().back() ^ 0xFF));
  // Nothing was baked, so nothing went into the cache.
  EXPECT_FALSE(fs::exists(cacheFile_));
}

TEST_F(FontAtlasCacheTest, ACacheThatCannotBeWrittenCostsNothingButTheBake) {
  // The cache's folder would have to be made inside a plain file.
  std::ofstream(folder_.path() / "cache") << "not a folder";
  Font font;
  LoadCached(font, files_);
  ExpectSameAtlas(font, *baked_);
  EXPECT_FALSE(fs::exists(cacheFile_));
}

TEST(FontCacheFileTest, LivesInTheUsersCacheFolder) {
  struct Case {
    const char* xdgCacheHome;  // null: unset
    const char* home;
    const char* file;  // "" : none
  };
  const Case cases[] = {
      {"/x/cache", "/home/p", "/x/cache/toboggan/font-atlas.bin"},
      {nullptr, "/home/p", "/home/p/.cache/toboggan/font-atlas.bin"},
      // A relative one is ignored.
      {"rel/cache", "/home/p", "/home/p/.cache/toboggan/font-atlas.bin"},
      {"", nullptr, ""},
  };
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> xdg = saved("XDG_CACHE_HOME"), home = saved("HOME");
  const auto put = [](const char* name, const char* value) {
    value ? setenv(name, value, 1) : unsetenv(name);
  };
  for (const Case& c : cases) {
    put("XDG_CACHE_HOME", c.xdgCacheHome);
    put("HOME", c.home);
    EXPECT_EQ(DefaultFontCacheFile(), fs::path(c.file))
        << (c.xdgCacheHome ? c.xdgCacheHome : "(unset)");
  }
  put("XDG_CACHE_HOME", xdg ? xdg->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
}  // namespace engine
