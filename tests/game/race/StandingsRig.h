#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "tests/game/race/RaceRuntime.h"

namespace engine {
class BoxCollider;
class GameObject;
class Image;
class ParticleEffect;
class Text;
class TrackPath;
class Transform;
class VirtualCamera;
class WorldText;
}  // namespace engine

namespace game {
class AI;
class AIPathFollower;
class CameraManagement;
class DistanceCounter;
class Finish;
class GameCanvasControl;
class GameManager;
class GameOverPanelControl;
class LevelLoader;
class PathFollower;
class Player;
class RaceManager;
class UiManager;
}  // namespace game

namespace game::testing::standings {

// The end of a race, built in code as a gameplay scene lays it out, with the cars standing still
// until a test moves them:
//   Track        a straight path along +z from the origin, kTrackLength long
//   Finish       the finish trigger across the track at z = kFinishZ, its particle below it, and
//                six parking spots past it (spot k at arc length kFinishZ + 5 k, alternating x)
//   Standings    RaceManager over the six cars' counters (player first)
//   Race         GameManager handing the track to every follower, with the camera director
//   GameCanvas   GameCanvasControl with the game-over panel (and its level-state banner)
//   HUD          UiManager: rank text, progress bar, six leaderboard rows, the victory picture
//   Car0..Car5   Car0 is the player (PathFollower + Player), the others AI (AIPathFollower + AI),
//                each with its DistanceCounter and label. Their body (the root's first child)
//                carries the tag, a solid box and a kinematic rigid body, as car bodies do.
// The followers and the brains are switched off, so a car is where the test puts it: the finish
// line meets them only through the physics step, by their bodies entering its trigger.
class StandingsRig {
 public:
  static constexpr int kCars = 6;
  static constexpr int kPlayer = 0;
  static constexpr float kTrackLength = 300.0f;
  static constexpr float kFinishZ = 200.0f;
  static constexpr float kSpotStep = 5.0f;
  // One physics step per frame.
  static constexpr float kStep = 0.02f;
  static constexpr const char* kRowSprite = "RowBg";
  static constexpr const char* kGreenSprite = "GreenRow";
  static constexpr const char* kPlayerName = "Pip";

  struct Car {
    engine::GameObject* root = nullptr;
    engine::Transform* body = nullptr;
    engine::BoxCollider* box = nullptr;
    DistanceCounter* counter = nullptr;
    engine::WorldText* label = nullptr;
    PathFollower* player = nullptr;
    Player* control = nullptr;
    engine::GameObject* warp = nullptr;
    AIPathFollower* ai = nullptr;
    AI* brain = nullptr;

    float finishDistanceTravelled() const;
    float finishDeviation() const;
    float speed() const;
    float maxSpeed() const;
    bool isfinish() const;
  };

  struct Options {
    // Opponent names of the HUD; the default holds eight.
    std::vector<std::string> names = {"Ash", "Bo", "Cy", "Dee", "Eli", "Fay", "Gus", "Hal"};
  };

  StandingsRig() : StandingsRig(Options{}) {}
  explicit StandingsRig(const Options& options);

  Car& car(int index) { return cars[static_cast<std::size_t>(index)]; }
  Car& player() { return car(kPlayer); }

  void Steps(int count) { world.RunFrames(count, kStep); }
  // Frames of kStep until `seconds` more have passed.
  void RunFor(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

  // Puts the car's body into the finish trigger and runs the physics step that notices it, then
  // drives it on past the line.
  void Cross(int index);
  void MoveTo(int index, float z);

  // The arc length of finish spot `place` (1..6) on the straight track.
  static float SpotDistance(int place) { return kFinishZ + kSpotStep * static_cast<float>(place); }

  // Declared first: the runtime outlives every reference below.
  testing::RaceRuntime race;
  engine::World& world;

  engine::TrackPath* track = nullptr;
  Finish* finish = nullptr;
  engine::ParticleEffect* finishParticle = nullptr;
  RaceManager* standings = nullptr;
  GameManager* setup = nullptr;
  CameraManagement* director = nullptr;
  engine::VirtualCamera* camera = nullptr;
  LevelLoader* loader = nullptr;
  GameCanvasControl* canvas = nullptr;
  GameOverPanelControl* panel = nullptr;
  engine::GameObject* levelStateBanner = nullptr;
  UiManager* hud = nullptr;
  engine::Text* playerName = nullptr;
  engine::Text* playerPos = nullptr;
  engine::Image* fillBar = nullptr;
  std::array<engine::Image*, kCars> rows{};
  std::array<engine::Text*, kCars> rowTimes{};
  std::array<engine::Text*, kCars> rowNames{};
  engine::GameObject* victory = nullptr;
  std::array<Car, kCars> cars;

  // Where each leaderboard row starts (local position), from the scene.
  static engine::Vector3 RowStart(int row) {
    return {700.0f + 50.0f * static_cast<float>(row), -120.0f * static_cast<float>(row), 0.0f};
  }

 private:
  void BuildLevelFlow();
  void BuildTrack();
  void BuildFinish();
  Car BuildCar(int index);
  void BuildStandings();
  void BuildRaceSetup();
  void BuildCanvas();
  void BuildHud(const std::vector<std::string>& names);
};

}  // namespace game::testing::standings
