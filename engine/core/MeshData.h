#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A triangle mesh: vertex positions, three indices per triangle, and one unit normal per vertex.
struct MeshData {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  std::vector<Vector3> normals;
};

}  // namespace engine
