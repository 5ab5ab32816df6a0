#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

// A named node of the scene: a transform, a tag, a physics layer, an active flag and components.
// Game objects are created and destroyed through the World, which owns them.
class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // Layers run from 0 to 31; other values are clamped into that range.
  void SetLayer(int layer);
  // Counts the layer changes of every game object in the process, so whoever sorts objects by
  // layer can tell when to sort again.
  static std::uint64_t layerChanges() { return layerChanges_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  // True when this object's root has been marked to survive scene loads.
  bool persistent() const;
  // Rises with every object created in the world: the order scans of the scene follow.
  std::uint64_t sceneOrder() const { return sceneOrder_; }
  bool destroyRequested() const { return destroyRequested_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component));
    return added;
  }
  // Adds an already built component (a clone, or one made by a type registry).
  Component& Attach(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* typed = ComponentCast<T>(c.get())) return typed;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* typed = ComponentCast<T>(c.get())) out.push_back(typed);
    }
  }
  // This object, then its parents, upwards. Inactive objects are searched only on request.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (Transform* t = transform_; t; t = t->parent()) {
      GameObject& object = t->gameObject();
      if (!includeInactive && !object.activeInHierarchy()) continue;
      if (T* found = object.GetComponent<T>()) return found;
    }
    return nullptr;
  }
  // This object, then its descendants depth first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (Transform* child : transform_->children()) {
      if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_->children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline std::uint64_t layerChanges_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistentRoot_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  // Woken objects have had their components' Awake called (or will on activation).
  bool woken_ = false;
  std::uint64_t sceneOrder_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
