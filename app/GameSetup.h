#pragma once

#include <filesystem>
#include <string>

namespace engine {
class Runtime;
}

namespace app {

// Where the game's content (scenes, levels, templates) lives: TOBOGGAN_CONTENT_DIR when set, else
// the installed content beside an installed executable, else the content folder of the source
// tree this binary was built from.
std::filesystem::path ContentDirectory();

// Installs the game into a runtime: its component types and the build list of scenes.
void InstallGame(engine::Runtime& runtime);

// The scene the game opens with: the first scene of the build list whose file is there, which is
// the loading scene.
std::string StartScene();

}  // namespace app
