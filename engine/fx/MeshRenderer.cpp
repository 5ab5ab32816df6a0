/*
 * Passes the mesh name, colour, shadow flag and draw order to a FieldVisitor by name.
 */
#include "engine/fx/MeshRenderer.h"

#include "engine/scene/Reflection.h"

namespace engine {

void MeshRenderer::Reflect(FieldVisitor& v) {
  v.Field("mesh", mesh);
  v.Field("color", color);
  v.Field("castShadows", castShadows);
  v.Field("drawOrder", drawOrder);
}

}  // namespace engine
