// Draws the game's launcher icon at the sizes a desktop asks for: a sled on a snowy slide under
// a winter sky, in a rounded square. Run by the build; the pictures are never committed.
//
//   toboggan_icon OUTDIR SIZE...   writes OUTDIR/SIZExSIZE.png for each size

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/render/PixelImage.h"

namespace {

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Signed distance to a rounded box centred at the origin with half sizes (hx, hy).
float RoundedBox(float x, float y, float hx, float hy, float radius) {
  const float qx = std::abs(x) - hx + radius;
  const float qy = std::abs(y) - hy + radius;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The slide's centre line, falling from the upper left to the lower right (y grows downwards).
float SlideCentre(float x) { return 0.28f + 0.42f * x + 0.05f * std::sin(x * 6.0f); }
float SlideSlope(float x) { return 0.42f + 0.30f * std::cos(x * 6.0f); }

// The colour at a point of the unit square, and whether the point is inside the icon at all.
bool Shade(float x, float y, Rgb& colour) {
  if (RoundedBox(x - 0.5f, y - 0.5f, 0.47f, 0.47f, 0.19f) > 0.0f) return false;
  colour = Mix({0.45f, 0.74f, 0.98f}, {0.15f, 0.36f, 0.78f}, y);

  // The slide: a white chute with blue walls.
  const float offset = y - SlideCentre(x);
  if (std::abs(offset) < 0.13f) colour = {0.16f, 0.30f, 0.62f};
  if (std::abs(offset) < 0.10f) colour = {0.95f, 0.97f, 1.0f};
  if (offset > 0.13f) colour = Mix({0.90f, 0.95f, 1.0f}, {0.72f, 0.84f, 0.96f}, (y - 0.4f) * 1.6f);

  // The sled, tilted along the slide at its middle.
  const float sledX = 0.42f;
  const float angle = std::atan(SlideSlope(sledX));
  const float dx = x - sledX;
  const float dy = y - (SlideCentre(sledX) - 0.045f);
  const float u = dx * std::cos(angle) + dy * std::sin(angle);
  const float v = -dx * std::sin(angle) + dy * std::cos(angle);
  if (RoundedBox(u, v, 0.20f, 0.055f, 0.045f) < 0.0f)
    colour = v < -0.01f ? Rgb{0.93f, 0.22f, 0.20f} : Rgb{0.74f, 0.12f, 0.14f};
  // The curled front, in gold.
  if (std::hypot(u - 0.20f, v + 0.03f) < 0.055f && u > 0.17f) colour = {0.98f, 0.78f, 0.20f};
  // The rider: a body and a head in a woolly hat, leaning back.
  if (RoundedBox(u + 0.05f, v + 0.10f, 0.06f, 0.07f, 0.05f) < 0.0f) colour = {0.13f, 0.20f, 0.45f};
  if (std::hypot(u + 0.03f, v + 0.22f) < 0.06f) colour = {0.99f, 0.84f, 0.70f};
  if (std::hypot(u + 0.03f, v + 0.24f) < 0.062f && v < -0.235f) colour = {0.98f, 0.78f, 0.20f};
  return true;
}

engine::PixelImage DrawIcon(int size) {
  constexpr int kSamples = 4;  // per axis, for smooth edges at the small sizes
  engine::PixelImage image;
  image.width = size;
  image.height = size;
  image.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const float x = (px + (sx + 0.5f) / kSamples) / size;
          const float y = (py + (sy + 0.5f) / kSamples) / size;
          Rgb c{};
          if (!Shade(x, y, c)) continue;
          r += c.r;
          g += c.g;
          b += c.b;
          covered += 1;
        }
      }
      std::uint8_t* pixel = &image.rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      if (covered > 0) {
        pixel[0] = static_cast<std::uint8_t>(std::lround(255 * r / covered));
        pixel[1] = static_cast<std::uint8_t>(std::lround(255 * g / covered));
        pixel[2] = static_cast<std::uint8_t>(std::lround(255 * b / covered));
      }
      pixel[3] = static_cast<std::uint8_t>(std::lround(255 * covered / (kSamples * kSamples)));
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: toboggan_icon OUTDIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ignored;
  std::filesystem::create_directories(out, ignored);
  for (int i = 2; i < argc; ++i) {
    const std::string_view text = argv[i];
    int size = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (failure != std::errc() || end != text.data() + text.size() || size < 16 || size > 1024) {
      std::fprintf(stderr, "toboggan_icon: size '%s' is not a whole number from 16 to 1024\n",
                   argv[i]);
      return 2;
    }
    const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
    std::string error;
    if (!engine::WritePng(DrawIcon(size), out / name, error)) {
      std::fprintf(stderr, "toboggan_icon: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
