#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game {

// Base of the persistent single-instance components (LevelLoader, HapticManager). The first one
// created becomes the instance and survives scene loads; any later one destroys its own object at
// creation. Instance() finds or creates the component, so it never returns nothing.
template <class T>
class Singleton : public engine::Component {
 public:
  // The live instance, or null (no lookup, no creation).
  static T* instance() { return instance_.get(); }

  static T& Instance(engine::World& world) {
    if (T* live = instance_.get()) return *live;
    if (T* found = world.FindObjectOfType<T>()) {
      instance_ = engine::Ref<T>(found);
      return *found;
    }
    engine::GameObject& holder = world.CreateObject(T::kTypeName);
    T& created = holder.AddComponent<T>();
    return created;
  }

  void Awake() override {
    world().DontDestroyOnLoad(gameObject());
    T* self = static_cast<T*>(this);
    if (!instance_) {
      instance_ = engine::Ref<T>(self);
    } else if (instance_.get() != self) {
      world().Destroy(gameObject());
    }
  }

 private:
  static inline engine::Ref<T> instance_;
};

}  // namespace game
