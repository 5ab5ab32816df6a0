/*
 * Loads font files, provides a distance-field atlas of their glyphs and measures text with it.
 * Load reads the faces, takes line metrics from the first, then uses a stored atlas whose key
 * matches or bakes one and stores it. Glyphs refer to faces by index, so an atlas belongs to one
 * list of files in one order. MeasureWidth decodes with NextCodepoint and adds up Glyph advances
 * and Kerning. Default does the loading once and shares the result.
 */
#include "engine/render/Font.h"

#include <sched.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/InstallPaths.h"
#include "engine/core/Log.h"
#include "engine/render/FontAtlasCache.h"

namespace engine {

// The font info points into data, so data must stay unchanged for as long as the face is used.
struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  // Font units to pixels at the atlas em size.
  float scale = 1.0f;
};

namespace {

constexpr int kAtlasWidth = 1024;
constexpr unsigned char kOnEdge = 128;

// What the atlas holds: printable ASCII, Latin-1, and the symbols a game's texts reach for.
std::vector<char32_t> WantedCodepoints() {
  std::vector<char32_t> wanted;
  for (char32_t c = 0x20; c <= 0x7E; ++c)
    wanted.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c)
    wanted.push_back(c);
  // Keep the whole list in rising order: glyphs_ takes its order from here, and Glyph finds
  // entries by binary search.
  for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                     0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x25B2, 0x25B6, 0x25BC,
                     0x25C0, 0x2605, 0x2606, 0x2665, 0x2713, 0x2715, 0xFFFD})
    wanted.push_back(c);
  return wanted;
}

// The cores this process may run on (a launch pinned to some cores gets no more threads than
// it has cores), at least 1.
unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

bool ReadFile(const std::filesystem::path& file, std::vector<unsigned char>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as a failure, so callers can rely on having at least one byte.
  return !out.empty();
}

}  // namespace

// Decodes one character and moves offset past it; offset must be inside the text. The bytes C3 A9
// give 3 from the lead, then 3 * 64 + 0x29 = 0xE9. Bad input yields U+FFFD and still moves at
// least one byte, so a loop over the text always ends.
char32_t NextCodepoint(std::string_view utf8, std::size_t& offset) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byte(offset);
  int length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++offset;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    ++offset;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text is skipped one byte at a time, so nothing is read
  // past the end.
  if (offset + static_cast<std::size_t>(length) > utf8.size()) {
    ++offset;
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(offset + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is skipped, because the byte that broke the sequence may start a good
      // character.
      ++offset;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  offset += static_cast<std::size_t>(length);
  // The bytes C0 80 decode to 0, below the 0x80 that a two-byte form must reach, and are refused.
  // The whole sequence has been consumed by now.
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

Font::Font() = default;
Font::~Font() = default;

bool Font::Load(std::span<const std::filesystem::path> files, std::string& error) {
  return Load(files, std::vector<std::filesystem::path>{}, error);
}

bool Font::Load(std::span<const std::filesystem::path> files,
                const std::vector<std::filesystem::path>& atlasFiles, std::string& error) {
  faces_.clear();
  files_.clear();
  for (const std::filesystem::path& file : files) {
    auto face = std::make_unique<Face>();
    if (!ReadFile(file, face->data)) {
      // faces_ is empty only until the first file has loaded, so that file is required, while
      // later ones are fallbacks that may be missing.
      if (faces_.empty()) {
        error = "cannot read the font file " + file.string();
        return false;
      }
      continue;
    }
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
      if (faces_.empty()) {
        error = file.string() + " is not a TrueType font";
        return false;
      }
      continue;
    }
    face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kAtlasEmSize);
    faces_.push_back(std::move(face));
    files_.push_back(file);
  }
  if (faces_.empty()) {
    error = "no font file given";
    return false;
  }

  const Face& main = *faces_.front();
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&main.info, &ascent, &descent, &lineGap);
  // Turns font units into fractions of the em. In a font with 2048 units per em, an ascent of 1900
  // becomes about 0.93. The descent is normally negative, so subtracting it makes the line higher.
  const float perEm = main.scale / kAtlasEmSize;
  ascent_ = static_cast<float>(ascent) * perEm;
  descent_ = static_cast<float>(descent) * perEm;
  lineHeight_ = static_cast<float>(ascent - descent + lineGap) * perEm;

  // The key costs a hash of every font file and a small bake, so it is left out when there is no
  // atlas file to compare or write.
  const std::uint64_t key = atlasFiles.empty() ? 0 : AtlasKey();
  for (const std::filesystem::path& file : atlasFiles) {
    FontAtlasImage kept;
    // An atlas that is unreadable, has another key or does not fit the faces is passed over, and
    // the next file is tried.
    if (!ReadFontAtlas(file, key, static_cast<int>(faces_.size()), kept) || !Fits(kept)) continue;
    atlasWidth_ = kept.width;
    atlasHeight_ = kept.height;
    glyphs_ = std::move(kept.glyphs);
    atlas_ = std::move(kept.pixels);
    // The fallback is a pointer into glyphs_, so it has to be looked up after the new glyphs are
    // in place.
    return FindFallback(error);
  }
  // Reached only when no stored atlas was usable. The result is written to the first atlas file;
  // the others are only ever read.
  if (!BuildAtlas(error)) return false;
  // A cache that cannot be written only costs the next start the same bake again.
  if (!atlasFiles.empty())
    WriteFontAtlas(atlasFiles.front(), key, {atlasWidth_, atlasHeight_, glyphs_, atlas_});
  return true;
}

bool Font::Fits(const FontAtlasImage& atlas) const {
  // Glyphs the faces have, placed inside the atlas: anything else is not an atlas of these files.
  for (const GlyphInfo& g : atlas.glyphs) {
    const Face& face = *faces_[static_cast<std::size_t>(g.face)];
    // The comparisons are written so that a NaN fails them, which rejects broken coordinates along
    // with those out of range.
    const bool inside = g.u0 >= 0.0f && g.u0 <= g.u1 && g.u1 <= 1.0f && g.v0 >= 0.0f &&
                        g.v0 <= g.v1 && g.v1 <= 1.0f && g.width >= 0.0f && g.height >= 0.0f &&
                        std::isfinite(g.advance) && std::isfinite(g.left) && std::isfinite(g.top);
    if (g.glyphIndex < 0 || g.glyphIndex >= face.info.numGlyphs || !inside) return false;
  }
  return true;
}

std::uint64_t Font::AtlasKey() const {
  // Everything the atlas is made from: how it is baked, what it holds, the font files...
  const auto hashValue = [](const auto& value, std::uint64_t hash) {
    return HashBytes({reinterpret_cast<const std::uint8_t*>(&value), sizeof value}, hash);
  };
  // The 11 is the length of this text and has to follow it. Changing the text gives every stored
  // atlas a different key, which forces a new bake.
  std::uint64_t hash = HashBytes({reinterpret_cast<const std::uint8_t*>("sdf atlas 1"), 11});
  hash = hashValue(kAtlasEmSize, hash);
  hash = hashValue(kFieldSpread, hash);
  hash = hashValue(kOnEdge, hash);
  hash = hashValue(kAtlasWidth, hash);
  for (char32_t cp : WantedCodepoints())
    hash = hashValue(cp, hash);
  for (const std::unique_ptr<Face>& face : faces_) {
    // Hashing the size before the bytes marks where each file ends, so the same bytes split
    // differently between files give another key.
    hash = hashValue(face->data.size(), hash);
    hash = HashBytes(face->data, hash);
  }
  // ...and the baker itself: a small glyph baked now tells a changed distance-field library.
  const Face& main = *faces_.front();
  int width = 0, height = 0, xoff = 0, yoff = 0;
  unsigned char* probe =
      stbtt_GetGlyphSDF(&main.info, main.scale, stbtt_FindGlyphIndex(&main.info, '.'), kFieldSpread,
                        kOnEdge, static_cast<float>(kOnEdge) / static_cast<float>(kFieldSpread),
                        &width, &height, &xoff, &yoff);
  if (probe) {
    hash = hashValue(width, hash);
    hash = hashValue(height, hash);
    hash = HashBytes({probe, static_cast<std::size_t>(width) * static_cast<std::size_t>(height)},
                     hash);
    stbtt_FreeSDF(probe, nullptr);
  }
  return hash;
}

bool Font::FindFallback(std::string& error) {
  // Must be cleared first: Glyph returns fallback_ for a missing character, so an old pointer
  // would pass for a found '?'.
  fallback_ = nullptr;
  if (const GlyphInfo* question = Glyph(U'?')) fallback_ = question;
  if (!fallback_) {
    error = files_.front().string() + " has no '?' glyph to stand in for missing ones";
    return false;
  }
  return true;
}

// Works in passes: choose a face and advance for each character, bake the distance fields in
// parallel, pack the bitmaps into rows, then copy them and set their texture coordinates.
bool Font::BuildAtlas(std::string& error) {
  struct Bitmap {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
  };
  std::vector<Bitmap> bitmaps;
  glyphs_.clear();

  for (char32_t cp : WantedCodepoints()) {
    int face = -1;
    int glyph = 0;
    // Takes the first face that has the character, so the order of the files is the order of
    // preference. Glyph index 0 means the face lacks it.
    for (std::size_t f = 0; f < faces_.size() && face < 0; ++f) {
      glyph = stbtt_FindGlyphIndex(&faces_[f]->info, static_cast<int>(cp));
      if (glyph != 0) face = static_cast<int>(f);
    }
    // The space has no outline but is in every font we use; anything else missing is skipped.
    if (face < 0) continue;
    const Face& f = *faces_[static_cast<std::size_t>(face)];
    GlyphInfo info;
    info.codepoint = cp;
    info.face = face;
    info.glyphIndex = glyph;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, glyph, &advance, &bearing);
    info.advance = static_cast<float>(advance) * f.scale;
    glyphs_.push_back(info);
  }

  // The distance fields are most of the work, and each glyph's is its own: they are made on
  // every core at once, each into its own slot, so the atlas is the same however many there are.
  bitmaps.resize(glyphs_.size());
  std::vector<std::array<int, 2>> offsets(glyphs_.size());
  std::atomic<std::size_t> next{0};
  const auto bake = [&] {
    // The atomic counter hands each index to one thread, and a thread writes only to that index's
    // slots, so no lock is needed. The vectors already have their final size and must not grow
    // while this runs.
    for (std::size_t i = next++; i < glyphs_.size(); i = next++) {
      const GlyphInfo& g = glyphs_[i];
      const Face& f = *faces_[static_cast<std::size_t>(g.face)];
      Bitmap& bitmap = bitmaps[i];
      // Values fall from kOnEdge at the outline to 0 at kFieldSpread pixels outside it. With a
      // spread of 8, for example, that is 128 / 8 = 16 per pixel.
      bitmap.pixels =
          stbtt_GetGlyphSDF(&f.info, f.scale, g.glyphIndex, kFieldSpread, kOnEdge,
                            static_cast<float>(kOnEdge) / static_cast<float>(kFieldSpread),
                            &bitmap.width, &bitmap.height, &offsets[i][0], &offsets[i][1]);
    }
  };
  const unsigned cores = std::clamp(UsableCores(), 1u, 8u);
  std::vector<std::thread> helpers;
  try {
    // Counting starts at 1 because this thread bakes too: 4 cores mean 3 helpers.
    for (unsigned i = 1; i < cores; ++i)
      helpers.emplace_back(bake);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones running, and this one, do the rest.
  }
  bake();
  // All helpers must finish before the bitmaps are read, and destroying a thread that was not
  // joined would end the program.
  for (std::thread& helper : helpers)
    helper.join();
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    const Bitmap& bitmap = bitmaps[i];
    // A glyph without an outline, such as the space, gets no place in the atlas; its advance was
    // stored earlier.
    if (!bitmap.pixels) continue;
    GlyphInfo& info = glyphs_[i];
    info.left = static_cast<float>(offsets[i][0]);
    // stb_truetype counts down from the baseline, so the sign is turned: an offset of -30 becomes
    // a top 30 above it.
    info.top = static_cast<float>(-offsets[i][1]);
    info.width = static_cast<float>(bitmap.width);
    info.height = static_cast<float>(bitmap.height);
  }

  // Shelf packing, one texel of air around each glyph so filtering never bleeds.
  std::vector<std::pair<int, int>> places(bitmaps.size());
  int x = 1, y = 1, shelf = 0;
  for (std::size_t i = 0; i < bitmaps.size(); ++i) {
    const Bitmap& b = bitmaps[i];
    if (!b.pixels) continue;
    // Starts a new row below the tallest glyph of the current one. At x = 1000 a glyph 30 wide
    // would need 1031 of the 1024 columns, so it moves down.
    if (x + b.width + 1 > kAtlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    places[i] = {x, y};
    x += b.width + 1;
    shelf = std::max(shelf, b.height);
  }
  // The height doubles from 64 until all rows fit: a need of 300 gives 512.
  int height = 64;
  while (height < y + shelf + 1)
    height *= 2;
  atlasWidth_ = kAtlasWidth;
  atlasHeight_ = height;
  atlas_.assign(static_cast<std::size_t>(atlasWidth_) * static_cast<std::size_t>(atlasHeight_), 0);
  for (std::size_t i = 0; i < bitmaps.size(); ++i) {
    Bitmap& b = bitmaps[i];
    if (!b.pixels) continue;
    const auto [px, py] = places[i];
    for (int row = 0; row < b.height; ++row) {
      // Bitmap rows are packed tightly while atlas rows are atlasWidth_ apart, so each row is
      // copied by itself.
      std::copy_n(b.pixels + row * b.width, b.width,
                  atlas_.begin() + static_cast<std::ptrdiff_t>((py + row) * atlasWidth_ + px));
    }
    GlyphInfo& g = glyphs_[i];
    g.u0 = static_cast<float>(px) / static_cast<float>(atlasWidth_);
    g.v0 = static_cast<float>(py) / static_cast<float>(atlasHeight_);
    g.u1 = static_cast<float>(px + b.width) / static_cast<float>(atlasWidth_);
    g.v1 = static_cast<float>(py + b.height) / static_cast<float>(atlasHeight_);
    stbtt_FreeSDF(b.pixels, nullptr);
    b.pixels = nullptr;
  }

  // glyphs_ was filled in codepoint order, so it is sorted already.
  return FindFallback(error);
}

// Control characters give null, meaning nothing to draw; other characters without an entry give
// the fallback. The pointer refers into glyphs_ and is good only until the next Load.
const GlyphInfo* Font::Glyph(char32_t codepoint) const {
  if (codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0)) return nullptr;
  const auto it =
      std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                       [](const GlyphInfo& g, char32_t cp) { return g.codepoint < cp; });
  if (it != glyphs_.end() && it->codepoint == codepoint) return &*it;
  return fallback_;
}

float Font::Kerning(const GlyphInfo& left, const GlyphInfo& right) const {
  // Kerning tables belong to a single face, so a pair from two faces has none. The result is in
  // pixels at the atlas em size, like the advances.
  if (left.face != right.face) return 0.0f;
  const Face& face = *faces_[static_cast<std::size_t>(left.face)];
  return static_cast<float>(
             stbtt_GetGlyphKernAdvance(&face.info, left.glyphIndex, right.glyphIndex)) *
         face.scale;
}

// Returns the width of the widest line. Sums are kept at the atlas em size and scaled once at the
// end: 100 pixels at an em of 50 become 50 at size 25.
float Font::MeasureWidth(std::string_view utf8, float size) const {
  float widest = 0.0f;
  float line = 0.0f;
  const GlyphInfo* previous = nullptr;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = NextCodepoint(utf8, i);
    if (cp == U'\n') {
      widest = std::max(widest, line);
      line = 0.0f;
      // The first glyph of a new line must not be kerned against the last one of the line before.
      previous = nullptr;
      continue;
    }
    const GlyphInfo* glyph = Glyph(cp);
    if (!glyph) continue;
    if (previous) line += Kerning(*previous, *glyph);
    line += glyph->advance;
    previous = glyph;
  }
  return std::max(widest, line) * size / kAtlasEmSize;
}

std::vector<std::filesystem::path> Font::DefaultFiles() {
  // An installed game carries its own copies of the faces, so it reads the same on a desktop
  // without the font packages.
  if (const std::filesystem::path installed = InstalledDataDirectory(); !installed.empty()) {
    const std::filesystem::path fonts = installed / "fonts";
    std::error_code ignored;
    // Only the second face is checked, since Default can do without the first. If it is absent,
    // the system paths are used instead.
    if (std::filesystem::is_regular_file(fonts / "DejaVuSans.ttf", ignored))
      return {fonts / "Comfortaa-Regular.ttf", fonts / "DejaVuSans.ttf"};
  }
  return {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

const Font* Font::Default() {
  // Concurrent first callers wait for one load and then share its result. A failure is kept as
  // well: later calls return null without trying again.
  static std::once_flag once;
  static std::unique_ptr<Font> font;
  std::call_once(once, [] {
    std::vector<std::filesystem::path> files = DefaultFiles();
    auto loaded = std::make_unique<Font>();
    std::string error;
    // Without Comfortaa the fallback face does the whole job.
    std::vector<std::filesystem::path> atlasFiles = {DefaultFontCacheFile()};
    // The shipped atlas goes second because Load writes only to the first entry.
    if (const std::filesystem::path installed = InstalledDataDirectory(); !installed.empty())
      atlasFiles.push_back(installed / "fonts" / kShippedAtlasName);
    // Load fails because of the file at the front, so dropping that one and trying again moves on
    // to the next face. The list shrinks each time, so the loop ends.
    while (!files.empty() && !loaded->Load(files, atlasFiles, error)) {
      Log::Warning("text: {}", error);
      files.erase(files.begin());
    }
    if (!files.empty()) font = std::move(loaded);
    if (!font) Log::Error("text: no font could be loaded; texts will not be drawn");
  });
  return font.get();
}

}  // namespace engine
