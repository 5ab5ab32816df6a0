#include "engine/fx/ProceduralMeshes.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace engine::ProceduralMeshes {

namespace {

// One ring of a solid of revolution about the y axis: its radius and height, and the normal's
// radial and vertical parts. A ring of radius 0 is a pole.
struct Ring {
  float radius;
  float y;
  float normalRadial;
  float normalY;
};

void AddTriangle(MeshData& mesh, int a, int b, int c) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Sweeps a profile of rings, listed from the top down the outside of the solid, once around the y
// axis. Going down the profile and around (from +x towards +z) keeps the winding outward-facing.
void AddRevolution(MeshData& mesh, std::span<const Ring> rings, int segments) {
  const int first = static_cast<int>(mesh.vertices.size());
  const int columns = segments + 1;
  for (const Ring& ring : rings) {
    for (int j = 0; j < columns; ++j) {
      // The last column closes the seam exactly on the first.
      const float angle =
          2.0f * Mathf::PI * static_cast<float>(j % segments) / static_cast<float>(segments);
      const float c = std::cos(angle);
      const float s = std::sin(angle);
      mesh.vertices.push_back({ring.radius * c, ring.y, ring.radius * s});
      mesh.normals.push_back(
          Vector3{ring.normalRadial * c, ring.normalY, ring.normalRadial * s}.normalized());
    }
  }
  for (int k = 0; k + 1 < static_cast<int>(rings.size()); ++k) {
    const bool topIsPole = rings[k].radius == 0.0f;
    const bool bottomIsPole = rings[k + 1].radius == 0.0f;
    for (int j = 0; j < segments; ++j) {
      const int p00 = first + k * columns + j;
      const int p01 = p00 + 1;
      const int p10 = p00 + columns;
      const int p11 = p10 + 1;
      if (!bottomIsPole) AddTriangle(mesh, p00, p10, p11);
      if (!topIsPole) AddTriangle(mesh, p00, p11, p01);
    }
  }
}

// Rings of a hemisphere-shaped stretch of a sphere of `radius` centred at height `centreY`, from
// polar angle `from` to `to` (0 = top pole, pi = bottom pole) in `steps` steps.
void AddSphereRings(std::vector<Ring>& rings, float radius, float centreY, float from, float to,
                    int steps) {
  for (int k = 0; k <= steps; ++k) {
    const float polar = from + (to - from) * static_cast<float>(k) / static_cast<float>(steps);
    const bool pole = (k == 0 && from == 0.0f) || (k == steps && to == Mathf::PI);
    const float radial = pole ? 0.0f : std::sin(polar);
    const float vertical = std::cos(polar);
    rings.push_back({radius * radial, centreY + radius * vertical, radial, vertical});
  }
}

}  // namespace

MeshData Box() {
  MeshData mesh;
  const Vector3 normals[] = {Vector3::right, Vector3::left,    Vector3::up,
                             Vector3::down,  Vector3::forward, Vector3::back};
  for (const Vector3& n : normals) {
    // u and v span the face with Cross(u, v) = -n, so the corners a, b, c, d below run
    // counter-clockwise when seen from outside.
    const Vector3 u = std::abs(n.x) > 0.5f ? Vector3::forward : Vector3::right;
    const Vector3 v = Vector3::Cross(u, n);
    const Vector3 centre = n * 0.5f;
    const int a = static_cast<int>(mesh.vertices.size());
    for (const Vector3 corner : {-u - v, u - v, u + v, v - u}) {
      mesh.vertices.push_back(centre + corner * 0.5f);
      mesh.normals.push_back(n);
    }
    AddTriangle(mesh, a, a + 1, a + 2);
    AddTriangle(mesh, a, a + 2, a + 3);
  }
  return mesh;
}

MeshData Sphere(int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Ring> profile;
  AddSphereRings(profile, 0.5f, 0.0f, 0.0f, Mathf::PI, rings);
  MeshData mesh;
  AddRevolution(mesh, profile, segments);
  return mesh;
}

MeshData Cylinder(int segments) {
  segments = std::max(segments, 3);
  constexpr float r = 0.5f;
  constexpr float h = 0.5f;
  const Ring top[] = {{0.0f, h, 0.0f, 1.0f}, {r, h, 0.0f, 1.0f}};
  const Ring side[] = {{r, h, 1.0f, 0.0f}, {r, -h, 1.0f, 0.0f}};
  const Ring bottom[] = {{r, -h, 0.0f, -1.0f}, {0.0f, -h, 0.0f, -1.0f}};
  MeshData mesh;
  AddRevolution(mesh, top, segments);
  AddRevolution(mesh, side, segments);
  AddRevolution(mesh, bottom, segments);
  return mesh;
}

MeshData Capsule(int segments, int hemisphereRings) {
  segments = std::max(segments, 3);
  hemisphereRings = std::max(hemisphereRings, 1);
  constexpr float r = 0.25f;
  constexpr float centre = 0.5f - r;
  std::vector<Ring> profile;
  AddSphereRings(profile, r, centre, 0.0f, 0.5f * Mathf::PI, hemisphereRings);
  // The band between the two equators is the tube.
  AddSphereRings(profile, r, -centre, 0.5f * Mathf::PI, Mathf::PI, hemisphereRings);
  MeshData mesh;
  AddRevolution(mesh, profile, segments);
  return mesh;
}

}  // namespace engine::ProceduralMeshes
