#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameWindow;

// Where the window sat on the desktop and how big it was, in screen units.
struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The bounds a stored placement must keep: a window too small to play in, or a place far off
// any desktop, is a damaged value rather than a choice.
inline constexpr int kMinWindowSide = 200;
inline constexpr int kMaxWindowSide = 16384;
inline constexpr int kMaxWindowOffset = 65536;
// A placement file is a few dozen bytes; anything much larger is not one.
inline constexpr std::size_t kMaxPlacementFileBytes = 4096;

// The file in the data folder that keeps the placement between runs.
inline constexpr const char* kWindowPlacementFile = "window.json";

// {"x": 10, "y": 20, "width": 540, "height": 960}. Null with `problem` set to what is wrong
// (not JSON, a missing or non-integer field, a value out of bounds).
std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text, std::string& problem);
std::string FormatWindowPlacement(const WindowPlacement& placement);

// Reads the stored placement; null when there is none yet, and null with one warning line
// naming the file and the fault when it is unreadable or damaged.
std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file);
// False with the reason when the file cannot be written.
bool SaveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement,
                         std::string& error);

// Gives the window the stored size, and the stored place when it still lies on a display (a
// screen unplugged since leaves the window where the system puts it).
void RestoreWindowPlacement(GameWindow& window, const std::filesystem::path& file);
// Stores the window's size and place (the ones it had before going full screen, while it is);
// a minimised window keeps the previous record. Failures are logged.
void StoreWindowPlacement(const GameWindow& window, const std::filesystem::path& file);

}  // namespace engine
