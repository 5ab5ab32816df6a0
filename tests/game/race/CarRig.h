#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <stdlib.h>

#include "engine/app/Runtime.h"
#include "engine/core/Math.h"
#include "engine/core/MeshData.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/path/TrackPath.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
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

// A fresh data directory for one runtime, removed afterwards.
class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "toboggan-car-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The player's car in a running game: a straight track along +z from the origin (200 units long)
// over a flat track surface at height 0 on layer 9, and the car's object tree as a gameplay scene
// lays it out:
//   PlayerCar (PathFollower, Player, DistanceCounter)
//     Car                        the body, first child
//       SpawnPoint               where the car model is spawned
//       SkidMark1, SkidMark2, BackLight1, BackLight2 (trails)
//       Warp, Spark, DropSpark, Nos, Dust (effects; Warp and Nos start switched off)
//     CameraLookAt
// Two car model templates (inactive) carry an animator and a flight attachment
// (model/Extras/Wings); a third has neither.
class CarRig {
 public:
  static constexpr float kTrackLength = 200.0f;
  // One physics step per frame keeps the arithmetic of the tests plain.
  static constexpr float kFrame = 0.02f;

  struct Options {
    int selectedCarIndex = 0;
    bool withCanvas = false;
    bool withPausePanel = true;
    bool withRaceCamera = false;
  };

  CarRig() : CarRig(Options{}) {}
  explicit CarRig(const Options& options)
      : runtime(engine::RuntimeOptions{.dataDirectory = data_.path()}), world(runtime.world()) {
    SavedState::Write(world, SavedState::kSelectedCarIndex, options.selectedCarIndex);
    world.BeginBatch();
    BuildTrack();
    BuildTemplates();
    if (options.withCanvas) BuildCanvas(options.withPausePanel);
    BuildCar();
    if (options.withRaceCamera) BuildRaceCamera();
    world.EndBatch();
  }

  void Frames(int count, float dt = kFrame) { world.RunFrames(count, dt); }
  // Frames of kFrame until `seconds` of real time have passed.
  void RunFor(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  // Lets the car model spawn and the start steps run, then starts the race for the car.
  void StartRace() {
    Frames(4);
    follower->isStart = true;
  }

  void PushPointer(engine::PointerEvent event, float x) {
    runtime.input().Push(event, engine::Vector2{x, 900.0f});
  }

  engine::Transform& root() const { return follower->transform(); }

 private:
  TempDirectory data_;

 public:
  engine::Runtime runtime;
  engine::World& world;

  engine::TrackPath* track = nullptr;
  engine::GameObject* surface = nullptr;
  std::vector<engine::GameObject*> templates;

  engine::GameObject* carRoot = nullptr;
  PathFollower* follower = nullptr;
  Player* player = nullptr;
  DistanceCounter* counter = nullptr;
  engine::Transform* body = nullptr;
  engine::Transform* lookAt = nullptr;
  engine::Transform* spawnPoint = nullptr;
  engine::TrailEffect* skidMark1 = nullptr;
  engine::TrailEffect* skidMark2 = nullptr;
  engine::TrailEffect* backLight1 = nullptr;
  engine::TrailEffect* backLight2 = nullptr;
  engine::ParticleEffect* warp = nullptr;
  engine::ParticleEffect* spark = nullptr;
  engine::ParticleEffect* dropspark = nullptr;
  engine::ParticleEffect* nos = nullptr;
  engine::ParticleEffect* dust = nullptr;

  engine::VirtualCamera* virtualCamera = nullptr;
  GameCanvasControl* canvas = nullptr;
  engine::GameObject* pausePanel = nullptr;
  LevelLoader* loader = nullptr;

 private:
  void BuildTrack() {
    engine::GameObject& path = world.CreateObject("Track");
    track = &path.AddComponent<engine::TrackPath>();
    track->anchors = {{0, 0, 0}, {0, 0, kTrackLength / 2}, {0, 0, kTrackLength}};

    surface = &world.CreateObject("TrackSurface");
    surface->SetLayer(9);
    auto mesh = std::make_shared<engine::MeshData>();
    mesh->vertices = {{-20, 0, -20}, {-20, 0, 220}, {20, 0, 220}, {20, 0, -20}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->normals = {engine::Vector3::up, engine::Vector3::up, engine::Vector3::up,
                     engine::Vector3::up};
    surface->AddComponent<engine::MeshCollider>().SetMesh(mesh);
  }

  void BuildTemplates() {
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& model = world.CreateObject("CarModel" + std::to_string(i));
      if (i < 2) {
        model.AddComponent<engine::Animator>();
        world.CreateObject("Shell", &model.transform());
        engine::GameObject& extras = world.CreateObject("Extras", &model.transform());
        world.CreateObject("Wings", &extras.transform()).SetActive(false);
      }
      model.SetActive(false);
      templates.push_back(&model);
    }
  }

  void BuildCanvas(bool withPausePanel) {
    engine::GameObject& holder = world.CreateObject("GameCanvas");
    canvas = &holder.AddComponent<GameCanvasControl>();
    if (withPausePanel) {
      pausePanel = &world.CreateObject("PausePanel", &holder.transform());
      canvas->PausePanel = engine::Ref<engine::GameObject>(pausePanel);
    }
    engine::GameObject& flow = world.CreateObject("LevelLoader");
    loader = &flow.AddComponent<LevelLoader>();
    loader->TouchStart = true;
  }

  // The race setup with its camera director over one virtual camera.
  void BuildRaceCamera() {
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
  T* Part(const char* name, engine::Transform& parent, bool active = true) {
    return AddPart<T>(world, name, parent, active);
  }

  void BuildCar() {
    carRoot = &world.CreateObject("PlayerCar");
    follower = &carRoot->AddComponent<PathFollower>();
    player = &carRoot->AddComponent<Player>();
    counter = &carRoot->AddComponent<DistanceCounter>();

    body = &world.CreateObject("Car", &carRoot->transform()).transform();
    lookAt = &world.CreateObject("CameraLookAt", &carRoot->transform()).transform();
    spawnPoint = &world.CreateObject("SpawnPoint", body).transform();
    skidMark1 = Part<engine::TrailEffect>("SkidMark1", *body);
    skidMark2 = Part<engine::TrailEffect>("SkidMark2", *body);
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

    player->_movements = engine::Ref<PathFollower>(follower);
    player->spawnPoint = engine::Ref<engine::Transform>(spawnPoint);
    for (engine::GameObject* model : templates)
      player->cars.push_back(engine::Ref<engine::GameObject>(model));
  }
};

}  // namespace game::testing
