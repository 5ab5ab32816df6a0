#pragma once

#include <filesystem>
#include <string>

namespace engine {

class World;
class ComponentRegistry;

// Opens a scene the way the command line and scenarios name one: a scene of the build list by its
// name (loaded at once), else the scene file at `file`. On failure `error` names the scene and
// gives the loader's own message (and, for a name not in the build list, says so).
bool LoadSceneByNameOrFile(World& world, const ComponentRegistry& registry, const std::string& name,
                           const std::filesystem::path& file, std::string& error);

}  // namespace engine
