#include "app/GameSetup.h"

#include <cstdlib>

#include "engine/app/Runtime.h"
#include "engine/serial/SceneLoader.h"
#include "game/settings/HapticManager.h"

namespace app {

std::filesystem::path ContentDirectory() {
  if (const char* dir = std::getenv("TOBOGGAN_CONTENT_DIR"); dir && *dir) return dir;
  return TOBOGGAN_SOURCE_CONTENT_DIR;
}

namespace {
void RegisterGameComponents(engine::ComponentRegistry& registry) {
  registry.Register<game::HapticManager>();
}
}  // namespace

void InstallGame(engine::Runtime& runtime) {
  RegisterGameComponents(runtime.registry());
  // The build list: the loading scene, the toboggan mode, the main menu and the race.
  const std::filesystem::path scenes = ContentDirectory() / "scenes";
  struct Entry {
    const char* name;
    const char* file;
  };
  for (const Entry& e :
       {Entry{"Loading", "loading.json"}, Entry{"Toboggan", "toboggan.json"},
        Entry{"PlayerSelection", "player_selection.json"}, Entry{"Gameplay", "gameplay.json"}}) {
    engine::AddSceneFile(runtime.world(), runtime.registry(), e.name, scenes / e.file);
  }
}

}  // namespace app
