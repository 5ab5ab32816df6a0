#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderSettings.h"

namespace engine {

// The sky's colour looking along a direction: the zenith colour high up, the horizon colour at
// eye level, the ground colour below, and a soft glow around the sun. The sky shader computes
// exactly this per pixel (see kSkyFragmentShader); this copy lets tests and tools know what a
// pixel of open sky must look like.
Color SkyColor(const Environment& environment, Vector3 direction);

}  // namespace engine
