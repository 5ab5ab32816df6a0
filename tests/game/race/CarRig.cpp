/*
 * Builds a live scene around one fully wired player's car on a straight track, with an optional
 * game canvas and race camera, and holds small helpers for temporary directories and vector
 * checks. The constructor creates the parts in order of need within one world batch: the car takes
 * the track and the model templates, and the race camera takes the car's follower. Tests then
 * start the race, push pointer input and step frames, reading the parts through the rig's fields.
 */
#include "tests/game/race/CarRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <stdlib.h>

#include "engine/core/MeshData.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/path/TrackPath.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"
#include "game/race/CameraManagement.h"
#include "game/race/DistanceCounter.h"
#include "game/race/GameManager.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "tests/game/race/RigParts.h"

namespace game::testing {

// mkdtemp replaces the six X characters in place with a unique ending and creates the directory,
// so it needs a writable buffer rather than a literal. Rigs running side by side thus get separate
// directories.
TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "toboggan-car-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

// Uses the overload that reports failure through an error code. An exception leaving a destructor
// would end the whole test program, and a leftover directory is not worth that.
TempDirectory::~TempDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The tolerance applies to each axis, not to the distance: with 0.1, an error of 0.09 on all three
// axes passes although the points are 0.156 apart. The checks are not fatal, so one call can
// report several axes.
void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

CarRig::CarRig(const Options& options)
    : runtime(engine::RuntimeOptions{.dataDirectory = data_.path()}), world(runtime.world()) {
  SavedState::Write(world, SavedState::kSelectedCarIndex, options.selectedCarIndex);
  world.BeginBatch();
  BuildTrack();
  BuildTemplates();
  // The pause panel option counts only together with the canvas, since the panel is a child of the
  // canvas object.
  if (options.withCanvas) BuildCanvas(options.withPausePanel);
  BuildCar();
  if (options.withRaceCamera) BuildRaceCamera();
  world.EndBatch();
}

// Raises the follower's start flag directly, without going through the loader. No frame runs
// afterwards, so the flag first takes effect in the next frame the test runs.
void CarRig::StartRace() {
  Frames(4);
  follower->isStart = true;
}

// Only x varies; the height is fixed at 900, so these events describe sideways movement alone.
void CarRig::PushPointer(engine::PointerEvent event, float x) {
  runtime.input().Push(event, engine::Vector2{x, 900.0f});
}

engine::Transform& CarRig::root() const { return follower->transform(); }

void CarRig::BuildTrack() {
  engine::GameObject& path = world.CreateObject("Track");
  track = &path.AddComponent<engine::TrackPath>();
  track->anchors = {{0, 0, 0}, {0, 0, kTrackLength / 2}, {0, 0, kTrackLength}};

  surface = &world.CreateObject("TrackSurface");
  surface->SetLayer(9);
  auto mesh = std::make_shared<engine::MeshData>();
  // A flat sheet 40 wide and 240 long. Its far edge is a plain number that does not follow
  // kTrackLength, so a longer track needs this changed too.
  mesh->vertices = {{-20, 0, -20}, {-20, 0, 220}, {20, 0, 220}, {20, 0, -20}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  mesh->normals = {engine::Vector3::up, engine::Vector3::up, engine::Vector3::up,
                   engine::Vector3::up};
  surface->AddComponent<engine::MeshCollider>().SetMesh(mesh);
}

void CarRig::BuildTemplates() {
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& model = world.CreateObject("CarModel" + std::to_string(i));
    // The third model stays bare, with no animator and no children, to cover a car model that
    // lacks these parts.
    if (i < 2) {
      model.AddComponent<engine::Animator>();
      world.CreateObject("Shell", &model.transform());
      engine::GameObject& extras = world.CreateObject("Extras", &model.transform());
      // Wings has its own switch set to off, apart from that of the model, so a test can tell the
      // two apart.
      world.CreateObject("Wings", &extras.transform()).SetActive(false);
    }
    model.SetActive(false);
    templates.push_back(&model);
  }
}

void CarRig::BuildCanvas(bool withPausePanel) {
  engine::GameObject& holder = world.CreateObject("GameCanvas");
  canvas = &holder.AddComponent<GameCanvasControl>();
  if (withPausePanel) {
    pausePanel = &world.CreateObject("PausePanel", &holder.transform());
    canvas->PausePanel = engine::Ref<engine::GameObject>(pausePanel);
  }
  engine::GameObject& flow = world.CreateObject("LevelLoader");
  loader = &flow.AddComponent<LevelLoader>();
  // Raised from the start, so a scene with a canvas does not wait for a touch.
  loader->TouchStart = true;
}

// Must run after BuildTrack and BuildCar, because the manager takes the track and the follower
// they create. One virtual camera fills all three camera roles, so whatever the director does to
// any of them shows up on that single object.
void CarRig::BuildRaceCamera() {
  engine::GameObject& camera = world.CreateObject("RaceCamera");
  virtualCamera = &camera.AddComponent<engine::VirtualCamera>();
  CameraManagement& director = camera.AddComponent<CameraManagement>();
  director.virtualCamera = engine::Ref<engine::VirtualCamera>(virtualCamera);
  director.cameraNoise = engine::Ref<engine::VirtualCamera>(virtualCamera);
  director.followRig = engine::Ref<engine::VirtualCamera>(virtualCamera);
  GameManager& manager = world.CreateObject("GameManager").AddComponent<GameManager>();
  manager.path = engine::Ref<engine::TrackPath>(track);
  manager.cameraManagement = engine::Ref<CameraManagement>(director);
  manager.playerPathFollower = engine::Ref<PathFollower>(follower);
}

template <class T>
T* CarRig::Part(const char* name, engine::Transform& parent, bool active) {
  return AddPart<T>(world, name, parent, active);
}

void CarRig::BuildCar() {
  carRoot = &world.CreateObject("PlayerCar");
  follower = &carRoot->AddComponent<PathFollower>();
  player = &carRoot->AddComponent<Player>();
  counter = &carRoot->AddComponent<DistanceCounter>();

  body = &world.CreateObject("Car", &carRoot->transform()).transform();
  // A child of the root, not of the body, so moving or tilting the body within the car leaves the
  // look-at point where it is.
  lookAt = &world.CreateObject("CameraLookAt", &carRoot->transform()).transform();
  spawnPoint = &world.CreateObject("SpawnPoint", body).transform();
  skidMark1 = Part<engine::TrailEffect>("SkidMark1", *body);
  skidMark2 = Part<engine::TrailEffect>("SkidMark2", *body);
  // The marks mirror each other, 0.4 to either side and 0.6 behind the body's origin, so a test
  // can tell left from right.
  skidMark1->transform().SetLocalPosition({-0.4f, 0.0f, -0.6f});
  skidMark2->transform().SetLocalPosition({0.4f, 0.0f, -0.6f});
  backLight1 = Part<engine::TrailEffect>("BackLight1", *body);
  backLight2 = Part<engine::TrailEffect>("BackLight2", *body);
  warp = Part<engine::ParticleEffect>("Warp", *body, false);
  spark = Part<engine::ParticleEffect>("Spark", *body);
  dropspark = Part<engine::ParticleEffect>("DropSpark", *body);
  nos = Part<engine::ParticleEffect>("Nos", *body, false);
  dust = Part<engine::ParticleEffect>("Dust", *body);

  follower->trackPath = engine::Ref<engine::TrackPath>(track);
  follower->CameraLookAt = engine::Ref<engine::Transform>(lookAt);
  follower->playerControl = engine::Ref<Player>(player);
  follower->skidMark1 = engine::Ref<engine::TrailEffect>(skidMark1);
  follower->skidMark2 = engine::Ref<engine::TrailEffect>(skidMark2);
  follower->backLight1 = engine::Ref<engine::TrailEffect>(backLight1);
  follower->backLight2 = engine::Ref<engine::TrailEffect>(backLight2);
  follower->warpEffect = engine::Ref<engine::ParticleEffect>(warp);
  follower->spark = engine::Ref<engine::ParticleEffect>(spark);
  follower->dropspark = engine::Ref<engine::ParticleEffect>(dropspark);
  follower->nos = engine::Ref<engine::ParticleEffect>(nos);
  follower->dust = engine::Ref<engine::ParticleEffect>(dust);

  // Follower and player refer to each other, so both components must exist before either link is
  // made.
  player->_movements = engine::Ref<PathFollower>(follower);
  player->spawnPoint = engine::Ref<engine::Transform>(spawnPoint);
  // Keeps the order of the templates, so an index into cars names the same model as in the rig's
  // own list.
  for (engine::GameObject* model : templates)
    player->cars.push_back(engine::Ref<engine::GameObject>(model));
}

}  // namespace game::testing
