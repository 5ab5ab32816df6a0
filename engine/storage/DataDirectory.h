#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps its stored settings and telemetry when no --data-dir is given:
// $XDG_DATA_HOME/toboggan, else $HOME/.local/share/toboggan, else ./toboggan-data.
// A relative $XDG_DATA_HOME is ignored, as the XDG base-directory rules require.
std::filesystem::path DefaultDataDirectory();

}  // namespace engine
