/*
 * Passes a component's requests on to the world its object belongs to, which keeps the running
 * coroutines and pending delayed calls. Everything goes through owner_: without one, stopping,
 * cancelling and delayed calls do nothing, while transform(), world(), time() and random() need it
 * set. Calls by name are looked up in the table from Methods() and report failure as text.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"

namespace engine {

Component::~Component() = default;

// The bits add up: once all three base hooks have run, inheritedHooks_ is 1 | 2 | 4 = 7.
void Component::FixedUpdate() { inheritedHooks_ |= kNoFixedUpdate; }
void Component::Update() { inheritedHooks_ |= kNoUpdate; }
void Component::LateUpdate() { inheritedHooks_ |= kNoLateUpdate; }

void Component::SetEnabled(bool enabled) {
  if (owner_) {
    owner_->world().SetComponentEnabled(*this, enabled);
  } else {
    enabled_ = enabled;
  }
}

// Reads live_, not enabled_, so an enabled component on an inactive object gives false.
bool Component::isActiveAndEnabled() const { return live_; }

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
Time& Component::time() const { return owner_->world().time(); }
Random& Component::random() const { return owner_->world().random(); }

RoutineHandle Component::StartCoroutine(Routine routine) {
  // enabled_ is not tested, so a disabled component on an active object can still start a
  // coroutine.
  if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
    Log::Error(std::string("Coroutine couldn't be started because the game object '") +
               (owner_ ? owner_->name() : std::string("?")) + "' is inactive");
    return {};
  }
  return world().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
  if (owner_ && handle) world().routines().Stop(handle);
}

void Component::StopAllCoroutines() {
  if (owner_) world().routines().StopAllOf(*this);
}

void Component::Invoke(std::function<void()> call, float delaySeconds) {
  if (owner_) world().AddInvoke(*this, std::move(call), delaySeconds);
}

bool Component::CallMethod(std::string_view method, std::span<const Value> args, Value& result,
                           std::string& error) {
  const MethodTable* table = Methods();
  const MethodTable::Method* found = table ? table->Find(method) : nullptr;
  if (!found) {
    error = std::string(TypeName()) + " has no method '" + std::string(method) + "'";
    return false;
  }
  return found->call(*this, args, result, error);
}

void Component::Invoke(std::string_view method, float delaySeconds) {
  // The method is looked up now, so that the delayed call holds no copy of its name: a race calls
  // methods by name on every launch and landing, and that must not allocate.
  const MethodTable* table = Methods();
  const MethodTable::Method* found = table ? table->Find(method) : nullptr;
  if (!found) {
    Log::Error("Invoke: " + std::string(TypeName()) + " has no method '" + std::string(method) +
               "'");
    return;
  }
  // The callback keeps a raw pointer into the method table, so the table must outlive the delay.
  Invoke(
      [this, found] {
        Value result;
        std::string error;
        // The arguments are empty, so a method that needs some fails only here, after the delay,
        // and is logged.
        if (!found->call(*this, {}, result, error)) Log::Error("Invoke: " + error);
      },
      delaySeconds);
}

void Component::CancelInvoke() {
  if (owner_) world().CancelInvokes(*this);
}

bool Component::IsInvoking() const { return owner_ && owner_->world().HasInvokes(*this); }

}  // namespace engine
