/*
 * Sets up a game object around its transform and reports activation changes and newly attached
 * components to the world it belongs to.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  // The transform is stored directly rather than through Attach, so it starts as component 0 and
  // OnAttached is not called for it.
  auto transform = std::make_unique<Transform>();
  transform->owner_ = this;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  const int clamped = std::clamp(layer, 0, 31);
  // Compared after clamping: asking for 40 while on layer 31 counts no change.
  if (clamped == layer_) return;
  layer_ = clamped;
  ++layerChanges_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->RefreshActivation(*this);
}

bool GameObject::persistent() const {
  const Transform* t = transform_;
  while (t->parent())
    t = t->parent();
  return t->gameObject().persistentRoot_;
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  Component& attached = *component;
  // The owner must be set before the world hears of the component.
  attached.owner_ = this;
  components_.push_back(std::move(component));
  world_->OnAttached(*this, attached);
  return attached;
}

}  // namespace engine
