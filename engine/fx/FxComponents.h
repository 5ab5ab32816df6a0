#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Registers the effect, animation, mesh and camera components for scene files: ParticleEffect,
// TrailEffect, Animator, MeshRenderer, Camera, VirtualCamera, MotionBlur.
void RegisterFxComponents(ComponentRegistry& registry);

}  // namespace engine
