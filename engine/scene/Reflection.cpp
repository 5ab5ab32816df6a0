/*
 * Runs bound events and repoints references inside copied components. Invoke finds each call's
 * target and receiver anew every time, so nothing found is kept between calls. RemapReferences
 * instead sends a visitor through the component's own Reflect, reaching references nested in lists
 * and records as well.
 */
#include "engine/scene/Reflection.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"

namespace engine {

namespace {
// The component on `target` that `call` names, or the first one whose type has the method.
Component* FindReceiver(GameObject& target, const MethodCall& call) {
  for (const auto& component : target.components()) {
    // A name that matches is not enough: the search goes on until a component's table also has the
    // method.
    if (!call.component.empty() && call.component != component->TypeName()) continue;
    const MethodTable* table = component->Methods();
    if (table && table->Find(call.method)) return component.get();
  }
  return nullptr;
}
}  // namespace

namespace {
class Remapper final : public FieldWalker {
 public:
  explicit Remapper(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}
  void VisitRef(std::string_view, RefSlot& slot) override {
    // A reference that is null or whose target is not in the map stays as it is, so links leading
    // out of a copied tree keep their old target.
    if (Object* target = Mapped(slot.Get())) slot.Set(target);
  }
  void VisitEvent(std::string_view, EventBinding& event) override {
    for (MethodCall& call : event.calls) {
      // The cast is unchecked, so the map must pair a game object with a game object.
      if (Object* target = Mapped(call.target.get()))
        call.target = Ref<GameObject>(static_cast<GameObject*>(target));
    }
  }

 private:
  Object* Mapped(const Object* original) const {
    if (!original) return nullptr;
    const auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  const std::unordered_map<const Object*, Object*>& map_;
};
}  // namespace

void RemapReferences(Component& component, const std::unordered_map<const Object*, Object*>& map) {
  Remapper remapper(map);
  component.Reflect(remapper);
}

void EventBinding::Invoke() const {
  for (const MethodCall& call : calls) {
    GameObject* target = call.target.get();
    if (!target) {
      Log::Error("Event call '" + call.method + "' has no target object");
      continue;
    }
    // Handled before the receiver search because the target object itself answers this call, not
    // one of its components.
    if (call.SetsActive()) {
      target->SetActive(call.argument.asBool());
      continue;
    }
    Component* receiver = FindReceiver(*target, call);
    if (!receiver) {
      Log::Error("Event call: no component on '" + target->name() + "' has a method '" +
                 call.method + "'");
      continue;
    }
    Value result;
    std::string error;
    // The span views the stored argument without copying it. A null argument gives an empty span,
    // which suits only methods of no parameters; any other gives a span of one.
    const std::span<const Value> args = call.argument.isNull()
                                            ? std::span<const Value>()
                                            : std::span<const Value>(&call.argument, 1);
    if (!receiver->CallMethod(call.method, args, result, error)) {
      Log::Error("Event call on '" + target->name() + "': " + error);
    }
  }
}

}  // namespace engine
