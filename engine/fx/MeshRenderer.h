#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Draws a mesh of the MeshLibrary at its object's transform: "box", "sphere", "cylinder",
// "capsule", or a mesh the game added (the track). Only enabled renderers on active objects draw.
class MeshRenderer final : public Component {
  TOBOGGAN_COMPONENT(MeshRenderer)

 public:
  std::string mesh = "box";
  Color color = Color::white;
  bool castShadows = true;
  // Solid meshes of a lower order are drawn first, each order nearest first. Paint laid on
  // another mesh goes before it, so the surface under the paint fails the depth test instead of
  // being shaded and then painted over.
  int drawOrder = 0;

  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
