/*
 * Makes one Register call per component type, with the type as the template argument; a new type
 * in this group needs its own line here to be registered with the others.
 */
#include "engine/fx/FxComponents.h"

#include "engine/fx/Animator.h"
#include "engine/fx/Camera.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/MotionBlur.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/fx/VirtualCamera.h"

namespace engine {

void RegisterFxComponents(ComponentRegistry& registry) {
  registry.Register<ParticleEffect>();
  registry.Register<TrailEffect>();
  registry.Register<Animator>();
  registry.Register<MeshRenderer>();
  registry.Register<Camera>();
  registry.Register<VirtualCamera>();
  registry.Register<MotionBlur>();
}

}  // namespace engine
