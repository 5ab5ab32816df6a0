#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/fx/Camera.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
struct Environment;
}  // namespace engine

namespace game {

class AIPathFollower;
class PathFollower;
class Player;
class RaceManager;

// What makes one level of the race scene its own beyond its track: the values the level gives
// the rig that every level shares (the player's car, the AI cars, the standings, the sky and the
// ground). It sits on the level's object and hands them over when the level is activated, which
// happens before the shared rig is, so the cars start with this level's values.
class LevelContent final : public engine::Component {
  TOBOGGAN_COMPONENT(LevelContent)

 public:
  // The tutorial level: the player's follower, player control and the standings run in their
  // tutorial mode until the level's jump pad clears it.
  bool isTutorial = false;
  // The player's top speed at the start, and every AI car's.
  float MaxSpeed = 45.0f;
  float aiMaxSpeed = 44.0f;
  // How far apart the track's edges are for the cars' deviation (world units); the slide's half
  // width is the level's track geometry, a little narrower.
  float tobogganWidth = 11.0f;
  engine::Color skyColor{0.55f, 0.8f, 1.0f, 1.0f};
  engine::Color groundColor{0.45f, 0.74f, 0.42f, 1.0f};
  // Where the ground lies for this level: under its whole track, far enough below its lowest
  // point that a car falling off is seen to fall.
  engine::Vector3 groundPosition{0.0f, -330.0f, 1000.0f};

  engine::Ref<PathFollower> playerPathFollower;
  engine::Ref<Player> player;
  engine::Ref<RaceManager> raceManager;
  std::vector<engine::Ref<AIPathFollower>> aIPathFollower;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::MeshRenderer> ground;

  // How much paler than the sky overhead its horizon is (0 the same colour, 1 white).
  static constexpr float kHorizonPaling = 0.35f;

  void Awake() override;
  void OnDestroy() override;
  // Writes this level's values into the shared rig; a missing piece is named and skipped.
  void Apply();

  void Reflect(engine::FieldVisitor& v) override;

 private:
  void PaintSky(engine::Environment& environment);
  bool painted_ = false;  // this level set the sky, and gives the default back when it goes
};

}  // namespace game
