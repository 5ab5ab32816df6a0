#pragma once

#include <string>

namespace engine::Shaders {

// The mesh program draws up to this many copies of one mesh in one instanced call; each copy
// takes seven vec4s of its `uInstances` array (the model matrix's top three rows, the normal
// matrix's three rows, the colour), 224 in all: within the 256 vec4s of vertex-shader uniforms
// that OpenGL 3.3 promises, with room for the rest.
constexpr int kMeshInstancesPerDraw = 32;
constexpr int kVec4sPerMeshInstance = 7;

// GLSL 3.30 core sources of the renderer's programs.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The sun's depth pass for shadows.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kEffectsVertex;
extern const char* const kEffectsFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kFullscreenVertex;
extern const char* const kPresentFragment;

// A source with `#define NAME` after its version line: the mesh shaders' shadowed variant is
// theirs with SHADOWS defined, so a level without shadows pays nothing for them per pixel.
std::string WithDefine(const char* source, const char* name);

}  // namespace engine::Shaders
