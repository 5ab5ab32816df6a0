#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontAtlasImage;

// One glyph of the atlas. Placement is in pixels at the atlas's em size (Font::kAtlasEmSize),
// relative to the pen on the baseline, y up; it includes the distance-field margin.
struct GlyphInfo {
  char32_t codepoint = 0;
  float advance = 0.0f;
  float left = 0.0f;   // from the pen to the bitmap's left edge
  float top = 0.0f;    // from the baseline up to the bitmap's top edge
  float width = 0.0f;  // 0 for glyphs with no ink (the space)
  float height = 0.0f;
  // Atlas texture coordinates, (u0, v0) the top-left texel corner.
  float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
  // Which loaded file drew it (0 = the main font); kerning only applies within one file.
  int face = 0;
  int glyphIndex = 0;
};

// A TrueType font turned into a signed-distance-field atlas (stb_truetype), so text stays sharp
// at any size and any turn: each texel holds the distance to the outline, 0.5 on the edge,
// growing inwards. Holds Latin-1 and a few common symbols; files after the first supply the
// glyphs the first one lacks, and anything still missing draws as '?'. CPU only: the renderer
// uploads atlasPixels() as a one-channel texture.
class Font {
 public:
  static constexpr float kAtlasEmSize = 48.0f;
  // The atlas an installed game ships beside its font files, baked by the build.
  static constexpr const char* kShippedAtlasName = "font-atlas.bin";
  // Pixels of distance (at the atlas em size) between the edge and the field's ends.
  static constexpr int kFieldSpread = 6;

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Loads every file that opens as a font (at least the first one must); false with the reason.
  bool Load(std::span<const std::filesystem::path> files, std::string& error);
  // The same, with the baked atlas kept between runs: it is read back from the first of
  // `atlasFiles` that holds the one these files make (a missing, stale or damaged file is passed
  // over); when none does, it is baked and written into the first of them, the cache. A cache
  // that cannot be written is done without.
  bool Load(std::span<const std::filesystem::path> files,
            const std::vector<std::filesystem::path>& atlasFiles, std::string& error);

  // The game's face: Comfortaa, with DejaVu Sans for missing glyphs (or DejaVu alone when
  // Comfortaa is not installed). Loaded once per process, its atlas kept in the user's cache
  // folder (DefaultFontCacheFile), and read from the one an installed game ships when the cache
  // has none; null when no font could be loaded.
  static const Font* Default();
  static std::vector<std::filesystem::path> DefaultFiles();

  // Vertical metrics for an em size of `size` (any unit: pixels, canvas units, metres).
  float Ascent(float size) const { return ascent_ * size; }
  float Descent(float size) const { return descent_ * size; }  // below the baseline, negative
  float LineHeight(float size) const { return lineHeight_ * size; }

  // The glyph for a codepoint ('?' when the font lacks it); null only for control characters.
  const GlyphInfo* Glyph(char32_t codepoint) const;
  // Extra advance between two glyphs (kerning), at the atlas em size.
  float Kerning(const GlyphInfo& left, const GlyphInfo& right) const;
  // The width of the widest line of `utf8` at em size `size`.
  float MeasureWidth(std::string_view utf8, float size) const;

  int atlasWidth() const { return atlasWidth_; }
  int atlasHeight() const { return atlasHeight_; }
  const std::vector<std::uint8_t>& atlasPixels() const { return atlas_; }
  std::size_t glyphCount() const { return glyphs_.size(); }
  const std::vector<std::filesystem::path>& files() const { return files_; }

 private:
  struct Face;
  bool BuildAtlas(std::string& error);
  // Whether an atlas read back holds only glyphs of the loaded faces, inside its picture.
  bool Fits(const FontAtlasImage& atlas) const;
  // What identifies the atlas the loaded faces make.
  std::uint64_t AtlasKey() const;
  bool FindFallback(std::string& error);

  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<std::filesystem::path> files_;
  // Sorted by codepoint.
  std::vector<GlyphInfo> glyphs_;
  const GlyphInfo* fallback_ = nullptr;
  // Per unit of em size.
  float ascent_ = 0.8f;
  float descent_ = -0.2f;
  float lineHeight_ = 1.2f;
  int atlasWidth_ = 0;
  int atlasHeight_ = 0;
  std::vector<std::uint8_t> atlas_;
};

// Reads one codepoint of UTF-8 at `offset` and moves past it. Malformed bytes read as U+FFFD,
// one byte at a time, so broken text still shows and never stalls.
char32_t NextCodepoint(std::string_view utf8, std::size_t& offset);

}  // namespace engine
