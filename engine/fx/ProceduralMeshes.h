#pragma once

#include "engine/core/MeshData.h"

namespace engine {

// The built-in primitives, each centred on the origin and fitting the unit cube:
//   Box       1 x 1 x 1, four vertices per face (sharp edges);
//   Sphere    diameter 1, a latitude-longitude grid;
//   Cylinder  diameter 1, height 1, along y, with flat caps;
//   Capsule   diameter 0.5, height 1 (two hemispheres joined by a tube), along y.
// Every vertex has a unit normal pointing out of the solid. Triangles wind counter-clockwise when
// seen from outside in our left-handed, y-up world: for a triangle (a, b, c) the standard cross
// product Cross(c - a, b - a) points outwards (Cross(b - a, c - a) points in). Seams of the
// round shapes repeat their vertices, so each vertex keeps a single normal; no triangle is
// degenerate. Vertex and triangle counts:
//   Box                 24 vertices, 12 triangles;
//   Sphere(s, r)        (r + 1)(s + 1) vertices, 2s(r - 1) triangles;
//   Cylinder(s)         6(s + 1) vertices, 4s triangles;
//   Capsule(s, h)       2(h + 1)(s + 1) vertices, 4hs triangles.
namespace ProceduralMeshes {

MeshData Box();
// `segments` around the y axis (at least 3), `rings` from pole to pole (at least 2).
MeshData Sphere(int segments = 24, int rings = 16);
MeshData Cylinder(int segments = 24);
// `hemisphereRings` from each pole to the tube (at least 1).
MeshData Capsule(int segments = 24, int hemisphereRings = 8);

}  // namespace ProceduralMeshes
}  // namespace engine
