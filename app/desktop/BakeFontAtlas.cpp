// Bakes the game's font atlas once at build time, so that an installed game's first launch
// reads it instead of baking it.
//
//   toboggan_font_atlas FILE   writes the atlas of the game's faces to FILE

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Font.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: toboggan_font_atlas FILE\n");
    return 2;
  }
  const std::filesystem::path file = argv[1];
  std::error_code ignored;
  std::filesystem::remove(file, ignored);  // baked afresh, never read back
  engine::Font font;
  std::string error;
  if (!font.Load(engine::Font::DefaultFiles(), std::vector<std::filesystem::path>{file}, error)) {
    std::fprintf(stderr, "toboggan_font_atlas: %s\n", error.c_str());
    return 1;
  }
  if (!std::filesystem::is_regular_file(file, ignored)) {
    std::fprintf(stderr, "toboggan_font_atlas: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}
