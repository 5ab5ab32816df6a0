#pragma once

#include <string>

namespace engine::Shaders {

// GLSL 3.30 core sources of the renderer's programs.
extern const char* const kMeshVertex;
// The mesh and sky fragment sources go through WithMotionBlur before they are compiled.
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kEffectsVertex;
extern const char* const kEffectsFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kFullscreenVertex;
extern const char* const kPresentFragment;

// A fragment source with the motion blur's mix of the last shown picture (`uHistory`, a texture
// of the target's size, weighted `uKeep`), or without it.
std::string WithMotionBlur(const char* fragmentSource, bool blurred);

}  // namespace engine::Shaders
