/*
 * Stores a baked glyph atlas as one flat binary record: magic, key, sizes, glyph count, glyph
 * fields, pixels, then a checksum over all of that. WriteFontAtlas builds the record in memory and
 * renames a temporary file into place. ReadFontAtlas loads the whole file, compares the checksum,
 * then takes the fields back in the same order. The record carries no field names or tags, so a
 * change to the layout has to be made on both sides together.
 */
#include "engine/render/FontAtlasCache.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace engine {

namespace {

constexpr char kMagic[8] = {'T', 'B', 'G', 'A', 'T', 'L', 'A', 'S'};
// Both limits are applied before anything is allocated from the sizes a file states.
constexpr int kMaxSide = 16384;
constexpr std::size_t kMaxGlyphs = 65536;

// Plain little fields one after another; the file is only ever read on the machine that wrote
// it, so the byte order is the machine's.
class Writer {
 public:
  // Copies the raw bytes of the value, so T must be trivially copyable. memcpy is used because
  // fields sit back to back and may be unaligned.
  template <typename T>
  void Put(const T& value) {
    const std::size_t at = data.size();
    data.resize(at + sizeof(T));
    std::memcpy(data.data() + at, &value, sizeof(T));
  }
  std::vector<std::uint8_t> data;
};

// Only borrows the bytes, which must outlive it. offset_ never passes the end, so the subtractions
// in the bounds checks cannot wrap around.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  template <typename T>
  bool Get(T& value) {
    if (bytes_.size() - offset_ < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + offset_, sizeof(T));
    offset_ += sizeof(T);
    return true;
  }
  // When too few bytes remain it returns an empty span and does not move, so callers compare the
  // size they got.
  std::span<const std::uint8_t> Take(std::size_t count) {
    if (bytes_.size() - offset_ < count) return {};
    const std::span<const std::uint8_t> taken = bytes_.subspan(offset_, count);
    offset_ += count;
    return taken;
  }
  std::size_t left() const { return bytes_.size() - offset_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

void PutGlyph(Writer& w, const GlyphInfo& g) {
  w.Put(static_cast<std::uint32_t>(g.codepoint));
  for (float f : {g.advance, g.left, g.top, g.width, g.height, g.u0, g.v0, g.u1, g.v1})
    w.Put(f);
  w.Put(static_cast<std::int32_t>(g.face));
  w.Put(static_cast<std::int32_t>(g.glyphIndex));
}

// Reads in the order PutGlyph writes. The first short read stops the rest and leaves g partly
// filled, so on false the caller must drop it.
bool GetGlyph(Reader& r, GlyphInfo& g) {
  std::uint32_t codepoint = 0;
  std::int32_t face = 0, glyphIndex = 0;
  bool ok = r.Get(codepoint);
  for (float* f : {&g.advance, &g.left, &g.top, &g.width, &g.height, &g.u0, &g.v0, &g.u1, &g.v1})
    ok = ok && r.Get(*f);
  ok = ok && r.Get(face) && r.Get(glyphIndex);
  g.codepoint = static_cast<char32_t>(codepoint);
  g.face = face;
  g.glyphIndex = glyphIndex;
  return ok;
}

bool ReadWholeFile(const std::filesystem::path& file, std::vector<std::uint8_t>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::uint64_t HashBytes(std::span<const std::uint8_t> bytes, std::uint64_t hash) {
  for (std::uint8_t byte : bytes) {
    // The xor comes before the multiply, and the product wraps modulo 2^64 by design; swapping the
    // two gives different checksums.
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

bool ReadFontAtlas(const std::filesystem::path& file, std::uint64_t key, int faceCount,
                   FontAtlasImage& out) {
  std::vector<std::uint8_t> bytes;
  if (file.empty() || !ReadWholeFile(file, bytes)) return false;
  constexpr std::size_t kChecksumBytes = sizeof(std::uint64_t);
  // At least 8 + 8 = 16 bytes are needed, which also keeps the size subtraction below from
  // wrapping.
  if (bytes.size() < sizeof kMagic + kChecksumBytes) return false;
  const std::span<const std::uint8_t> body(bytes.data(), bytes.size() - kChecksumBytes);
  std::uint64_t checksum = 0;
  std::memcpy(&checksum, bytes.data() + body.size(), kChecksumBytes);
  if (checksum != HashBytes(body)) return false;

  Reader r(body);
  const std::span<const std::uint8_t> magic = r.Take(sizeof kMagic);
  std::uint64_t storedKey = 0;
  std::int32_t width = 0, height = 0;
  std::uint32_t glyphCount = 0;
  if (magic.size() != sizeof kMagic || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0 ||
      !r.Get(storedKey) || storedKey != key || !r.Get(width) || !r.Get(height) ||
      !r.Get(glyphCount))
    return false;
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide || glyphCount > kMaxGlyphs)
    return false;
  FontAtlasImage atlas;
  atlas.width = width;
  atlas.height = height;
  atlas.glyphs.resize(glyphCount);
  for (std::size_t i = 0; i < atlas.glyphs.size(); ++i) {
    GlyphInfo& g = atlas.glyphs[i];
    if (!GetGlyph(r, g) || g.face < 0 || g.face >= faceCount) return false;
    // Codepoints must strictly rise, so duplicates are refused as well as disorder.
    if (i > 0 && g.codepoint <= atlas.glyphs[i - 1].codepoint) return false;
  }
  // The remainder must match exactly, so extra bytes fail like missing ones: a 512 by 256 atlas
  // needs 131072 left.
  const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (r.left() != pixelCount) return false;
  const std::span<const std::uint8_t> pixels = r.Take(pixelCount);
  atlas.pixels.assign(pixels.begin(), pixels.end());
  out = std::move(atlas);
  return true;
}

bool WriteFontAtlas(const std::filesystem::path& file, std::uint64_t key,
                    const FontAtlasImage& atlas) {
  if (file.empty()) return false;
  Writer w;
  w.data.insert(w.data.end(), std::begin(kMagic), std::end(kMagic));
  w.Put(key);
  w.Put(static_cast<std::int32_t>(atlas.width));
  w.Put(static_cast<std::int32_t>(atlas.height));
  w.Put(static_cast<std::uint32_t>(atlas.glyphs.size()));
  for (const GlyphInfo& g : atlas.glyphs)
    PutGlyph(w, g);
  w.data.insert(w.data.end(), atlas.pixels.begin(), atlas.pixels.end());
  // The argument is hashed before Put grows the data, so the checksum does not cover itself.
  w.Put(HashBytes(w.data));

  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // Unique per process, so two games starting at once never write into one temporary file.
  std::filesystem::path temporary = file;
  // The temporary sits in the target's own folder, so the rename stays within one filesystem.
  temporary += ".tmp-" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.data.data()),
              static_cast<std::streamsize>(w.data.size()));
    // A failed open shows up here too, because the stream stays in its failed state; that covers a
    // folder that could not be created.
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

std::filesystem::path DefaultFontCacheFile() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".cache";
  } else {
    // Given an empty path, reading and writing both return false at once.
    return {};
  }
  return base / "toboggan" / "font-atlas.bin";
}

}  // namespace engine
