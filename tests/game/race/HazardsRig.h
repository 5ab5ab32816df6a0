#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/Haptics.h"
#include "game/race/BumperType.h"
#include "tests/game/PortStandIns.h"

namespace engine {
class AudioSource;
class ParticleEffect;
class Rigidbody;
}  // namespace engine

namespace game {
class AIPathFollower;
class PathFollower;
}  // namespace game

namespace game::testing::hazards {

// Providers of the tutorial and ad ports, as the hazards meet them.
class TutorialManager final : public engine::Component, public testing::TutorialStandIn {
  TOBOGGAN_COMPONENT(TutorialManager)
 public:
  void Awake() override;
  void OnDestroy() override;
};

class MediationAdController final : public engine::Component, public testing::AdStandIn {
  TOBOGGAN_COMPONENT(MediationAdController)
 public:
  engine::Ref<engine::AudioSource> P_Audio;
  void Awake() override;
  void OnDestroy() override;
  engine::AudioSource* PlayerAudio() const override;
};

// What the physics step reports to the other side of a solid contact with `collider`.
engine::Collision ContactWith(engine::Collider& collider);

// One car as a race lays it out: the follower root, and its body `Car` (first child) with the
// car's tag, a solid box and a kinematic rigid body; the sparks and boost flame under the body.
template <class Follower>
struct Car {
  engine::GameObject* root = nullptr;
  Follower* follower = nullptr;
  engine::GameObject* body = nullptr;
  engine::BoxCollider* box = nullptr;
  engine::Rigidbody* rigidbody = nullptr;
  engine::ParticleEffect* dropspark = nullptr;
  engine::ParticleEffect* nos = nullptr;

  // Where a solid contact with this car's body reports it from.
  engine::Collision Contact() const { return ContactWith(*box); }
  void MoveTo(engine::Vector3 position) const { root->transform().SetPosition(position); }
};

using PlayerCar = Car<PathFollower>;
using AiCar = Car<AIPathFollower>;

// A running game with no track: cars, hazards and volumes are placed by each test. Followers are
// switched off (their routines still run), so the fields the hazards read keep the values a test
// sets instead of being recomputed by the cars' frame steps. Every frame is one physics step.
class HazardsRig {
 public:
  static constexpr float kFrame = 0.02f;
  // The car body's box: 1.6 wide, 1 high, 2.4 long, resting on the body's origin.
  static constexpr engine::Vector3 kBodySize{1.6f, 1.0f, 2.4f};

  explicit HazardsRig(std::uint32_t seed = 1);

  void Frames(int count) { world.RunFrames(count, kFrame); }
  // Frames until `seconds` of real time have passed.
  void RunFor(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
  std::vector<engine::HapticPattern> Haptics() { return runtime.haptics().TakeNew(); }
  // The runtime's fresh data folder, also a place for scratch scene files.
  const std::filesystem::path& folder() const { return folder_.path; }

  PlayerCar AddPlayerCar(engine::Vector3 at = {});
  AiCar AddAiCar(engine::Vector3 at = {});

  // A bumper volume on a car body, placed as the gameplay scene places them.
  template <class BumperKind, class Follower>
  BumperKind& AddBumper(const Car<Follower>& car, BumperType type) {
    static constexpr engine::Vector3 kCentres[] = {
        {-1.15f, 0.5f, 0.0f}, {1.15f, 0.5f, 0.0f}, {0.0f, 0.5f, -1.65f}};
    static constexpr engine::Vector3 kSizes[] = {
        {0.5f, 1.0f, 2.4f}, {0.5f, 1.0f, 2.4f}, {1.6f, 1.0f, 0.5f}};
    const int index = static_cast<int>(type);
    engine::GameObject& object = world.CreateObject("Bumper", &car.body->transform());
    BumperKind& bumper = object.AddComponent<BumperKind>();
    bumper.type = type;
    bumper.movementsComponent = car.follower;
    engine::BoxCollider& volume = object.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.center = kCentres[index];
    volume.size = kSizes[index];
    return bumper;
  }

  // A box collider on a new object at `at` (a trigger volume or a solid block).
  engine::BoxCollider& AddBox(const char* name, engine::Vector3 at, engine::Vector3 size,
                              bool trigger, engine::Transform* parent = nullptr);

 private:
  template <class Follower>
  Car<Follower> AddCar(const char* name, const char* tag, engine::Vector3 at);

  engine::ParticleEffect& Effect(const char* name, engine::GameObject& parent);

  // A fresh data directory, removed after the runtime has closed it.
  struct Folder {
    Folder();
    ~Folder();
    std::filesystem::path path;
  };
  Folder folder_;

 public:
  engine::Runtime runtime;
  engine::World& world;
};

}  // namespace game::testing::hazards
