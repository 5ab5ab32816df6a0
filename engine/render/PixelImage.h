#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// An RGBA picture, 8 bits a channel, rows from the top.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at column x, row y (from the top), channels 0..1; black outside the picture.
  Color At(int x, int y) const;
  bool empty() const { return width <= 0 || height <= 0; }
};

// Reads what the bound read framebuffer holds (the last frame drawn, before the buffers are
// swapped). Alpha comes back opaque: the picture is what the player sees.
PixelImage ReadFramebuffer(int width, int height);

// Writes a PNG; false with the reason when the file cannot be written.
bool WritePng(const PixelImage& image, const std::filesystem::path& file, std::string& error);

}  // namespace engine
