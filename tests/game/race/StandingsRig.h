#pragma once

#include <array>
#include <string>
#include <vector>

#include "RaceRuntime.h"
#include "engine/core/Math.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/path/TrackPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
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

    float finishDistanceTravelled() const {
      return player ? player->finishDistanceTravelled : ai->finishDistanceTravelled;
    }
    float finishDeviation() const {
      return control ? control->finishDeviation : brain->finishDeviation;
    }
    float speed() const { return player ? player->speed : ai->speed; }
    float maxSpeed() const { return player ? player->MaxSpeed : ai->MaxSpeed; }
    bool isfinish() const { return player ? player->isfinish : ai->isfinish; }
  };

  struct Options {
    // Opponent names of the HUD; the default holds eight.
    std::vector<std::string> names = {"Ash", "Bo", "Cy", "Dee", "Eli", "Fay", "Gus", "Hal"};
  };

  StandingsRig() : StandingsRig(Options{}) {}
  explicit StandingsRig(const Options& options) : world(race.world()) {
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

  Car& car(int index) { return cars[static_cast<std::size_t>(index)]; }
  Car& player() { return car(kPlayer); }

  void Steps(int count) { world.RunFrames(count, kStep); }
  // Frames of kStep until `seconds` more have passed.
  void RunFor(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

  // Puts the car's body into the finish trigger and runs the physics step that notices it, then
  // drives it on past the line.
  void Cross(int index) {
    MoveTo(index, kFinishZ);
    Steps(1);
    MoveTo(index, kFinishZ + 8.0f);
    Steps(1);
  }
  void MoveTo(int index, float z) {
    engine::Transform& root = car(index).root->transform();
    engine::Vector3 p = root.position();
    p.z = z;
    root.SetPosition(p);
  }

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
  void BuildLevelFlow() {
    engine::GameObject& flow = world.CreateObject("LevelLoader");
    loader = &flow.AddComponent<LevelLoader>();
    loader->isInitScene = true;
  }

  void BuildTrack() {
    track = &world.CreateObject("Track").AddComponent<engine::TrackPath>();
    track->anchors = {{0, 0, 0}, {0, 0, kTrackLength / 2}, {0, 0, kTrackLength}};
  }

  void BuildFinish() {
    engine::GameObject& line = world.CreateObject("Finish");
    line.transform().SetPosition({0.0f, 0.0f, kFinishZ});
    auto& trigger = line.AddComponent<engine::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {40.0f, 10.0f, 2.0f};
    finish = &line.AddComponent<Finish>();
    engine::GameObject& particle = world.CreateObject("FinishParticle", &line.transform());
    finishParticle = &particle.AddComponent<engine::ParticleEffect>();
    finishParticle->playOnAwake = false;
    finish->finishParticle = engine::Ref<engine::ParticleEffect>(finishParticle);
    for (int place = 1; place <= kCars; ++place) {
      const float side = place % 2 == 1 ? 3.0f : -3.0f;
      finish->finishLineFinishPositions.emplace_back(race.Point({side, 0.0f, SpotDistance(place)}));
    }
  }

  Car BuildCar(int index) {
    Car car;
    car.root = &world.CreateObject("Car" + std::to_string(index));
    car.root->transform().SetPosition({-10.0f + 4.0f * static_cast<float>(index), 0.0f, 150.0f});
    if (index == kPlayer) {
      car.player = &car.root->AddComponent<PathFollower>();
      car.control = &car.root->AddComponent<Player>();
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

    engine::GameObject& body = world.CreateObject("Car", &car.root->transform());
    body.SetTag(index == kPlayer ? "Player" : "Ai");
    car.body = &body.transform();
    car.box = &body.AddComponent<engine::BoxCollider>();
    car.box->size = {1.0f, 1.0f, 2.0f};
    body.AddComponent<engine::Rigidbody>().isKinematic = true;

    engine::GameObject& label = world.CreateObject("Label", &car.root->transform());
    car.label = &label.AddComponent<engine::WorldText>();
    car.label->text = "-";
    car.counter->text = engine::Ref<engine::WorldText>(car.label);
    if (car.player) {
      car.warp = &world.CreateObject("Warp", car.body);
      car.player->warpEffect =
          engine::Ref<engine::ParticleEffect>(car.warp->AddComponent<engine::ParticleEffect>());
    }
    return car;
  }

  void BuildStandings() {
    standings = &world.CreateObject("Standings").AddComponent<RaceManager>();
    for (Car& car : cars)
      standings->allDistance.emplace_back(car.counter);
    finish->raceManager = engine::Ref<RaceManager>(standings);
  }

  void BuildRaceSetup() {
    engine::GameObject& rig = world.CreateObject("RaceCamera");
    camera = &rig.AddComponent<engine::VirtualCamera>();
    director = &rig.AddComponent<CameraManagement>();
    director->virtualCamera = engine::Ref<engine::VirtualCamera>(camera);
    director->cameraNoise = engine::Ref<engine::VirtualCamera>(camera);
    director->followRig = engine::Ref<engine::VirtualCamera>(camera);

    setup = &world.CreateObject("Race").AddComponent<GameManager>();
    setup->path = engine::Ref<engine::TrackPath>(track);
    setup->finish = engine::Ref<Finish>(finish);
    setup->cameraManagement = engine::Ref<CameraManagement>(director);
    setup->playerPathFollower = engine::Ref<PathFollower>(player().player);
    for (int i = 0; i < kCars; ++i) {
      if (i != kPlayer) setup->aIPathFollower.emplace_back(car(i).ai);
    }
  }

  void BuildCanvas() {
    engine::GameObject& holder = world.CreateObject("GameCanvas");
    canvas = &holder.AddComponent<GameCanvasControl>();
    engine::GameObject& panelObject = world.CreateObject("GameOverPanel", &holder.transform());
    panel = &panelObject.AddComponent<GameOverPanelControl>();
    levelStateBanner = &world.CreateObject("LevelState", &panelObject.transform());
    panel->LevelStatePanel =
        engine::Ref<engine::Image>(levelStateBanner->AddComponent<engine::Image>());
    canvas->gameOverPanelControl = engine::Ref<GameOverPanelControl>(panel);
  }

  void BuildHud(const std::vector<std::string>& names) {
    engine::GameObject& holder = world.CreateObject("HUD");
    hud = &holder.AddComponent<UiManager>();
    playerName =
        &world.CreateObject("PlayerName", &holder.transform()).AddComponent<engine::Text>();
    playerName->text = kPlayerName;
    playerPos = &world.CreateObject("PlayerPos", &holder.transform()).AddComponent<engine::Text>();
    fillBar = &world.CreateObject("FillBar", &holder.transform()).AddComponent<engine::Image>();
    hud->playerName = engine::Ref<engine::Text>(playerName);
    hud->playerPos = engine::Ref<engine::Text>(playerPos);
    hud->fillBar = engine::Ref<engine::Image>(fillBar);
    for (int i = 0; i < kCars; ++i) {
      engine::GameObject& row = world.CreateObject("Row" + std::to_string(i), &holder.transform());
      row.transform().SetLocalPosition(RowStart(i));
      rows[static_cast<std::size_t>(i)] = &row.AddComponent<engine::Image>();
      rows[static_cast<std::size_t>(i)]->sprite = kRowSprite;
      world.CreateObject("Avatar", &row.transform()).AddComponent<engine::Image>();
      engine::Text& name =
          world.CreateObject("Name", &row.transform()).AddComponent<engine::Text>();
      name.text = "?";
      rowNames[static_cast<std::size_t>(i)] = &name;
      rowTimes[static_cast<std::size_t>(i)] =
          &world.CreateObject("Time", &row.transform()).AddComponent<engine::Text>();
      hud->leaders.emplace_back(rows[static_cast<std::size_t>(i)]);
    }
    hud->GreenBg = kGreenSprite;
    victory = &world.CreateObject("Victory", &holder.transform());
    hud->victoryImage = engine::Ref<engine::GameObject>(victory);
    hud->NameList = names;
  }
};

}  // namespace game::testing::standings
