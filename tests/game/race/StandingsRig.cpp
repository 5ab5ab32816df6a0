/*
 * Builds the end of a race for the standings tests and moves its cars over the finish line. The
 * constructor creates everything in one batch, so the components wake together with their
 * references set. The order of the build steps matters: the track, the finish and the cars come
 * first, because the standings and the race setup take references from the pointers those steps
 * store. After that a test places a car by its root and runs frames, and the physics step reports
 * the body to the finish trigger. The rig keeps plain pointers to objects of the world, valid
 * while the runtime lives.
 */
#include "tests/game/race/StandingsRig.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/path/TrackPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"
#include "game/race/AI.h"
#include "game/race/AIPathFollower.h"
#include "game/race/CameraManagement.h"
#include "game/race/DistanceCounter.h"
#include "game/race/Finish.h"
#include "game/race/GameManager.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "game/race/RaceManager.h"
#include "game/race/UiManager.h"

namespace game::testing::standings {

// BuildCar gives a car either the player's pair of components or the AI pair, so a null player
// means that ai is set. These readers must not be called on a Car that BuildCar has not filled.
float StandingsRig::Car::finishDistanceTravelled() const {
  return player ? player->finishDistanceTravelled : ai->finishDistanceTravelled;
}
// The deviation is kept by the second component of the pair, Player or AI, and not by the follower
// as the other values are.
float StandingsRig::Car::finishDeviation() const {
  return control ? control->finishDeviation : brain->finishDeviation;
}
float StandingsRig::Car::speed() const { return player ? player->speed : ai->speed; }
float StandingsRig::Car::maxSpeed() const { return player ? player->MaxSpeed : ai->MaxSpeed; }
bool StandingsRig::Car::isfinish() const { return player ? player->isfinish : ai->isfinish; }

StandingsRig::StandingsRig(const Options& options) : world(race.world()) {
  // Stored before any component exists, so whatever reads the current level on waking finds 4.
  SavedState::Write(world, SavedState::kCurrentLevel, 4);
  world.BeginBatch();
  BuildLevelFlow();
  BuildTrack();
  BuildFinish();
  for (int i = 0; i < kCars; ++i)
    cars[static_cast<std::size_t>(i)] = BuildCar(i);
  BuildStandings();
  BuildRaceSetup();
  BuildCanvas();
  BuildHud(options.names);
  world.EndBatch();
}

// At z = 200 the car's box lies across the trigger, which reaches from 199 to 201. At 208 the box
// spans 207 to 209 and is clear of it. Each move gets its own step, because a position that is
// overwritten before a step is never seen by the physics.
void StandingsRig::Cross(int index) {
  MoveTo(index, kFinishZ);
  Steps(1);
  MoveTo(index, kFinishZ + 8.0f);
  Steps(1);
}

// Changes z alone, so the car keeps its lane and height. The body is a child of the root and moves
// along with it.
void StandingsRig::MoveTo(int index, float z) {
  engine::Transform& root = car(index).root->transform();
  engine::Vector3 p = root.position();
  p.z = z;
  root.SetPosition(p);
}

void StandingsRig::BuildLevelFlow() {
  engine::GameObject& flow = world.CreateObject("LevelLoader");
  loader = &flow.AddComponent<LevelLoader>();
  loader->isInitScene = true;
}

void StandingsRig::BuildTrack() {
  track = &world.CreateObject("Track").AddComponent<engine::TrackPath>();
  // The anchors at z = 0, 150 and 300 lie on one line from the origin, so arc length along the
  // track equals z. The parking spots rely on this when they use SpotDistance as a z coordinate.
  track->anchors = {{0, 0, 0}, {0, 0, kTrackLength / 2}, {0, 0, kTrackLength}};
}

void StandingsRig::BuildFinish() {
  engine::GameObject& line = world.CreateObject("Finish");
  line.transform().SetPosition({0.0f, 0.0f, kFinishZ});
  auto& trigger = line.AddComponent<engine::BoxCollider>();
  trigger.isTrigger = true;
  // Reaches from x = -20 to 20, while the cars start between -10 and 10, so every lane runs
  // through it.
  trigger.size = {40.0f, 10.0f, 2.0f};
  finish = &line.AddComponent<Finish>();
  engine::GameObject& particle = world.CreateObject("FinishParticle", &line.transform());
  finishParticle = &particle.AddComponent<engine::ParticleEffect>();
  // Off, so that the effect plays only after something starts it.
  finishParticle->playOnAwake = false;
  finish->finishParticle = engine::Ref<engine::ParticleEffect>(finishParticle);
  for (int place = 1; place <= kCars; ++place) {
    // Odd places park at x = 3 and even ones at x = -3: place 1 at z = 205, place 2 at z = 210,
    // place 6 at z = 230. The list starts at 0, so place k is entry k - 1.
    const float side = place % 2 == 1 ? 3.0f : -3.0f;
    finish->finishLineFinishPositions.emplace_back(race.Point({side, 0.0f, SpotDistance(place)}));
  }
}

StandingsRig::Car StandingsRig::BuildCar(int index) {
  Car car;
  car.root = &world.CreateObject("Car" + std::to_string(index));
  // The lanes are 4 apart, from x = -10 for car 0 to x = 10 for car 5, all 50 short of the finish
  // line.
  car.root->transform().SetPosition({-10.0f + 4.0f * static_cast<float>(index), 0.0f, 150.0f});
  if (index == kPlayer) {
    car.player = &car.root->AddComponent<PathFollower>();
    car.control = &car.root->AddComponent<Player>();
    // Disabled while the batch is still open, so neither component drives the car. They still hold
    // the speed and finish values that the Car readers return.
    car.player->SetEnabled(false);
    car.control->SetEnabled(false);
    car.player->playerControl = engine::Ref<Player>(car.control);
  } else {
    car.ai = &car.root->AddComponent<AIPathFollower>();
    car.brain = &car.root->AddComponent<AI>();
    car.ai->SetEnabled(false);
    car.brain->SetEnabled(false);
  }
  car.counter = &car.root->AddComponent<DistanceCounter>();

  // Created before the label so that it is the root's first child. It carries both the tag and the
  // collider, since it is the object that enters the finish trigger.
  engine::GameObject& body = world.CreateObject("Car", &car.root->transform());
  body.SetTag(index == kPlayer ? "Player" : "Ai");
  car.body = &body.transform();
  car.box = &body.AddComponent<engine::BoxCollider>();
  car.box->size = {1.0f, 1.0f, 2.0f};
  // Kinematic, so the body goes where its transform is put and is not pushed by forces or
  // collisions.
  body.AddComponent<engine::Rigidbody>().isKinematic = true;

  engine::GameObject& label = world.CreateObject("Label", &car.root->transform());
  car.label = &label.AddComponent<engine::WorldText>();
  // A starting text that lets a test tell whether the label has been written since.
  car.label->text = "-";
  car.counter->text = engine::Ref<engine::WorldText>(car.label);
  // Only the player has a warp effect; warp stays null for the AI cars.
  if (car.player) {
    car.warp = &world.CreateObject("Warp", car.body);
    car.player->warpEffect =
        engine::Ref<engine::ParticleEffect>(car.warp->AddComponent<engine::ParticleEffect>());
  }
  return car;
}

void StandingsRig::BuildStandings() {
  standings = &world.CreateObject("Standings").AddComponent<RaceManager>();
  // Entry i is the counter of car i, so the player comes first.
  for (Car& car : cars)
    standings->allDistance.emplace_back(car.counter);
  // Set here and not in BuildFinish, because the standings do not exist yet when the finish is
  // built.
  finish->raceManager = engine::Ref<RaceManager>(standings);
}

void StandingsRig::BuildRaceSetup() {
  engine::GameObject& rig = world.CreateObject("RaceCamera");
  camera = &rig.AddComponent<engine::VirtualCamera>();
  director = &rig.AddComponent<CameraManagement>();
  // One camera fills all three roles, so a change made through any of these references shows on
  // the same object.
  director->virtualCamera = engine::Ref<engine::VirtualCamera>(camera);
  director->cameraNoise = engine::Ref<engine::VirtualCamera>(camera);
  director->followRig = engine::Ref<engine::VirtualCamera>(camera);

  setup = &world.CreateObject("Race").AddComponent<GameManager>();
  setup->path = engine::Ref<engine::TrackPath>(track);
  setup->finish = engine::Ref<Finish>(finish);
  setup->cameraManagement = engine::Ref<CameraManagement>(director);
  setup->playerPathFollower = engine::Ref<PathFollower>(player().player);
  for (int i = 0; i < kCars; ++i) {
    // Leaving out the player shifts the indices: car 1 becomes entry 0 and car 5 becomes entry 4.
    if (i != kPlayer) setup->aIPathFollower.emplace_back(car(i).ai);
  }
}

void StandingsRig::BuildCanvas() {
  engine::GameObject& holder = world.CreateObject("GameCanvas");
  canvas = &holder.AddComponent<GameCanvasControl>();
  engine::GameObject& panelObject = world.CreateObject("GameOverPanel", &holder.transform());
  panel = &panelObject.AddComponent<GameOverPanelControl>();
  levelStateBanner = &world.CreateObject("LevelState", &panelObject.transform());
  panel->LevelStatePanel =
      engine::Ref<engine::Image>(levelStateBanner->AddComponent<engine::Image>());
  canvas->gameOverPanelControl = engine::Ref<GameOverPanelControl>(panel);
}

void StandingsRig::BuildHud(const std::vector<std::string>& names) {
  engine::GameObject& holder = world.CreateObject("HUD");
  hud = &holder.AddComponent<UiManager>();
  playerName = &world.CreateObject("PlayerName", &holder.transform()).AddComponent<engine::Text>();
  playerName->text = kPlayerName;
  playerPos = &world.CreateObject("PlayerPos", &holder.transform()).AddComponent<engine::Text>();
  fillBar = &world.CreateObject("FillBar", &holder.transform()).AddComponent<engine::Image>();
  hud->playerName = engine::Ref<engine::Text>(playerName);
  hud->playerPos = engine::Ref<engine::Text>(playerPos);
  hud->fillBar = engine::Ref<engine::Image>(fillBar);
  for (int i = 0; i < kCars; ++i) {
    engine::GameObject& row = world.CreateObject("Row" + std::to_string(i), &holder.transform());
    // Each row starts 50 further right and 120 lower than the one before: row 0 at (700, 0), row 1
    // at (750, -120).
    row.transform().SetLocalPosition(RowStart(i));
    rows[static_cast<std::size_t>(i)] = &row.AddComponent<engine::Image>();
    // Differs from the green sprite set below, so a row that has been switched to green can be
    // told apart.
    rows[static_cast<std::size_t>(i)]->sprite = kRowSprite;
    // The HUD gets only the row's own image in leaders. The avatar, name and time are reachable
    // from it just as children of the row, in the order they are created here.
    world.CreateObject("Avatar", &row.transform()).AddComponent<engine::Image>();
    engine::Text& name = world.CreateObject("Name", &row.transform()).AddComponent<engine::Text>();
    name.text = "?";
    rowNames[static_cast<std::size_t>(i)] = &name;
    rowTimes[static_cast<std::size_t>(i)] =
        &world.CreateObject("Time", &row.transform()).AddComponent<engine::Text>();
    hud->leaders.emplace_back(rows[static_cast<std::size_t>(i)]);
  }
  hud->GreenBg = kGreenSprite;
  victory = &world.CreateObject("Victory", &holder.transform());
  hud->victoryImage = engine::Ref<engine::GameObject>(victory);
  // Passed on whatever its length, so a test can supply fewer names than there are opponents.
  hud->NameList = names;
}

}  // namespace game::testing::standings
