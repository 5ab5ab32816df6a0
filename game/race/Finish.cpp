/*
 * Counts each car over the finish line once and derives from its place the lane, speed and parking
 * spot it finishes with. A crossing arrives either as a physics trigger or from the per-frame
 * sweep, which calls the same trigger handler with the car's box collider. That collider's enabled
 * flag is the shared mark for "not counted yet": the handler clears it and the sweep skips cars
 * without it. Both crossing routines raise playerCount before anything else reads it, because
 * ranking, lane, speed, parking and the first-car effect all take the current place from there.
 */
#include "game/race/Finish.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/path/TrackPath.h"
#include "engine/path/VertexPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/race/AI.h"
#include "game/race/AIPathFollower.h"
#include "game/race/CameraManagement.h"
#include "game/race/DistanceCounter.h"
#include "game/race/GameManager.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "game/race/RaceManager.h"
#include "game/settings/HapticManager.h"

namespace game {

namespace {
// Null both when the reference is unset and when the track has no sampled path yet, so callers
// need a single test.
const engine::VertexPath* SampledPath(const engine::Ref<engine::TrackPath>& track) {
  return track ? track->path().get() : nullptr;
}
}  // namespace

// Both checks run, one after the other, on the tag of the entering collider's own object.
void Finish::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& car = other.gameObject();
  if (car.CompareTag("Player")) PlayerCrossed(car);
  if (car.CompareTag("Ai")) AiCrossed(car);
}

void Finish::LateUpdate() {
  GameManager* setup = GameManager::Instance.get();
  if (!setup) return;
  // A negative value means the line has not been measured. The sweep tries again each frame until
  // the track has a path, then keeps the result, so moving the finish object afterwards does not
  // move the line used here.
  if (lineDistance_ < 0.0f) {
    const engine::VertexPath* track = SampledPath(setup->path);
    if (!track) return;
    lineDistance_ = track->GetClosestDistanceAlongPath(transform().position());
  }
  // The cars past the line that the trigger has not counted; the one furthest past crossed first.
  crossing_.clear();
  // The collider sits on the body, not on the follower's root, and the body is also the object
  // whose tag the handler checks. A disabled box marks a car that has already been counted. A car
  // exactly at the line's distance counts as across.
  const auto consider = [&](float distanceTravelled, engine::Transform* body) {
    auto* box = body ? body->gameObject().GetComponent<engine::BoxCollider>() : nullptr;
    if (box && box->enabled() && distanceTravelled >= lineDistance_)
      crossing_.push_back({distanceTravelled, box});
  };
  if (PathFollower* player = setup->playerPathFollower.get())
    consider(player->distanceTravelled, player->Car.get());
  for (const engine::Ref<AIPathFollower>& ai : setup->aIPathFollower) {
    if (ai) consider(ai->distanceTravelled, ai->Car.get());
  }
  // Sorted by descending distance, since the order of the calls below decides the places. With the
  // line at 500, an AI car at 507 is placed before the player at 503. Equal distances keep the
  // order of collection: the player first, then the AI cars as listed.
  std::stable_sort(crossing_.begin(), crossing_.end(),
                   [](const Crossing& a, const Crossing& b) { return a.distance > b.distance; });
  for (const Crossing& car : crossing_)
    OnTriggerEnter(*car.box);
}

void Finish::PlayerCrossed(engine::GameObject& car) {
  StopCounting(car);
  ++playerCount;
  if (RaceManager* standings = raceManager.get()) {
    RankByPlace(car);
    standings->canSort = false;
  } else {
    engine::Log::Error("Finish: raceManager is missing; the standings keep running");
  }

  GameManager* setup = GameManager::Instance.get();
  if (CameraManagement* camera = setup ? setup->cameraManagement.get() : nullptr) {
    camera->RaceFinish(kFinishCameraOffset, kFinishCameraDelay);
  } else {
    engine::Log::Error("Finish: GameManager.Instance.cameraManagement is missing; no finish view");
  }

  PathFollower* follower = car.GetComponentInParent<PathFollower>();
  if (!follower)
    engine::Log::Error("Finish: the player's car '{}' has no PathFollower", car.name());
  if (follower) {
    if (Player* control = follower->playerControl.get()) {
      control->finishDeviation = FinishLane();
    } else {
      engine::Log::Error("Finish: the player's follower has no playerControl; no finish lane");
    }
    if (engine::ParticleEffect* warp = follower->warpEffect.get())
      warp->gameObject().SetActive(false);
    float parking = 0.0f;
    if (ParkingDistance(SampledPath(follower->trackPath), parking)) {
      follower->finishDistanceTravelled = parking;
      follower->isfinish = true;
    }
  }
  // Needs the raised playerCount: the effect plays only while the count is 1.
  PlayParticleForFirst();
  if (follower) {
    follower->speed = FinishSpeed();
    follower->MaxSpeed = FinishSpeed();
  }

  // Crossing the line completes the level whatever the place.
  if (GameOverPanelControl* panel = GameOverPanelControl::Instance.get()) {
    panel->EnablePanel(GameState::LevelCompleted, kPanelDelay);
  } else {
    engine::Log::Error(
        "Finish: the game-over panel is missing; the level-completed panel stays "
        "closed");
  }
  HapticManager::Instance(world()).PlayHaptic(HapticType::Success);
}

// Takes the same steps as the player's crossing but leaves the camera, the panel, the haptic and
// the standings' canSort alone, so an AI car finishing first does not end the player's race.
void Finish::AiCrossed(engine::GameObject& car) {
  StopCounting(car);
  ++playerCount;
  RankByPlace(car);
  PlayParticleForFirst();

  AIPathFollower* follower = car.GetComponentInParent<AIPathFollower>();
  if (!follower) {
    engine::Log::Error("Finish: the AI car '{}' has no AIPathFollower", car.name());
    // The place stays taken: the next car to cross gets the following number.
    return;
  }
  // The AI component is looked up on the follower's own object, the root, because `car` is only
  // the body below it.
  if (AI* brain = follower->gameObject().GetComponent<AI>()) {
    brain->finishDeviation = FinishLane();
  } else {
    engine::Log::Error("Finish: the AI car '{}' has no AI beside its follower; no finish lane",
                       car.name());
  }
  // Without a parking spot the car is not held anywhere: it races on rather than park at 0.
  float parking = 0.0f;
  if (ParkingDistance(SampledPath(follower->trackPath), parking)) {
    follower->finishDistanceTravelled = parking;
    follower->isfinish = true;
  }
  follower->speed = FinishSpeed();
  follower->MaxSpeed = FinishSpeed();
}

void Finish::RankByPlace(engine::GameObject& car) {
  // The counter is on the follower root, so the search goes up from the body.
  DistanceCounter* counter = car.GetComponentInParent<DistanceCounter>();
  if (!counter) {
    engine::Log::Error("Finish: the car '{}' has no DistanceCounter; its place is not ranked",
                       car.name());
    return;
  }
  if (RaceManager* standings = raceManager.get()) standings->CarFinished(*counter, playerCount);
}

void Finish::StopCounting(engine::GameObject& car) {
  // Without a box collider there is nothing to switch off, and the sweep ignores such a car as
  // well.
  if (auto* box = car.GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

float Finish::FinishLane() const { return playerCount % 2 == 1 ? kFinishLane : -kFinishLane; }

float Finish::FinishSpeed() const {
  // Falls by 3 per place and stays above zero through the thirteenth car (40 - 39 = 1).
  return kBaseSpeed - kSpeedStep * static_cast<float>(playerCount);
}

void Finish::PlayParticleForFirst() {
  if (playerCount > 1) return;
  if (engine::ParticleEffect* particle = finishParticle.get()) {
    particle->Play();
  } else {
    engine::Log::Error("Finish: finishParticle is missing");
  }
}

bool Finish::ParkingDistance(const engine::VertexPath* track, float& distance) const {
  // Places start at 1 and the list at 0, so the third car reads entry 2.
  const int spot = playerCount - 1;
  // A list that is too short and an entry left unset both end up as null and share the error
  // below. `distance` is written only on success, so a caller must test the result before using
  // it.
  const engine::Transform* position =
      spot < static_cast<int>(finishLineFinishPositions.size())
          ? finishLineFinishPositions[static_cast<std::size_t>(spot)].get()
          : nullptr;
  if (!position) {
    engine::Log::Error("Finish: finishLineFinishPositions has no parking spot {} for car {}", spot,
                       playerCount);
    return false;
  }
  if (!track) {
    engine::Log::Error("Finish: the crossing car has no track path to park on");
    return false;
  }
  distance = track->GetClosestDistanceAlongPath(position->position());
  return true;
}

// The measured line distance and the crossing list are left out, being working state that the
// sweep fills in itself.
void Finish::Reflect(engine::FieldVisitor& v) {
  v.Field("finishLineWayPoints", finishLineWayPoints);
  v.Field("finishLineFinishPositions", finishLineFinishPositions);
  v.Field("finishParticle", finishParticle);
  v.Field("playerCount", playerCount);
  v.Field("raceManager", raceManager);
}

}  // namespace game
