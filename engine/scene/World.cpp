#include "engine/scene/World.h"

#include <algorithm>
#include <utility>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"

namespace engine {

namespace {
// Accumulated float frame steps may fall a hair short of a whole fixed step; this slack keeps a
// frame of exactly one fixed step from being skipped.
constexpr double kFixedStepSlack = 1e-7;
}  // namespace

namespace {
// Destroys asked for in one frame (a level removed, a few delayed ones) fit in this room from the
// start, so the first of them in a race allocates nothing.
constexpr std::size_t kDestroyQueueRoom = 64;
}  // namespace

World::World(std::uint32_t seed) : seed_(seed), random_(seed), routines_(time_) {
  systemsByType_.reserve(16);
  delayedDestroys_.reserve(kDestroyQueueRoom);
  pendingObjectDestroys_.reserve(kDestroyQueueRoom);
  pendingComponentDestroys_.reserve(kDestroyQueueRoom);
  destroyingObjects_.reserve(kDestroyQueueRoom);
  destroyingComponents_.reserve(kDestroyQueueRoom);
}

World::~World() {
  // Every object of every scene goes, with its OnDisable and OnDestroy.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i]->transform_->parent_) DestroyNow(*objects_[i]);
  }
  ProcessDestroys();
  RemoveDestroyed();
}

void World::RunFrames(int count, float dt) {
  for (int i = 0; i < count; ++i)
    Step(dt);
}

void World::AddSystem(FrameSystem& system) {
  systems_.push_back(&system);
  systemsByType_.clear();
}

void World::RemoveSystem(FrameSystem& system) {
  std::erase(systems_, &system);
  systemsByType_.clear();
}

// One frame. The order below is the engine's contract with game code; every phase lives here.
//  1. input and application events (pointer, focus, pause); service events posted by the
//     platform-service simulations are delivered here, on the main thread;
//  2. time: unscaledDeltaTime (real), deltaTime = unscaled (capped) x timeScale;
//  3. Start for components not yet started (so Start precedes a component's first fixed step and
//     first Update);
//  4. fixed steps while the accumulator (scaled time) holds one fixedDeltaTime: each step runs
//     FixedUpdate, the physics step with its trigger and collision callbacks, then resumes
//     routines waiting for the next physics step. At time scale 0 no fixed step runs;
//  5. Update of every enabled component;
//  6. the tween service (tweens, sequences, delayed calls in game or real time) and Invoke'd calls;
//  7. routines waiting for the next frame or for seconds (game or real time);
//  8. animators;
//  9. LateUpdate of every enabled component;
// 10. cameras and UI layout, then drawing when a window exists;
// 11. end of frame: routines waiting for it, deferred destroys, a requested scene load.
// Within a phase, components run in creation order.
void World::Step(float realDeltaSeconds) {
  for (FrameSystem* system : systems_)
    system->PollEvents(*this);  // 1
  DeliverEvents();

  AdvanceClock(realDeltaSeconds);  // 2

  RunStarts();  // 3

  RunFixedSteps();  // 4

  RunPhase(updaters_, &Component::Update, Component::kNoUpdate);  // 5

  for (FrameSystem* system : systems_)
    system->UpdateTweens(*this);  // 6
  RunInvokes();

  routines_.Resume(RoutineWait::NextFrame);  // 7
  routines_.Resume(RoutineWait::GameSeconds);
  routines_.Resume(RoutineWait::RealSeconds);

  for (FrameSystem* system : systems_)
    system->UpdateAnimators(*this);  // 8

  RunPhase(lateUpdaters_, &Component::LateUpdate, Component::kNoLateUpdate);  // 9

  for (FrameSystem* system : systems_)
    system->Present(*this);  // 10

  routines_.Resume(RoutineWait::EndOfFrame);  // 11
  EndFrame();
}

void World::DeliverEvents() {
  {
    std::lock_guard lock(postedMutex_);
    if (posted_.empty()) return;
    delivering_.swap(posted_);
  }
  for (auto& event : delivering_)
    event();
  delivering_.clear();
}

void World::AdvanceClock(float realDeltaSeconds) {
  const float real = std::max(realDeltaSeconds, 0.0f);
  time_.unscaledDeltaTime_ = real;
  time_.deltaTime_ = std::min(real, time_.maximumDeltaTime) * time_.timeScale_;
  time_.unscaledTime_ += real;
  time_.time_ += time_.deltaTime_;
  time_.fixedAccumulator_ += time_.deltaTime_;
  ++time_.frameCount_;
}

void World::RunStarts() {
  // Only a component gone live since the last pass can be waiting for its Start.
  if (!startsPending_) return;
  startsPending_ = false;
  // Components woken by another's Start are started in the same pass.
  for (std::size_t i = 0; i < updateOrder_.size(); ++i) {
    Component* c = updateOrder_[i];
    if (c->live_ && !c->started_) {
      c->started_ = true;
      c->Start();
    }
  }
}

// Calls `hook` on the started live components of `phase`, in update order. Those whose type
// turns out not to have the hook are dropped from the phase after the pass, which keeps each
// phase to the components with work in it; a component added during the pass waits for the next.
void World::RunPhase(std::vector<Component*>& phase, void (Component::*hook)(),
                     std::uint8_t inherited) {
  bool drop = false;
  for (std::size_t i = 0, n = phase.size(); i < n; ++i) {
    Component* c = phase[i];
    if (!c->live_ || !c->started_) continue;
    (c->*hook)();
    drop = drop || (c->inheritedHooks_ & inherited) != 0;
  }
  if (drop)
    std::erase_if(
        phase, [inherited](const Component* c) { return (c->inheritedHooks_ & inherited) != 0; });
}

void World::RunFixedSteps() {
  const double step = time_.fixedDeltaTime;
  if (step <= 0.0) return;
  while (time_.fixedAccumulator_ + kFixedStepSlack >= step) {
    time_.fixedAccumulator_ -= step;
    time_.fixedTime_ += step;
    time_.inFixedStep_ = true;
    RunPhase(fixedUpdaters_, &Component::FixedUpdate, Component::kNoFixedUpdate);
    for (FrameSystem* system : systems_)
      system->PhysicsStep(*this);
    routines_.Resume(RoutineWait::NextFixedStep);
    time_.inFixedStep_ = false;
  }
}

void World::RunInvokes() {
  const double now = time_.time();
  // Calls queued while running wait for a later frame.
  for (std::size_t i = 0, n = invokes_.size(); i < n; ++i) {
    PendingInvoke& pending = invokes_[i];
    if (!pending.call || pending.frame >= time_.frameCount_ || !Time::Reached(now, pending.due))
      continue;
    std::function<void()> call = std::move(pending.call);
    pending.call = nullptr;
    call();
  }
  std::erase_if(invokes_, [](const PendingInvoke& p) { return !p.call; });
}

void World::EndFrame() {
  for (auto& delayed : delayedDestroys_) {
    if (delayed.object && Time::Reached(time_.time(), delayed.due)) {
      Destroy(*delayed.object);
      delayed.object.reset();
    }
  }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });

  ProcessDestroys();

  if (scenes_.requested_) {
    const int index = *scenes_.requested_;
    scenes_.requested_.reset();
    LoadSceneNow(index);
  }
}

// ---- Objects ------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *objects_.back();
  object.sceneOrder_ = nextSceneOrder_++;
  Track(*object.transform_);
  if (parent) {
    object.transform_->parent_ = parent;
    parent->children_.push_back(object.transform_);
    object.transform_->Moved();
  }
  if (batchDepth_ > 0) {
    batch_.push_back(&object);
  } else {
    object.woken_ = true;
    RefreshActivation(object);
  }
  return object;
}

GameObject& World::CloneTree(const GameObject& original, Transform* parent,
                             std::unordered_map<const Object*, Object*>& copies) {
  GameObject& copy = CreateObject(original.name_, parent);
  copies[&original] = &copy;
  copies[original.transform_] = copy.transform_;
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  copy.transform_->localPosition_ = original.transform_->localPosition_;
  copy.transform_->localRotation_ = original.transform_->localRotation_;
  copy.transform_->localScale_ = original.transform_->localScale_;
  copy.transform_->Moved();
  for (const auto& component : original.components_) {
    if (component.get() == original.transform_) continue;
    copies[component.get()] = &copy.Attach(component->Clone());
  }
  for (Transform* child : original.transform_->children_)
    CloneTree(child->gameObject(), copy.transform_, copies);
  return copy;
}

GameObject& World::CopyTree(const GameObject& original, Transform* parent) {
  std::unordered_map<const Object*, Object*> copies;
  GameObject& copy = CloneTree(original, parent, copies);
  // References that pointed inside the original tree now point into the copy; references to
  // anything outside it keep their targets.
  for (const auto& [from, to] : copies) {
    if (auto* component = dynamic_cast<Component*>(to)) RemapReferences(*component, copies);
  }
  copy.name_ += "(Clone)";
  return copy;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
  BeginBatch();
  GameObject& copy = CopyTree(original, parent);
  EndBatch();
  return copy;
}

GameObject& World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  BeginBatch();
  GameObject& copy = CopyTree(original, parent);
  copy.transform_->SetPositionAndRotation(position, rotation);
  EndBatch();
  return copy;
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  if (!InvariantHolds(batchDepth_ > 0, "World::EndBatch without a matching BeginBatch")) return;
  if (--batchDepth_ > 0) return;
  std::vector<GameObject*> woken;
  woken.swap(batch_);
  // The whole batch becomes active in the hierarchy first, so hooks see every object of it; then
  // each object's components wake in creation order.
  std::vector<GameObject*> tops;
  for (GameObject* object : woken) {
    Transform* parent = object->transform_->parent_;
    if (!parent || parent->gameObject().woken_) tops.push_back(object);
  }
  for (GameObject* object : woken) {
    object->woken_ = true;
    for (const auto& component : object->components_)
      component->ReserveStorage();
  }
  for (GameObject* object : tops)
    MarkActiveInHierarchy(*object);
  for (GameObject* object : woken) {
    for (std::size_t i = 0; i < object->components_.size() && object->activeInHierarchy_; ++i) {
      Component& c = *object->components_[i];
      Wake(c);
      if (c.enabled_ && object->activeInHierarchy_) GoLive(c);
    }
  }
}

void World::MarkActiveInHierarchy(GameObject& object) {
  Transform* parent = object.transform_->parent_;
  object.activeInHierarchy_ = object.activeSelf_ && !object.destroyed_ &&
                              (!parent || parent->gameObject().activeInHierarchy_);
  for (Transform* child : object.transform_->children_)
    MarkActiveInHierarchy(child->gameObject());
}

void World::DontDestroyOnLoad(GameObject& object) {
  object.transform().root().gameObject().persistentRoot_ = true;
}

GameObject* World::Find(std::string_view name, bool includeInactive) const {
  for (const auto& object : objects_) {
    if (object->name_ == name && (includeInactive || object->activeInHierarchy_))
      return object.get();
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_) {
    if (object->tag_ == tag && object->activeInHierarchy_) return object.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& object : objects_) {
    if (!object->transform_->parent_) roots.push_back(object.get());
  }
  return roots;
}

// ---- Lifecycle ----------------------------------------------------------------------------

void World::OnAttached(GameObject& object, Component& component) {
  if (&component != object.transform_) {
    updateOrder_.push_back(&component);
    fixedUpdaters_.push_back(&component);
    updaters_.push_back(&component);
    lateUpdaters_.push_back(&component);
  }
  Track(component);
  if (object.activeInHierarchy_) {
    Wake(component);
    if (component.enabled_ && object.activeInHierarchy_) GoLive(component);
  }
}

// Brings an object's activeInHierarchy up to date with its own flag and its parent's, calling
// Awake/OnEnable or OnDisable on its components, then does the same for its children.
void World::RefreshActivation(GameObject& object) {
  Transform* parent = object.transform_->parent_;
  const bool shouldBeActive = object.woken_ && !object.destroyed_ && object.activeSelf_ &&
                              (!parent || parent->gameObject().activeInHierarchy_);
  if (shouldBeActive == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = shouldBeActive;
  // Hooks may add components, change flags or reparent; re-check at every index.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (shouldBeActive) {
      if (!object.activeInHierarchy_) break;
      Wake(c);
      if (c.enabled_ && object.activeInHierarchy_) GoLive(c);
    } else {
      GoDormant(c);
      routines_.StopAllOf(c);
    }
  }
  for (std::size_t i = 0; i < object.transform_->children_.size(); ++i) {
    RefreshActivation(object.transform_->children_[i]->gameObject());
  }
}

void World::Wake(Component& component) {
  if (component.awoken_) return;
  component.awoken_ = true;
  component.Awake();
}

void World::GoLive(Component& component) {
  if (component.live_ || component.destroyed_) return;
  component.live_ = true;
  if (!component.started_) startsPending_ = true;
  if (component.liveSets_) JoinLiveSets(component);
  component.OnEnable();
}

void World::GoDormant(Component& component) {
  if (!component.live_) return;
  component.live_ = false;
  if (component.liveSets_) LeaveLiveSets(component);
  component.OnDisable();
}

void World::Track(Component& component) {
  component.sceneOrder_ = nextSceneOrder_++;
  for (const auto& set : liveSets_) {
    if (set->bit_ >= 0 && set->Accepts(component)) component.liveSets_ |= 1u << set->bit_;
  }
}

LiveSetBase* World::FindLiveSet(const void* key) const {
  for (const auto& set : liveSets_) {
    if (set->type_ == key) return set.get();
  }
  return nullptr;
}

LiveSetBase& World::AddLiveSet(const void* key, std::unique_ptr<LiveSetBase> set) const {
  constexpr std::size_t kFlags = sizeof(Component::liveSets_) * 8;
  set->type_ = key;
  if (InvariantHolds(liveSets_.size() < kFlags, "World::Live: more component types than flags")) {
    set->bit_ = static_cast<int>(liveSets_.size());
    // The components already in the world learn that they belong to it; later ones on Track.
    for (const auto& object : objects_) {
      for (const auto& component : object->components_) {
        if (set->Accepts(*component)) component->liveSets_ |= 1u << set->bit_;
      }
    }
  }
  liveSets_.push_back(std::move(set));
  LiveSetBase& added = *liveSets_.back();
  FillLiveSet(added);
  return added;
}

void World::FillLiveSet(LiveSetBase& set) const {
  set.members_.clear();
  for (const auto& object : objects_) {
    for (const auto& component : object->components_) {
      if (component->live_ && set.Accepts(*component)) set.members_.push_back(component.get());
    }
  }
}

void World::JoinLiveSets(Component& component) {
  for (const auto& set : liveSets_) {
    if (set->bit_ >= 0 && (component.liveSets_ & (1u << set->bit_))) set->Insert(component);
  }
}

void World::LeaveLiveSets(const Component& component) {
  for (const auto& set : liveSets_) {
    if (set->bit_ >= 0 && (component.liveSets_ & (1u << set->bit_))) set->Erase(component);
  }
}

void World::SetComponentEnabled(Component& component, bool enabled) {
  if (component.enabled_ == enabled) return;
  component.enabled_ = enabled;
  GameObject* owner = component.owner_;
  if (!owner || !owner->activeInHierarchy_ || !component.awoken_) return;
  if (enabled) {
    GoLive(component);
  } else {
    GoDormant(component);
  }
}

// ---- Invokes and posted events ------------------------------------------------------------

void World::AddInvoke(Component& owner, std::function<void()> call, float delaySeconds) {
  invokes_.push_back(
      PendingInvoke{&owner, std::move(call), time_.time() + delaySeconds, time_.frameCount_});
}

void World::CancelInvokes(const Component& owner) {
  for (auto& pending : invokes_) {
    if (pending.owner == &owner) pending.call = nullptr;
  }
}

bool World::HasInvokes(const Component& owner) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const PendingInvoke& p) { return p.owner == &owner && p.call; });
}

void World::Post(std::function<void()> event) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(event));
}

void World::SendApplicationFocus(bool focused) {
  for (std::size_t i = 0, n = updateOrder_.size(); i < n; ++i) {
    if (updateOrder_[i]->live_) updateOrder_[i]->OnApplicationFocus(focused);
  }
}

void World::SendApplicationPause(bool paused) {
  for (std::size_t i = 0, n = updateOrder_.size(); i < n; ++i) {
    if (updateOrder_[i]->live_) updateOrder_[i]->OnApplicationPause(paused);
  }
}

// ---- Destruction --------------------------------------------------------------------------

void World::Destroy(GameObject& object, float delaySeconds) {
  if (object.destroyRequested_) return;
  if (delaySeconds > 0.0f) {
    delayedDestroys_.push_back(
        DelayedDestroy{Ref<GameObject>(object), time_.time() + delaySeconds});
    return;
  }
  object.destroyRequested_ = true;
  pendingObjectDestroys_.push_back(&object);
}

void World::Destroy(Component& component) {
  if (component.destroyRequested_) return;
  if (component.owner_ && &component == component.owner_->transform_) {
    Log::Error("A Transform cannot be destroyed on its own; destroy its game object instead");
    return;
  }
  component.destroyRequested_ = true;
  pendingComponentDestroys_.push_back(&component);
}

void World::DestroyUnwoken(GameObject& object) {
  if (object.woken_) {
    Log::Error("DestroyUnwoken: '" + object.name_ + "' has already woken; it goes at frame end");
    Destroy(object);
    return;
  }
  // Nothing of the tree has run a hook, so it can go at once; only the batch still points at it.
  DestroyNow(object);
  std::erase_if(batch_, [](const GameObject* o) { return o->destroyed_; });
  RemoveDestroyed();
}

void World::ProcessDestroys() {
  // OnDestroy may destroy more; keep going until nothing is left.
  // The lists are taken out while they are worked through (a hook that ends up here again finds
  // them empty) and put back, cleared, for the next round.
  while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
    std::vector<GameObject*> objects = std::move(destroyingObjects_);
    objects.clear();
    objects.swap(pendingObjectDestroys_);
    std::vector<Component*> components = std::move(destroyingComponents_);
    components.clear();
    components.swap(pendingComponentDestroys_);
    for (Component* c : components)
      DestroyNow(*c);
    for (GameObject* o : objects)
      DestroyNow(*o);
    objects.clear();
    components.clear();
    destroyingObjects_ = std::move(objects);
    destroyingComponents_ = std::move(components);
  }
  if (anythingDestroyed_) RemoveDestroyed();
}

void World::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  object.destroyRequested_ = true;
  anythingDestroyed_ = true;
  // Going inactive first gives every live component its OnDisable and stops its routines.
  if (object.activeInHierarchy_) RefreshActivation(object);
  for (std::size_t i = 0; i < object.transform_->children_.size(); ++i) {
    DestroyNow(object.transform_->children_[i]->gameObject());
  }
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    routines_.StopAllOf(c);
    CancelInvokes(c);
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
  }
}

void World::DestroyNow(Component& component) {
  if (component.destroyed_) return;
  GoDormant(component);
  routines_.StopAllOf(component);
  CancelInvokes(component);
  component.destroyed_ = true;
  anythingDestroyed_ = true;
  componentDestroyedAlone_ = true;
  if (component.awoken_) component.OnDestroy();
}

void World::RemoveDestroyed() {
  anythingDestroyed_ = false;
  // Removing whole objects (a level going) leaves the components of the others as they were.
  const bool componentsAlone = componentDestroyedAlone_;
  componentDestroyedAlone_ = false;
  const auto gone = [](const Component* c) {
    return c->destroyed_ || (c->owner_ && c->owner_->destroyed_);
  };
  std::erase_if(updateOrder_, gone);
  std::erase_if(fixedUpdaters_, gone);
  std::erase_if(updaters_, gone);
  std::erase_if(lateUpdaters_, gone);
  std::erase_if(invokes_, [](const PendingInvoke& p) { return !p.call; });
  // Detach destroyed objects from surviving parents before anything is freed.
  for (const auto& object : objects_) {
    if (!object->destroyed_) continue;
    if (Transform* parent = object->transform_->parent_; parent && !parent->gameObject().destroyed_)
      std::erase(parent->children_, object->transform_);
  }
  // Whatever is freed below has gone dormant on its way out; a live set must never point at it.
  for (const auto& object : objects_) {
    if (liveSets_.empty()) break;
    if (!object->destroyed_ && !componentsAlone) continue;
    for (const auto& component : object->components_) {
      if (component->live_ && component->liveSets_ && (object->destroyed_ || component->destroyed_))
        LeaveLiveSets(*component);
    }
  }
  for (const auto& object : objects_) {
    if (!componentsAlone) break;
    if (object->destroyed_) continue;
    std::erase_if(object->components_,
                  [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void World::UnloadSceneObjects() {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& object = *objects_[i];
    if (!object.transform_->parent_ && !object.persistentRoot_) DestroyNow(object);
  }
  ProcessDestroys();
}

void World::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= scenes_.buildCount()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " is not in the build list");
    return;
  }
  UnloadSceneObjects();
  const SceneManager::Entry& entry = scenes_.buildList_[static_cast<std::size_t>(buildIndex)];
  scenes_.active_ = SceneInfo{entry.name, buildIndex};
  scenes_.loadError_.clear();
  BeginBatch();
  if (entry.builder) entry.builder(*this);
  EndBatch();
  for (auto& listener : scenes_.sceneLoaded)
    listener(scenes_.active_);
}

}  // namespace engine
