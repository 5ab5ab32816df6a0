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

  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
