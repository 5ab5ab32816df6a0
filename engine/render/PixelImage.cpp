/*
 * Reads the bound framebuffer into a top-down RGBA picture, looks up single pixels in it and saves
 * it as a PNG. A read with a non-positive size yields an empty picture, which the PNG writer
 * refuses with a message.
 */
#include "engine/render/PixelImage.h"

#include <stb/stb_image_write.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

Color PixelImage::At(int x, int y) const {
  // Also keeps negative coordinates from turning into huge unsigned offsets below.
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::black;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

PixelImage ReadFramebuffer(int width, int height) {
  PixelImage image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  image.rgba.resize(bottomUp.size());
  // GL counts rows from the bottom.
  for (int y = 0; y < height; ++y) {
    // With height 3, GL's row 0 lands in row 2 and its row 2 in row 0.
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                row,
                image.rgba.begin() +
                    static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)));
  }
  // Alpha is every fourth byte from index 3; what blending left there would otherwise show as
  // transparency.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4)
    image.rgba[i] = 255;
  return image;
}

bool WritePng(const PixelImage& image, const std::filesystem::path& file, std::string& error) {
  if (image.empty()) {
    error = "there is no picture to write";
    return false;
  }
  // Cleared so that an earlier failure's code is not reported as the reason for this one.
  errno = 0;
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4)) {
    error =
        "cannot write " + file.string() + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  return true;
}

}  // namespace engine
