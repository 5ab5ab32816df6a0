#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/render/Font.h"

namespace engine {

// A baked glyph atlas as it is kept between runs: the distance field takes far longer to make
// than to read back, and it only changes when the font files or the way it is baked do.
struct FontAtlasImage {
  int width = 0;
  int height = 0;
  std::vector<GlyphInfo> glyphs;  // sorted by codepoint
  std::vector<std::uint8_t> pixels;
};

// 64-bit FNV-1a over `bytes`, continuing from `hash`.
std::uint64_t HashBytes(std::span<const std::uint8_t> bytes,
                        std::uint64_t hash = 0xcbf29ce484222325ull);

// Reads an atlas written under `key`. False, and `out` untouched, when the file is absent, was
// written under another key, is cut short, damaged (its checksum disagrees) or holds values no
// atlas has (sizes out of bounds, glyphs out of order, a face index of `faceCount` or more).
bool ReadFontAtlas(const std::filesystem::path& file, std::uint64_t key, int faceCount,
                   FontAtlasImage& out);

// Writes it whole or not at all (a temporary file renamed over the old one), so a reader never
// meets half a file. False when the folder or the file cannot be written.
bool WriteFontAtlas(const std::filesystem::path& file, std::uint64_t key,
                    const FontAtlasImage& atlas);

// $XDG_CACHE_HOME/toboggan/font-atlas.bin, else ~/.cache/toboggan/font-atlas.bin; empty when
// neither is known (a relative $XDG_CACHE_HOME is ignored, as the XDG rules require).
std::filesystem::path DefaultFontCacheFile();

}  // namespace engine
