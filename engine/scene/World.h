#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeKey.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LiveSet.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// An engine module that takes part in the frame (input, physics, tweens, animators, drawing). The
// World calls each registered system at its place in the frame order, in registration order.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void PollEvents(World&) {}    // input and application events
  virtual void PhysicsStep(World&) {}   // inside each fixed step, after FixedUpdate
  virtual void UpdateTweens(World&) {}  // tweens, sequences and delayed calls
  virtual void UpdateAnimators(World&) {}
  virtual void Present(World&) {}  // cameras, UI layout, drawing
};

// The running game: the clock, every object of every loaded scene, the routines and delayed
// calls, the build list, and the frame loop that drives them.
class World {
 public:
  explicit World(std::uint32_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  // The seed the world's random source started from (the run's --seed).
  std::uint32_t seed() const { return seed_; }
  SceneManager& scenes() { return scenes_; }
  RoutineScheduler& routines() { return routines_; }

  // Advances one frame of `realDeltaSeconds` of real time.
  void Step(float realDeltaSeconds);
  // Headless driving: `count` frames of `dt` seconds each, real time advancing by the same.
  void RunFrames(int count, float dt);

  void AddSystem(FrameSystem& system);
  void RemoveSystem(FrameSystem& system);
  // The registered system of type T (physics, tweens, input…), or null.
  template <class T>
  T* GetSystem() const {
    // Game code asks for the same few systems every frame: each answer is remembered by type.
    for (const SystemEntry& e : systemsByType_) {
      if (e.key == TypeKeyOf<T>()) return static_cast<T*>(e.system);
    }
    for (FrameSystem* system : systems_) {
      if (auto* typed = dynamic_cast<T*>(system)) {
        systemsByType_.push_back(SystemEntry{TypeKeyOf<T>(), system});
        return typed;
      }
    }
    return nullptr;
  }

  // Services the program provides to game code (stored settings, platform services…), found by
  // type. The world does not own them; they must outlive it or be withdrawn.
  template <class T>
  void Provide(T& service) {
    Withdraw<T>();
    services_.push_back(ServiceEntry{TypeKeyOf<T>(), &service});
  }
  template <class T>
  void Withdraw() {
    std::erase_if(services_, [](const ServiceEntry& e) { return e.key == TypeKeyOf<T>(); });
  }
  template <class T>
  T* Service() const {
    for (const ServiceEntry& e : services_) {
      if (e.key == TypeKeyOf<T>()) return static_cast<T*>(e.service);
    }
    return nullptr;
  }

  // Objects.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Copies a whole object tree. The copy's root is named "<name>(Clone)" and placed under
  // `parent` with the original's local placement.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  // Destroys an object (with its children) or a component at the end of the frame, or after
  // `delaySeconds` of game time.
  void Destroy(GameObject& object, float delaySeconds = 0.0f);
  void Destroy(Component& component);
  // Destroys at once, with no hook running, an object tree made inside the current batch that has
  // not woken yet: how a scene file that failed half-way is undone. An object that has already
  // woken is destroyed at the end of the frame instead, as by Destroy.
  void DestroyUnwoken(GameObject& object);
  // Keeps the object's whole tree alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Creating many objects at once (a scene, a copied tree): objects made inside a batch wake up
  // together when the outermost batch ends, so their Awake can see each other.
  void BeginBatch();
  void EndBatch();

  // Lookups, in creation order. Inactive objects are skipped unless asked for.
  GameObject* Find(std::string_view name, bool includeInactive = false) const;
  GameObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& object : objects_) {
      if (!includeInactive && !object->activeInHierarchy()) continue;
      if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (const auto& object : objects_) {
      if (includeInactive || object->activeInHierarchy()) object->GetComponents(out);
    }
  }
  // The live components of type T in scene order, kept up to date from the first call on: what
  // the drawing walks every frame instead of scanning the scene.
  template <class T>
  const LiveSet<T>& Live() const {
    const void* key = &LiveSetKey<T>::id;
    LiveSetBase* set = FindLiveSet(key);
    if (!set) set = &AddLiveSet(key, std::make_unique<LiveSet<T>>());
    if (set->bit_ < 0) FillLiveSet(*set);
    return static_cast<const LiveSet<T>&>(*set);
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> RootObjects() const;

  // Loads a build-list scene now, replacing the current one (for start-up and tools; game code
  // asks the SceneManager, which loads at the end of the frame). A scene that did not build says
  // why in scenes().loadError().
  void LoadSceneNow(int buildIndex);

  // Queues a call for the event phase of the next frame. Safe to call from any thread: this is
  // how simulated platform services hand their events to the game.
  void Post(std::function<void()> event);
  // Asks the program to end the run (a quit button); the window closes after the frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Tells every live component that the application gained or lost focus, or paused.
  void SendApplicationFocus(bool focused);
  void SendApplicationPause(bool paused);

  // Called by components.
  void AddInvoke(Component& owner, std::function<void()> call, float delaySeconds);
  void CancelInvokes(const Component& owner);
  bool HasInvokes(const Component& owner) const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct PendingInvoke {
    Component* owner;
    std::function<void()> call;
    double due;
    std::int64_t frame;
  };
  struct ServiceEntry {
    const void* key;
    void* service;
  };
  struct SystemEntry {
    const void* key;
    FrameSystem* system;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };

  // Frame phases.
  void DeliverEvents();
  void AdvanceClock(float realDeltaSeconds);
  void RunStarts();
  void RunFixedSteps();
  void RunPhase(std::vector<Component*>& phase, void (Component::*hook)(), std::uint8_t inherited);
  void RunInvokes();
  void EndFrame();

  // Lifecycle.
  void OnAttached(GameObject& object, Component& component);
  void RefreshActivation(GameObject& object);
  void MarkActiveInHierarchy(GameObject& object);
  void Wake(Component& component);
  void GoLive(Component& component);
  void GoDormant(Component& component);
  void SetComponentEnabled(Component& component, bool enabled);
  // Gives a new component its place in the scene order and the flags of the live sets it joins.
  void Track(Component& component);
  LiveSetBase* FindLiveSet(const void* key) const;
  LiveSetBase& AddLiveSet(const void* key, std::unique_ptr<LiveSetBase> set) const;
  // Puts every live component of the set's type into it, in scene order.
  void FillLiveSet(LiveSetBase& set) const;
  void JoinLiveSets(Component& component);
  void LeaveLiveSets(const Component& component);
  GameObject& CloneTree(const GameObject& original, Transform* parent,
                        std::unordered_map<const Object*, Object*>& copies);
  GameObject& CopyTree(const GameObject& original, Transform* parent);

  // Destruction.
  void ProcessDestroys();
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  void RemoveDestroyed();
  void UnloadSceneObjects();

  Time time_;
  std::uint32_t seed_;
  Random random_;
  RoutineScheduler routines_;
  SceneManager scenes_;
  std::vector<FrameSystem*> systems_;
  std::vector<ServiceEntry> services_;
  mutable std::vector<SystemEntry> systemsByType_;
  bool quitRequested_ = false;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::uint64_t nextSceneOrder_ = 1;
  // Looked up by const code (the drawing), so made on its first request.
  mutable std::vector<std::unique_ptr<LiveSetBase>> liveSets_;
  // Components that take part in the per-frame phases, in creation order.
  std::vector<Component*> updateOrder_;
  // The components each per-frame phase calls, in update order (see RunPhase).
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  bool startsPending_ = false;
  std::vector<PendingInvoke> invokes_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<GameObject*> pendingObjectDestroys_;
  std::vector<Component*> pendingComponentDestroys_;
  // The lists being destroyed; they trade places with the pending ones, so neither gives up its
  // storage and a frame that destroys something allocates nothing.
  std::vector<GameObject*> destroyingObjects_;
  std::vector<Component*> destroyingComponents_;
  bool anythingDestroyed_ = false;
  // Set when a component is destroyed while its object stays: only then can a surviving object
  // hold destroyed components, which its whole component list is searched for.
  bool componentDestroyedAlone_ = false;

  int batchDepth_ = 0;
  std::vector<GameObject*> batch_;

  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> delivering_;
};

}  // namespace engine
