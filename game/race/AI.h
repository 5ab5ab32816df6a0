#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace engine {
class Random;
}

namespace game {

class AIPathFollower;
class PathFollower;
class Player;

// The brain of one AI car, on its follower root beside the AIPathFollower. It spawns a random car
// model other than the player's, picks a new lane and top speed every few seconds and eases the car
// towards them, keeps the race close by moving cars that fall far behind the player (or get lost in
// the air) up near the player, and after its own finish drifts the car to its finish lane. It runs
// before the follower's frame step, so the follower places the car with what was decided this
// frame.
class AI final : public engine::Component {
  TOBOGGAN_COMPONENT(AI)

 public:
  // The first AI created; later ones do not replace it.
  static inline engine::Ref<AI> instance;

  // Range of the interval between two decisions, seconds (x = minimum, y = maximum).
  engine::Vector2 deviationChangeTimeRange{2.0f, 4.0f};
  float dragControl = 1.0f;
  engine::Ref<AIPathFollower> _movements;
  float _timer = 0.0f;
  float _currentDeviationDuration = 0.0f;
  float _targetDeviation = 0.0f;
  float _targetMaxSpeed = 0.0f;
  float _marginFromEjection = 0.2f;
  float _maxDeviation = 0.0f;
  float initMaxSpeed = 0.0f;
  engine::Ref<Player> player;
  // Car model templates to choose from, and each one's display name and picture (sprite names).
  std::vector<engine::Ref<engine::GameObject>> Aicars;
  std::vector<std::string> aiAnimalsNames;
  std::vector<std::string> aiAnimalsAvatars;
  engine::Ref<engine::GameObject> currentCar;
  engine::Ref<engine::Transform> spawnPoint;
  int CarIndex = 0;
  int AiId = 0;
  float finishDeviation = 0.0f;

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

  // The model an opponent races in: any of `models` but the player's (`playersModel`, the
  // same index among the player's templates), so no opponent looks like the player's car.
  static int OpponentModel(int models, int playersModel, engine::Random& random);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void SpawnSelectedAiPlayer();
  // The race-start handler: starts the model's animator a moment later.
  void RunAiAnim();
  void RunAiDelay();
  void CheckId();

 private:
  // The frame update while both cars race, after the player's finish, and after this car's.
  void Race(const PathFollower& playerCar, float dt);
  void FollowFinishedPlayer(const PathFollower& playerCar, float dt);
  void DriftToFinishLane(float dt);
  // A decision is due once the interval has passed, the race runs and the car may steer.
  bool DecisionDue() const;
  // Moves a car that is off the track `behind` units behind the player's car and lands it there.
  void PutBackOnTrack(const PathFollower& playerCar, int behind);
  void EaseTopSpeedAndCount(float dt);
};

}  // namespace game
