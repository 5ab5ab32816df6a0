#pragma once

#include <vector>

#include "engine/app/Runtime.h"
#include "engine/scene/World.h"
#include "tests/game/race/CarRig.h"

namespace game {
class AI;
class AIPathFollower;
}  // namespace game

namespace game::testing {

// One AI car in a running game: a straight track along +z from the origin (kTrackLength long)
// over a flat track surface at height 0 on layer 9, the level flow's loader (its race-start flag
// down), a player's car for the AI to measure itself against, and the AI car as a gameplay scene
// lays it out:
//   AiCar (AIPathFollower, AI, DistanceCounter)
//     Car                        the body, first child
//       SpawnPoint               where the AI car model is spawned
//       BackLight1, BackLight2 (trails)
//       Spark, DropSpark, Nos, Dust, Fire (effects; Nos and Fire start switched off)
// The player's car (PathFollower, Player, DistanceCounter) is switched off: tests put its arc
// length and finish flag where they need them.
// Two AI car model templates (inactive): model 0 with an animator and identity 7, model 1 with
// identity 3 and no animator.
class AiCarRig {
 public:
  static constexpr float kTrackLength = 600.0f;
  // One physics step per frame keeps the arithmetic of the tests plain.
  static constexpr float kFrame = 0.02f;
  static constexpr float kStartDistance = 10.0f;

  struct Options {
    // The brain off leaves the follower's own motion alone; the follower off leaves the
    // brain's decisions alone.
    bool brain = true;
    bool follower = true;
    bool templates = true;
    // The player's stored car model.
    int selectedCarIndex = 0;
  };

  AiCarRig() : AiCarRig(Options{}) {}
  explicit AiCarRig(const Options& options);

  void Frames(int count, float dt = kFrame) { world.RunFrames(count, dt); }
  // Frames of kFrame until `seconds` of real time have passed.
  void RunFor(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  // Lets the model spawn and the start steps run, then raises the race-start flag for one frame.
  void StartRace();

  engine::Transform& root() const;

 private:
  TempDirectory data_;

 public:
  engine::Runtime runtime;
  engine::World& world;

  engine::TrackPath* track = nullptr;
  LevelLoader* loader = nullptr;
  std::vector<engine::GameObject*> templates;

  PathFollower* playerCar = nullptr;
  Player* player = nullptr;

  engine::GameObject* carRoot = nullptr;
  AIPathFollower* follower = nullptr;
  AI* ai = nullptr;
  DistanceCounter* counter = nullptr;
  engine::Transform* body = nullptr;
  engine::Transform* spawnPoint = nullptr;
  engine::TrailEffect* backLight1 = nullptr;
  engine::TrailEffect* backLight2 = nullptr;
  engine::ParticleEffect* spark = nullptr;
  engine::ParticleEffect* dropspark = nullptr;
  engine::ParticleEffect* nos = nullptr;
  engine::ParticleEffect* dust = nullptr;
  engine::ParticleEffect* fire = nullptr;

 private:
  void BuildTrack();
  void BuildPlayerCar();
  void BuildTemplates();
  template <class T>
  T* Part(const char* name, engine::Transform& parent, bool active = true);
  void BuildAiCar();
};

}  // namespace game::testing
