#pragma once

#include <span>
#include <string>

namespace engine {

class World;
class GameObject;

// The given top-level objects (by default every top-level object except the template shelf) in
// the scene file format: template instances written out in full, every reflected field written,
// references as unique absolute paths (with #n where sibling names repeat), references to a
// template root as {"template": file}.
std::string WriteScene(const World& world, std::span<GameObject* const> roots = {});

}  // namespace engine
