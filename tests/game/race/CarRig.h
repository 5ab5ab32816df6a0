#pragma once

#include <filesystem>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace engine {
class GameObject;
class ParticleEffect;
class TrackPath;
class TrailEffect;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {
class DistanceCounter;
class GameCanvasControl;
class LevelLoader;
class PathFollower;
class Player;
}  // namespace game

namespace game::testing {

// A fresh data directory for one runtime, removed afterwards.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance);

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
  explicit CarRig(const Options& options);

  void Frames(int count, float dt = kFrame) { world.RunFrames(count, dt); }
  // Frames of kFrame until `seconds` of real time have passed.
  void RunFor(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  // Lets the car model spawn and the start steps run, then starts the race for the car.
  void StartRace();

  void PushPointer(engine::PointerEvent event, float x);

  engine::Transform& root() const;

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
  void BuildTrack();
  void BuildTemplates();
  void BuildCanvas(bool withPausePanel);
  // The race setup with its camera director over one virtual camera.
  void BuildRaceCamera();
  template <class T>
  T* Part(const char* name, engine::Transform& parent, bool active = true);
  void BuildCar();
};

}  // namespace game::testing
