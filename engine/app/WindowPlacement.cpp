/*
 * Keeps the window's size and place between runs in a small JSON file. On the way in, the file is
 * loaded, parsed and bounds-checked, then fitted to the current display before it is applied to
 * the window. On the way out, the window's placement is limited to the side lengths the parser
 * accepts and written through a temporary file. A failure in either direction is logged and costs
 * no more than the stored record.
 */
#include "engine/app/WindowPlacement.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/app/GameWindow.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Sets `out` only on success; otherwise `problem` names the key and the reason. A number written
// as 540.0 counts as floating point and is refused.
bool ReadBounded(const nlohmann::json& document, const char* key, int low, int high, int& out,
                 std::string& problem) {
  const auto found = document.find(key);
  if (found == document.end() || !found->is_number_integer()) {
    problem = std::string("'") + key + "' is missing or not a whole number";
    return false;
  }
  // Compared in the wider type before narrowing, so 5000000000 is refused as out of range instead
  // of wrapping into some plausible int.
  const auto value = found->get<long long>();
  if (value < low || value > high) {
    problem = std::string("'") + key + "' is " + std::to_string(value) + ", outside " +
              std::to_string(low) + ".." + std::to_string(high);
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

// Whether a strip along the window's top (where its title bar is) lies on some display, so the
// player can still grab it.
bool ReachableOnSomeDisplay(const WindowPlacement& p) {
  // At least 48 units across and 24 down must show on a single display. On a lone 1920-wide
  // display at the origin, a window at x = 1900 shows only 20 and fails; one at y = -24 still
  // passes, at y = -30 it does not. If SDL reports an error instead of a count, the loop never
  // runs and the answer is no.
  constexpr int kGrip = 48;
  const SDL_Rect top{p.x, p.y, p.width, kGrip};
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect bounds;
    SDL_Rect overlap;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&top, &bounds, &overlap) &&
        overlap.w >= kGrip && overlap.h >= kGrip / 2)
      return true;
  }
  return false;
}

}  // namespace

std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text, std::string& problem) {
  // The last argument turns exceptions off: malformed text comes back as a discarded value, tested
  // next.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    problem = "not a JSON object";
    return std::nullopt;
  }
  WindowPlacement p;
  // Stops at the first bad field, so `problem` describes that one, and a partly filled placement
  // is never returned.
  if (!ReadBounded(document, "x", -kMaxWindowOffset, kMaxWindowOffset, p.x, problem) ||
      !ReadBounded(document, "y", -kMaxWindowOffset, kMaxWindowOffset, p.y, problem) ||
      !ReadBounded(document, "width", kMinWindowSide, kMaxWindowSide, p.width, problem) ||
      !ReadBounded(document, "height", kMinWindowSide, kMaxWindowSide, p.height, problem))
    return std::nullopt;
  return p;
}

std::string FormatWindowPlacement(const WindowPlacement& p) {
  return nlohmann::json{{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}}.dump() +
         "\n";
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file) {
  std::error_code error;
  // The usual case on a first run, so it returns without a warning.
  if (!std::filesystem::exists(file, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(file, error);
  std::string problem;
  if (error) {
    problem = error.message();
  } else if (size > kMaxPlacementFileBytes) {
    problem = std::to_string(size) + " bytes, more than a placement takes";
  } else {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that would not open has failed without reaching its end, so it is reported here
    // rather than parsed as empty text.
    if (!in && !in.eof()) {
      problem = "cannot be read";
    } else if (std::optional<WindowPlacement> placement = ParseWindowPlacement(text, problem)) {
      return placement;
    }
  }
  Log::Warning("window: ignoring the stored size and place in {}: {}", file.string(), problem);
  return std::nullopt;
}

bool SaveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement,
                         std::string& error) {
  std::error_code ignored;
  // A failure here needs no handling of its own: opening the partial file then fails and is
  // reported below.
  std::filesystem::create_directories(file.parent_path(), ignored);
  // Written aside and renamed, so a crash mid-write leaves the previous record whole.
  const std::filesystem::path partial = file.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << FormatWindowPlacement(placement);
    // Flushing pushes the buffered bytes out, so a failed open or a full disk shows up here,
    // before the previous record is replaced. The enclosing block closes the stream ahead of the
    // rename.
    if (!out.flush()) {
      error = "cannot write " + partial.string();
      return false;
    }
  }
  std::error_code renamed;
  std::filesystem::rename(partial, file, renamed);
  if (renamed) {
    error = "cannot replace " + file.string() + ": " + renamed.message();
    return false;
  }
  return true;
}

void RestoreWindowPlacement(GameWindow& window, const std::filesystem::path& file) {
  const std::optional<WindowPlacement> placement = LoadWindowPlacement(file);
  if (!placement) return;
  // A screen smaller than the one the size was stored on gets a window that fits it.
  int width = placement->width;
  int height = placement->height;
  SDL_Rect usable;
  const int display = SDL_GetWindowDisplayIndex(window.sdl());
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 &&
      usable.h > 0) {
    // A stored width of 1600 on a display with 1280 usable becomes 1280. The upper limit never
    // drops below the minimum side, even on a tiny display.
    width = std::clamp(width, 1, std::max(usable.w, kMinWindowSide));
    height = std::clamp(height, 1, std::max(usable.h, kMinWindowSide));
  }
  SDL_SetWindowSize(window.sdl(), width, height);
  // The size has been applied by now whatever the answer; only the move depends on it.
  if (ReachableOnSomeDisplay(*placement)) {
    SDL_SetWindowPosition(window.sdl(), placement->x, placement->y);
  } else {
    Log::Info(
        "window: the stored place ({}, {}) is off every display; the window stays where "
        "it opened",
        placement->x, placement->y);
  }
}

void StoreWindowPlacement(const GameWindow& window, const std::filesystem::path& file) {
  if (SDL_GetWindowFlags(window.sdl()) & SDL_WINDOW_MINIMIZED) return;
  WindowPlacement p = window.windowedPlacement();
  // The parser would refuse so small a side on the next run, so the older record is kept instead.
  if (p.width < kMinWindowSide || p.height < kMinWindowSide) return;
  // Capped for the same reason: a side above 16384 would make the whole record unreadable.
  p.width = std::min(p.width, kMaxWindowSide);
  p.height = std::min(p.height, kMaxWindowSide);
  std::string error;
  if (!SaveWindowPlacement(file, p, error)) Log::Warning("window: {}", error);
}

}  // namespace engine
