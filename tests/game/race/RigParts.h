#pragma once

#include <type_traits>

#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace game::testing {

// A car part as a scene lays it out: a child object carrying one component; effects wait to be
// played and trails to be switched on, as in the race scene.
template <class T>
T* AddPart(engine::World& world, const char* name, engine::Transform& parent, bool active = true) {
  engine::GameObject& object = world.CreateObject(name, &parent);
  T& part = object.AddComponent<T>();
  if constexpr (std::is_same_v<T, engine::ParticleEffect>) part.playOnAwake = false;
  if constexpr (std::is_same_v<T, engine::TrailEffect>) part.emitting = false;
  object.SetActive(active);
  return &part;
}

}  // namespace game::testing
