/*
 * Builds the world that the hazard tests drive: cars, boxes and contacts made by hand, with no
 * track. A test creates the rig, which makes a temporary folder, starts the runtime on it and
 * exposes the runtime's world. Both kinds of car go through the same template, which differs by
 * follower type and tag, and the followers are returned switched off. The two provider components
 * register themselves on waking and withdraw when destroyed, so a test chooses whether a provider
 * exists by adding one.
 */
#include "tests/game/race/HazardsRig.h"

#include <string>

#include <stdlib.h>

#include "engine/audio/AudioSource.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/AIPathFollower.h"
#include "game/race/PathFollower.h"

namespace game::testing::hazards {

void TutorialManager::Awake() { Tutorial::Register(*this, *this); }
void TutorialManager::OnDestroy() { Tutorial::Unregister(*this); }

void MediationAdController::Awake() { Ads::Register(*this, *this); }
void MediationAdController::OnDestroy() { Ads::Unregister(*this); }
engine::AudioSource* MediationAdController::PlayerAudio() const { return P_Audio.get(); }

engine::Collision ContactWith(engine::Collider& collider) {
  engine::Collision contact;
  contact.collider = &collider;
  contact.rigidbody = collider.attachedRigidbody();
  // With a rigid body attached, the contact names that body's object, even when the collider sits
  // on a child of it.
  contact.gameObject =
      contact.rigidbody ? &contact.rigidbody->gameObject() : &collider.gameObject();
  return contact;
}

HazardsRig::HazardsRig(std::uint32_t seed)
    : runtime(engine::RuntimeOptions{.seed = seed, .dataDirectory = folder_.path}),
      world(runtime.world()) {}

PlayerCar HazardsRig::AddPlayerCar(engine::Vector3 at) {
  return AddCar<PathFollower>("PlayerCar", "Player", at);
}

AiCar HazardsRig::AddAiCar(engine::Vector3 at) { return AddCar<AIPathFollower>("AiCar", "Ai", at); }

engine::BoxCollider& HazardsRig::AddBox(const char* name, engine::Vector3 at, engine::Vector3 size,
                                        bool trigger, engine::Transform* parent) {
  engine::GameObject& object = world.CreateObject(name, parent);
  object.transform().SetPosition(at);
  engine::BoxCollider& box = object.AddComponent<engine::BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return box;
}

template <class Follower>
Car<Follower> HazardsRig::AddCar(const char* name, const char* tag, engine::Vector3 at) {
  Car<Follower> car;
  world.BeginBatch();
  engine::GameObject& root = world.CreateObject(name);
  root.transform().SetPosition(at);
  engine::GameObject& body = world.CreateObject("Car", &root.transform());
  body.SetTag(tag);
  engine::BoxCollider& box = body.AddComponent<engine::BoxCollider>();
  box.size = kBodySize;
  // Raising the centre by half the height (0.5) puts the box between y = 0 and y = 1.
  box.center = {0.0f, kBodySize.y / 2, 0.0f};
  engine::Rigidbody& rigidbody = body.AddComponent<engine::Rigidbody>();
  rigidbody.isKinematic = true;
  rigidbody.useGravity = false;
  car.root = &root;
  car.body = &body;
  car.box = &box;
  car.rigidbody = &rigidbody;
  car.dropspark = &Effect("DropSpark", body);
  car.nos = &Effect("Nos", body);
  car.follower = &root.AddComponent<Follower>();
  car.follower->dropspark = car.dropspark;
  car.follower->nos = car.nos;
  world.EndBatch();
  car.follower->SetEnabled(false);
  return car;
}

engine::ParticleEffect& HazardsRig::Effect(const char* name, engine::GameObject& parent) {
  engine::ParticleEffect& effect =
      world.CreateObject(name, &parent.transform()).AddComponent<engine::ParticleEffect>();
  effect.playOnAwake = false;
  effect.loop = true;
  return effect;
}

HazardsRig::Folder::Folder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "toboggan-hazards-XXXXXX").string();
  // mkdtemp writes the generated name over the X characters, so it needs the string's own writable
  // buffer.
  path = mkdtemp(pattern.data());
}

HazardsRig::Folder::~Folder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path, ignored);
}

}  // namespace game::testing::hazards
