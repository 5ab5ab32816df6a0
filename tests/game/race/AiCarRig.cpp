/*
 * Builds a small live scene for tests to step frame by frame: one AI car on a straight track, a
 * switched-off player's car and a race loader. The constructor does the whole assembly inside one
 * world batch, and each build step leaves raw pointers in the rig's fields for later steps to wire
 * together. That is why the track, the player and the model templates have to be built before the
 * AI car.
 */
#include "tests/game/race/AiCarRig.h"

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/MeshData.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/path/TrackPath.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/GameObject.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"
#include "game/race/AI.h"
#include "game/race/AIPathFollower.h"
#include "game/race/Ai_ID.h"
#include "game/race/DistanceCounter.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "tests/game/race/RigParts.h"

namespace game::testing {

AiCarRig::AiCarRig(const Options& options)
    : runtime(engine::RuntimeOptions{.dataDirectory = data_.path()}), world(runtime.world()) {
  // Stored before any object exists, so a component that reads the index while it is being created
  // already finds it.
  SavedState::Write(world, SavedState::kSelectedCarIndex, options.selectedCarIndex);
  world.BeginBatch();
  BuildTrack();
  loader = &world.CreateObject("LevelLoader").AddComponent<LevelLoader>();
  BuildPlayerCar();
  // Without templates the list stays empty, and BuildAiCar then adds nothing to the brain's
  // Aicars.
  if (options.templates) BuildTemplates();
  BuildAiCar();
  ai->SetEnabled(options.brain);
  follower->SetEnabled(options.follower);
  world.EndBatch();
}

// Six frames of 0.02 s give 0.12 s of start-up before the flag goes up; a seventh then runs with
// it raised.
void AiCarRig::StartRace() {
  Frames(6);
  loader->TouchStart = true;
  Frames(1);
}

engine::Transform& AiCarRig::root() const { return follower->transform(); }

void AiCarRig::BuildTrack() {
  engine::GameObject& path = world.CreateObject("Track");
  track = &path.AddComponent<engine::TrackPath>();
  track->anchors = {{0, 0, 0}, {0, 0, kTrackLength / 2}, {0, 0, kTrackLength}};

  engine::GameObject& surface = world.CreateObject("TrackSurface");
  surface.SetLayer(9);
  auto mesh = std::make_shared<engine::MeshData>();
  // The surface runs 20 past both ends of the track, from z = -20 to z = 620, so a car at either
  // end still has ground around it.
  const float far = kTrackLength + 20.0f;
  mesh->vertices = {{-60, 0, -20}, {-60, 0, far}, {60, 0, far}, {60, 0, -20}};
  // Two triangles share the diagonal from corner 0 to corner 2. Their winding gives an upward
  // cross product (640 along z by 120 along x), in agreement with the normals below.
  mesh->indices = {0, 1, 2, 0, 2, 3};
  mesh->normals = {engine::Vector3::up, engine::Vector3::up, engine::Vector3::up,
                   engine::Vector3::up};
  surface.AddComponent<engine::MeshCollider>().SetMesh(mesh);
}

void AiCarRig::BuildPlayerCar() {
  engine::GameObject& car = world.CreateObject("PlayerCar");
  playerCar = &car.AddComponent<PathFollower>();
  player = &car.AddComponent<Player>();
  car.AddComponent<DistanceCounter>();
  world.CreateObject("Car", &car.transform());
  player->_movements = engine::Ref<PathFollower>(playerCar);
  playerCar->SetEnabled(false);
  player->SetEnabled(false);
}

void AiCarRig::BuildTemplates() {
  // Neither identity equals the model's place in the list (0 or 1), so a test can tell an identity
  // from an index.
  const int identities[] = {7, 3};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& model = world.CreateObject("AiModel" + std::to_string(i));
    model.AddComponent<Ai_ID>().AiId = identities[i];
    if (i == 0) model.AddComponent<engine::Animator>();
    world.CreateObject("Shell", &model.transform());
    model.SetActive(false);
    templates.push_back(&model);
  }
}

template <class T>
T* AiCarRig::Part(const char* name, engine::Transform& parent, bool active) {
  return AddPart<T>(world, name, parent, active);
}

void AiCarRig::BuildAiCar() {
  carRoot = &world.CreateObject("AiCar");
  follower = &carRoot->AddComponent<AIPathFollower>();
  ai = &carRoot->AddComponent<AI>();
  counter = &carRoot->AddComponent<DistanceCounter>();

  body = &world.CreateObject("Car", &carRoot->transform()).transform();
  spawnPoint = &world.CreateObject("SpawnPoint", body).transform();
  // The offset is not zero, so the spawn point and the body's origin are different places.
  spawnPoint->SetLocalPosition({0.0f, 0.2f, 0.1f});
  backLight1 = Part<engine::TrailEffect>("BackLight1", *body);
  backLight2 = Part<engine::TrailEffect>("BackLight2", *body);
  spark = Part<engine::ParticleEffect>("Spark", *body);
  dropspark = Part<engine::ParticleEffect>("DropSpark", *body);
  nos = Part<engine::ParticleEffect>("Nos", *body, false);
  dust = Part<engine::ParticleEffect>("Dust", *body);
  fire = Part<engine::ParticleEffect>("Fire", *body, false);

  follower->trackPath = engine::Ref<engine::TrackPath>(track);
  follower->startDistance = kStartDistance;
  follower->backLight1 = engine::Ref<engine::TrailEffect>(backLight1);
  follower->backLight2 = engine::Ref<engine::TrailEffect>(backLight2);
  follower->spark = engine::Ref<engine::ParticleEffect>(spark);
  follower->dropspark = engine::Ref<engine::ParticleEffect>(dropspark);
  follower->nos = engine::Ref<engine::ParticleEffect>(nos);
  follower->dust = engine::Ref<engine::ParticleEffect>(dust);
  follower->fire = engine::Ref<engine::ParticleEffect>(fire);

  ai->deviationChangeTimeRange = {2.0f, 4.0f};
  ai->dragControl = 1.0f;
  ai->_marginFromEjection = 0.2f;
  ai->player = engine::Ref<Player>(player);
  ai->spawnPoint = engine::Ref<engine::Transform>(spawnPoint);
  // Keeps the order of the templates: Aicars[0] has identity 7, Aicars[1] has identity 3.
  for (engine::GameObject* model : templates)
    ai->Aicars.push_back(engine::Ref<engine::GameObject>(model));
}

}  // namespace game::testing
