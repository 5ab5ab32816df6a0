#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps its stored settings and telemetry when no --data-dir is given:
// $XDG_DATA_HOME/toboggan, else $HOME/.local/share/toboggan, else ./toboggan-data.
// A relative $XDG_DATA_HOME is ignored, as the XDG base-directory rules require.
std::filesystem::path DefaultDataDirectory();

// A fresh, empty folder under the system's temporary directory, removed with everything in it
// when this goes away. For headless runs (races, scenarios, screenshots) that must not touch the
// player's stored settings. path() is empty when the folder could not be made.
class ScratchDirectory {
 public:
  // The folder is named "<prefix>-XXXXXX".
  explicit ScratchDirectory(const char* prefix);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine
