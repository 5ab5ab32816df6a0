#pragma once

namespace engine::Shaders {

// GLSL 3.30 core sources of the renderer's programs.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kEffectsVertex;
extern const char* const kEffectsFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kFullscreenVertex;
extern const char* const kPresentFragment;

}  // namespace engine::Shaders
