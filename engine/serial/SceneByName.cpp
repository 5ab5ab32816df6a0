/*
 * Looks the name up in the world's build list and loads that entry, or gives `file` to a
 * SceneLoader when the list lacks the name.
 */
#include "engine/serial/SceneByName.h"

#include "engine/scene/World.h"
#include "engine/serial/SceneLoader.h"

namespace engine {

bool LoadSceneByNameOrFile(World& world, const ComponentRegistry& registry, const std::string& name,
                           const std::filesystem::path& file, std::string& error) {
  const int index = world.scenes().IndexOf(name);
  if (index >= 0) {
    world.LoadSceneNow(index);
    if (world.scenes().loadError().empty()) return true;
    // A listed scene that fails ends here; `file` is not tried in its place.
    error = "scene '" + name + "' did not load: " + world.scenes().loadError();
    return false;
  }
  SceneLoader loader(world, registry);
  LoadError loadError;
  if (loader.LoadFile(file, loadError)) return true;
  error = "scene '" + name +
          "' is not in the build list and did not load as a file: " + loadError.ToString();
  return false;
}

}  // namespace engine
