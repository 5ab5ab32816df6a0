#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class World;
class GameObject;
class ComponentRegistry;

// What went wrong in a scene, level or template file, and where: the file as it was named, the
// JSON path inside it ("/objects/3/components/0/fields/speed"; empty for the file as a whole)
// and a message.
struct LoadError {
  std::string file;
  std::string jsonPath;
  std::string message;

  // "content/scenes/gameplay.json: /objects/3/components/0/fields/speed: expected a number, got
  // \"fast\"" (the JSON path part is left out when empty).
  std::string ToString() const;
};

// Loads scene files (and the level files they include, and the templates they use) into a world.
// The file format is described in engine/serial/README.md; the limits on a file's size and
// nesting are in engine/serial/JsonLimits.h. A load is all or nothing: on any
// error nothing it created is left in the world and nothing has woken. Objects of a load wake
// together when it ends (or when the enclosing batch ends, inside a scene builder).
class SceneLoader {
 public:
  // The registry must know every component type the files name.
  SceneLoader(World& world, const ComponentRegistry& registry);

  // The file's objects (after those of its includes) join the world as top-level objects.
  bool LoadFile(const std::filesystem::path& file, LoadError& error);
  // The same for text already read; `file` names it in errors and is where relative paths start.
  bool LoadText(std::string_view json, const std::filesystem::path& file, LoadError& error);
  // The dormant root of a template file, loaded on first use and kept on the world's template
  // shelf; `world.Instantiate(*root)` makes an active copy. Null on error.
  GameObject* LoadTemplate(const std::filesystem::path& file, LoadError& error);

 private:
  World& world_;
  const ComponentRegistry& registry_;
};

// Adds a build-list scene that loads `file`. A load error is logged as one error line naming the
// scene and the loader's message (LoadError::ToString), which the scene manager's loadError()
// keeps; the scene stays empty. The registry must outlive the world.
int AddSceneFile(World& world, const ComponentRegistry& registry, std::string name,
                 std::filesystem::path file);

}  // namespace engine
