#include "game/race/AI.h"

#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/fx/Animator.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/SavedState.h"
#include "game/race/AIPathFollower.h"
#include "game/race/Ai_ID.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "game/race/TrackMotion.h"

namespace game {

namespace {

constexpr float kSpawnDelay = 0.1f;
constexpr float kAnimatorDelay = 0.3f;

// Rubber-banding against the player's car, in arc-length units along the track. A car further
// behind than the catch-up gap is moved up to [20, 30) units behind the player with extra top
// speed; one further ahead than the ahead gap is held back; one in the air further off than the
// lost gap (either way) is put back on the track like a car far behind.
constexpr float kCatchUpGap = 30.0f;
constexpr int kCatchUpBehindMin = 20;
constexpr int kCatchUpBehindMax = 30;
constexpr float kCatchUpBoost = 10.0f;
constexpr float kAheadGap = 15.0f;
constexpr float kAheadPenalty = 3.0f;
constexpr float kLostInAirGap = 80.0f;
// Once the player has finished, unfinished cars are kept [130, 140) units behind the player.
constexpr int kAfterPlayerFinishMin = 130;
constexpr int kAfterPlayerFinishMax = 140;
// Each decision draws a top speed within this of the base one.
constexpr float kSpeedJitter = 1.0f;
// The top speed eases this many times faster than the lane (dragControl).
constexpr float kTopSpeedEasing = 4.0f;
// A finished car drifts to its finish lane at this rate (per second).
constexpr float kFinishLaneEasing = 2.25f;

}  // namespace

void AI::Reflect(engine::FieldVisitor& v) {
  v.Field("deviationChangeTimeRange", deviationChangeTimeRange);
  v.Field("dragControl", dragControl);
  v.Field("_movements", _movements);
  v.Field("_timer", _timer);
  v.Field("_currentDeviationDuration", _currentDeviationDuration);
  v.Field("_targetDeviation", _targetDeviation);
  v.Field("_targetMaxSpeed", _targetMaxSpeed);
  v.Field("_marginFromEjection", _marginFromEjection);
  v.Field("_maxDeviation", _maxDeviation);
  v.Field("initMaxSpeed", initMaxSpeed);
  v.Field("player", player);
  v.Field("Aicars", Aicars);
  v.Field("aiAnimalsNames", aiAnimalsNames);
  v.Field("aiAnimalsAvatars", aiAnimalsAvatars);
  v.Field("currentCar", currentCar);
  v.Field("spawnPoint", spawnPoint);
  v.Field("CarIndex", CarIndex);
  v.Field("AiId", AiId);
  v.Field("finishDeviation", finishDeviation);
}

const engine::MethodTable* AI::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("SpawnSelectedAiPlayer", &AI::SpawnSelectedAiPlayer)
          .Add("RunAiAnim", &AI::RunAiAnim)
          .Add("RunAiDelay", &AI::RunAiDelay)
          .Add("CheckId", &AI::CheckId);
  return &table;
}

// ---------------------------------------------------------------------------------------------
// Creation and the car model

void AI::Awake() {
  if (!instance) instance = engine::Ref<AI>(this);
  // Picked at creation, so the match-making screen can show this opponent from its start step.
  CarIndex = OpponentModel(static_cast<int>(Aicars.size()),
                           SavedState::Read(world(), SavedState::kSelectedCarIndex), random());
  Invoke("SpawnSelectedAiPlayer", kSpawnDelay);
}

int AI::OpponentModel(int models, int playersModel, engine::Random& random) {
  // Leaving the player's model out needs another one to choose.
  if (playersModel < 0 || playersModel >= models || models < 2) return random.Range(0, models);
  const int pick = random.Range(0, models - 1);
  return pick >= playersModel ? pick + 1 : pick;
}

void AI::OnEnable() {
  _movements = engine::Ref<AIPathFollower>(gameObject().GetComponent<AIPathFollower>());
  GameCanvasControl::OnTouchEvent.Add(*this, [this] { RunAiAnim(); });
}

void AI::OnDisable() { GameCanvasControl::OnTouchEvent.Remove(*this); }

void AI::SpawnSelectedAiPlayer() {
  if (CarIndex < 0 || static_cast<std::size_t>(CarIndex) >= Aicars.size()) {
    engine::Log::Error("Invalid Aicar index.");
    return;
  }
  engine::GameObject* model = Aicars[static_cast<std::size_t>(CarIndex)].get();
  if (!model) {
    engine::Log::Error("AI: the car template at index {} is missing", CarIndex);
    return;
  }
  const engine::Vector3 at = spawnPoint ? spawnPoint->position() : transform().position();
  engine::GameObject& car = world().Instantiate(*model, at, engine::Quaternion::identity());
  currentCar = engine::Ref<engine::GameObject>(car);
  if (spawnPoint) car.transform().SetParent(spawnPoint.get(), true);
  car.SetActive(true);
  // The model stands still until the race starts (RunAiDelay).
  if (engine::Animator* animator = Player::CarAnimator(&car)) animator->SetEnabled(false);
}

void AI::RunAiAnim() { Invoke("RunAiDelay", kAnimatorDelay); }

void AI::RunAiDelay() {
  if (const Ai_ID* identity = currentCar ? currentCar->GetComponent<Ai_ID>() : nullptr) {
    AiId = identity->AiId;
  } else {
    engine::Log::Error("AI: the spawned car has no Ai_ID");
  }
  engine::Log::Error("Id is...{}", AiId);
  engine::Animator* animator = Player::CarAnimator(currentCar.get());
  if (!animator) {
    engine::Log::Error("Animator not found on selected car.");
    return;
  }
  animator->SetEnabled(true);
  animator->SetInteger("CharacterIndex", AiId);
}

void AI::CheckId() {
  if (const Ai_ID* identity = Ai_ID::instance.get()) {
    AiId = identity->AiId;
  } else {
    engine::Log::Error("AI: there is no Ai_ID in the race");
  }
}

// ---------------------------------------------------------------------------------------------
// Start and the frame update

void AI::Start() {
  if (!_movements) {
    engine::Log::Error("AI: no AIPathFollower on the car");
    return;
  }
  if (!player || !player->_movements) engine::Log::Error("AI: the player's car is not set");
  initMaxSpeed = _movements->MaxSpeed;
  _maxDeviation = _movements->ejectionThresold - _marginFromEjection;
  _targetDeviation = _movements->deviation;
}

void AI::Update() {
  AIPathFollower* m = _movements.get();
  const PathFollower* p = player ? player->_movements.get() : nullptr;
  if (!m || !p) return;
  const float dt = time().deltaTime();
  if (!m->isfinish && !p->isfinish) {
    Race(*p, dt);
  } else if (p->isfinish && !m->isfinish) {
    FollowFinishedPlayer(*p, dt);
  }
  if (m->isfinish) DriftToFinishLane(dt);
}

void AI::Race(const PathFollower& playerCar, float dt) {
  AIPathFollower& m = *_movements;
  engine::Random& draw = random();
  if (DecisionDue()) {
    _currentDeviationDuration = draw.Range(deviationChangeTimeRange.x, deviationChangeTimeRange.y);
    _targetDeviation = draw.Range(-_maxDeviation, _maxDeviation);
    _targetMaxSpeed = draw.Range(initMaxSpeed - kSpeedJitter, initMaxSpeed + kSpeedJitter);
    const float gap = playerCar.distanceTravelled - m.distanceTravelled;
    if (m.onPath) {
      if (gap > kCatchUpGap) {
        const int behind = draw.Range(kCatchUpBehindMin, kCatchUpBehindMax);
        m.distanceTravelled = playerCar.distanceTravelled - static_cast<float>(behind);
        _targetMaxSpeed = initMaxSpeed + kCatchUpBoost;
      }
      if (m.distanceTravelled - playerCar.distanceTravelled > kAheadGap) {
        _targetMaxSpeed = initMaxSpeed - kAheadPenalty;
      }
    } else if (std::abs(gap) > kLostInAirGap) {
      PutBackOnTrack(playerCar, draw.Range(kCatchUpBehindMin, kCatchUpBehindMax));
      track_motion::SetObjectActive(m.fire, false);
      _targetMaxSpeed = initMaxSpeed + kCatchUpBoost;
    }
    _timer = 0.0f;
  }
  if (m.deviationModifAuthorization && m.isStart && m.onPath) {
    m.deviation = engine::Mathf::Lerp(m.deviation, _targetDeviation, dragControl * dt);
  }
  EaseTopSpeedAndCount(dt);
}

void AI::FollowFinishedPlayer(const PathFollower& playerCar, float dt) {
  // Keeps an unfinished car a little way behind the player's rest point. No new interval, lane or
  // top speed is drawn, and the lane is not steered any more.
  AIPathFollower& m = *_movements;
  if (DecisionDue()) {
    const int behind = random().Range(kAfterPlayerFinishMin, kAfterPlayerFinishMax);
    if (m.onPath) {
      m.distanceTravelled = playerCar.distanceTravelled - static_cast<float>(behind);
    } else {
      PutBackOnTrack(playerCar, behind);
    }
    _timer = 0.0f;
  }
  EaseTopSpeedAndCount(dt);
}

void AI::DriftToFinishLane(float dt) {
  _targetDeviation = engine::Mathf::Lerp(_targetDeviation, finishDeviation, dt * kFinishLaneEasing);
  _movements->deviation = _targetDeviation;
}

bool AI::DecisionDue() const {
  const AIPathFollower& m = *_movements;
  return _timer > _currentDeviationDuration && m.isStart && m.deviationModifAuthorization;
}

void AI::PutBackOnTrack(const PathFollower& playerCar, int behind) {
  AIPathFollower& m = *_movements;
  m.distanceTravelled = playerCar.distanceTravelled - static_cast<float>(behind);
  m.distanceCovered = m.distanceTravelled - m.startDistance;
  m.Land();
}

void AI::EaseTopSpeedAndCount(float dt) {
  AIPathFollower& m = *_movements;
  m.MaxSpeed = engine::Mathf::Lerp(m.MaxSpeed, _targetMaxSpeed, dragControl * kTopSpeedEasing * dt);
  // Decisions wait while the car's deviation is locked: each locked frame restarts the count.
  _timer = m.deviationModifAuthorization ? _timer + dt : 0.0f;
}

}  // namespace game
