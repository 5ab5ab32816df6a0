#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/TypeKey.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Time;
class Random;
class Collider;
struct Collision;
class FieldVisitor;
class MethodTable;
class Value;

// A behaviour attached to a game object. The world calls the hooks below at their places in the
// frame; see World::Step for the order.
class Component : public Object {
 public:
  Component() = default;
  // A copy carries the configuration only: it has no owner and has not been woken or started.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  ~Component() override;

  // The type's name as scene files and the inspector know it.
  virtual const char* TypeName() const = 0;
  // One address per concrete type, for exact type checks cheaper than a dynamic_cast.
  virtual const void* TypeKey() const = 0;
  // A copy of this component's configuration, for cloning templates.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Lists the component's configurable fields (see FieldVisitor).
  virtual void Reflect(FieldVisitor&) {}
  // The methods callable by name, or null when there are none.
  virtual const MethodTable* Methods() const { return nullptr; }

  // Calls a method of Methods() by name. False, with `error` set, when there is no such method or
  // the arguments do not fit.
  bool CallMethod(std::string_view method, std::span<const Value> args, Value& result,
                  std::string& error);

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  GameObject& gameObject() const { return *owner_; }
  // Rises with every component added to the world: orders an object's components.
  std::uint64_t sceneOrder() const { return sceneOrder_; }
  Transform& transform() const;
  World& world() const;
  Time& time() const;
  Random& random() const;

  // Coroutines run until they finish, are stopped, or this component's object is deactivated or
  // destroyed. Disabling the component alone does not stop them.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // Calls `call` after `delaySeconds` of game time, unless this component is destroyed first or
  // the call is cancelled.
  void Invoke(std::function<void()> call, float delaySeconds);
  template <class T>
  void Invoke(void (T::*method)(), float delaySeconds) {
    T* self = static_cast<T*>(this);
    Invoke([self, method] { (self->*method)(); }, delaySeconds);
  }
  // Calls a method of Methods() by name after a delay in game time.
  void Invoke(std::string_view method, float delaySeconds);
  void CancelInvoke();
  bool IsInvoking() const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The three per-frame hooks. A component that does not override one is called once and then
  // left out of that phase for good (the world learns it from these base versions), so an
  // override must not call up to them.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The object, or one of its ancestors, has just been given another parent.
  virtual void OnTransformParentChanged() {}
  // Once after the component's scene or template copy has been built, active or not: reserve the
  // storage it will need here, so that activating it in the middle of a race allocates nothing.
  virtual void ReserveStorage() {}

  // Physics callbacks, called inside the fixed step.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}

  // Application notifications, delivered in the event phase of the frame.
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationPause(bool) {}

 private:
  friend class World;
  friend class GameObject;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  // True between OnEnable and OnDisable: the component is enabled on an active object.
  bool live_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  // The per-frame hooks this component's type leaves to the base: see World::RunPhase.
  enum : std::uint8_t { kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4 };
  std::uint8_t inheritedHooks_ = 0;
  std::uint64_t sceneOrder_ = 0;
  // One flag per live set of the world (World::Live) whose type this component is of.
  std::uint32_t liveSets_ = 0;
};

// Declares the boilerplate every concrete component needs: its type name and its copy.
#define TOBOGGAN_COMPONENT(Type)                                               \
 public:                                                                       \
  using ComponentType = Type;                                                  \
  static constexpr const char* kTypeName = #Type;                              \
  const char* TypeName() const override { return kTypeName; }                  \
  const void* TypeKey() const override { return ::engine::TypeKeyOf<Type>(); } \
  std::unique_ptr<::engine::Component> Clone() const override {                \
    return std::make_unique<Type>(*this);                                      \
  }

// A final component type declared with TOBOGGAN_COMPONENT: nothing else can be one.
template <class T>
concept ExactComponentType = std::is_final_v<T> && requires {
  typename T::ComponentType;
} && std::is_same_v<typename T::ComponentType, T>;

// `c` as a T, or null. A final component type is recognised by its type key alone; others need
// a dynamic_cast, since they may have derived types.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (ExactComponentType<T>) {
    return c->TypeKey() == TypeKeyOf<T>() ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace engine
