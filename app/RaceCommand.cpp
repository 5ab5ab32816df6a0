#include "app/RaceCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/StoredSettings.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameConstants.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"
#include "game/race/AIPathFollower.h"
#include "game/race/DistanceCounter.h"
#include "game/race/Finish.h"
#include "game/race/GameManager.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"

namespace app {

namespace {

// Long enough for the level handler to pass every level before the last (0.2 s and a frame each).
constexpr float kLevelWaitSeconds = 8.0f;

const char* MotionState(const game::PathFollower& car) {
  if (car.isfinish) return "finished";
  if (!car.isStart) return "waiting";
  if (car.istransation) return "climbing";
  if (!car.onPath) return "gliding";
  return "racing";
}

// How a finger picks its lanes: the widest lane it aims at (as a deviation; the edge launches a
// car past 0.9), how long it keeps a lane, and how much of the gap it closes per frame.
struct FingerStyle {
  float widestLane;
  float shortestStay;
  float longestStay;
  float catchUp;
};

FingerStyle StyleOf(BotMode mode) {
  switch (mode) {
    case BotMode::Good:
      return {0.45f, 2.0f, 5.0f, 0.2f};
    case BotMode::Careless:
      return {1.0f, 1.2f, 3.5f, 0.35f};
    default:
      return {0.6f, 2.0f, 5.0f, 0.2f};
  }
}

// A finger that behaves like a person's: it stays down and slides sideways so that the car's
// target deviation heads for a lane, picking a new lane every few seconds.
class Finger {
 public:
  Finger(engine::InputSystem& input, engine::Vector2 screen, std::uint32_t seed, FingerStyle style)
      : input_(input), screen_(screen), random_(seed), style_(style), x_(screen.x * 0.5f) {}

  void Press() { input_.Push(engine::PointerEvent::Down, {x_, screen_.y * 0.5f}); }
  // Each race's clock starts at 0: the lane picked in the last race is given up at once rather
  // than held until the old race's time comes round again.
  void NewRace() { nextLaneChange_ = 0.0; }
  void Lift() { input_.Push(engine::PointerEvent::Up, {x_, screen_.y * 0.5f}); }

  // Moves towards the current lane; called once per frame while the finger is down.
  void Steer(const game::Player& player, double gameTime, float dt) {
    if (gameTime >= nextLaneChange_) {
      lane_ = random_.Range(-style_.widestLane, style_.widestLane);
      nextLaneChange_ = gameTime + random_.Range(style_.shortestStay, style_.longestStay);
    }
    const float perPixel = player.dragControl * dt;
    if (perPixel <= 0.0f) return;
    // Close part of the gap each frame, never sliding more than 40 px at once.
    const float wanted = (lane_ - player.targetDeviation) * style_.catchUp / perPixel;
    x_ = std::clamp(x_ + std::clamp(wanted, -40.0f, 40.0f), 0.0f, screen_.x);
    input_.Push(engine::PointerEvent::Move, {x_, screen_.y * 0.5f});
  }

 private:
  engine::InputSystem& input_;
  engine::Vector2 screen_;
  engine::Random random_;
  FingerStyle style_;
  float x_;
  float lane_ = 0.0f;
  double nextLaneChange_ = 0.0;
};

std::string Line(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// One car of the race as the report sees it.
struct RaceCar {
  std::string name;
  engine::Ref<game::DistanceCounter> counter;
  engine::Ref<game::CarFollower> follower;
  double finishTime = -1.0;  // game seconds from the start tap
  // The place the finish line gave the car, 0 while it races.
  int finishPlace() const { return counter ? counter->finishPlace : 0; }
  int framesPastLine = 0;  // frames ended past the finish line without having finished
};

// The cars of the loaded race scene: the player's first, then the AI cars by name.
std::vector<RaceCar> FindCars(engine::World& world) {
  std::vector<RaceCar> cars;
  auto add = [&](engine::GameObject* root) {
    auto* counter = root ? root->GetComponent<game::DistanceCounter>() : nullptr;
    if (counter) {
      cars.push_back({root->name(), engine::Ref<game::DistanceCounter>(counter),
                      engine::Ref<game::CarFollower>(root->GetComponent<game::CarFollower>())});
    }
  };
  add(world.Find("PlayerCar"));
  for (int n = 1;; ++n) {
    engine::GameObject* root = world.Find("AiCar" + std::to_string(n));
    if (!root || !root->GetComponent<game::AIPathFollower>()) break;
    add(root);
  }
  return cars;
}

// The arc length of the finish line on the race's track, or 0 when the scene has none.
float FinishDistance() {
  const game::GameManager* setup = game::GameManager::Instance.get();
  const game::Finish* finish = setup ? setup->finish.get() : nullptr;
  const engine::TrackPath* track = setup ? setup->path.get() : nullptr;
  if (!finish || !track || !track->path()) return 0.0f;
  return track->path()->GetClosestDistanceAlongPath(finish->transform().position());
}

// "AiCar3 120.4, PlayerCar 118.0, ...": the cars in their current standings.
std::string Standings(const std::vector<RaceCar>& cars) {
  std::vector<const RaceCar*> order;
  for (const RaceCar& car : cars)
    order.push_back(&car);
  std::stable_sort(order.begin(), order.end(), [](const RaceCar* a, const RaceCar* b) {
    return a->counter->rank < b->counter->rank;
  });
  std::string text;
  for (const RaceCar* car : order) {
    if (!text.empty()) text += ", ";
    text += Line("%s %.1f", car->name.c_str(), car->counter->distance);
  }
  return text;
}

// "1 AiCar2 41.23 s, 2 PlayerCar 41.80 s, ..., - AiCar4": the order over the line.
std::string FinishOrder(const std::vector<RaceCar>& cars) {
  std::vector<const RaceCar*> order;
  for (const RaceCar& car : cars)
    order.push_back(&car);
  std::stable_sort(order.begin(), order.end(), [](const RaceCar* a, const RaceCar* b) {
    const int pa = a->finishPlace() > 0 ? a->finishPlace() : 1000;
    const int pb = b->finishPlace() > 0 ? b->finishPlace() : 1000;
    return pa < pb;
  });
  std::string text;
  for (const RaceCar* car : order) {
    if (!text.empty()) text += ", ";
    text += car->finishPlace() > 0
                ? Line("%d %s %.2f s", car->finishPlace(), car->name.c_str(), car->finishTime)
                : Line("- %s", car->name.c_str());
  }
  return text;
}

// The starting grid, front first: slot n of the grid for each car of `cars`, by how far along the
// track it waits (the name breaks a tie).
std::vector<int> GridSlots(const std::vector<RaceCar>& cars) {
  std::vector<size_t> order(cars.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  const auto start = [&](size_t i) {
    return cars[i].follower ? cars[i].follower->startDistance : 0.0f;
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (start(a) != start(b)) return start(a) > start(b);
    return cars[a].name < cars[b].name;
  });
  std::vector<int> slots(cars.size());
  for (size_t place = 0; place < order.size(); ++place)
    slots[order[place]] = static_cast<int>(place) + 1;
  return slots;
}

RaceResult ResultOf(int race, int level, const char* outcome, double seconds,
                    const std::vector<RaceCar>& cars, const std::vector<int>& slots) {
  RaceResult result;
  result.race = race;
  result.level = level;
  const std::string_view said = outcome ? outcome : "";
  result.outcome = said == "completed" ? RaceOutcome::Completed
                   : said == "failed"  ? RaceOutcome::Failed
                                       : RaceOutcome::TimedOut;
  result.playerRank = cars.front().counter->rank;
  result.seconds = seconds;
  for (size_t i = 0; i < cars.size(); ++i) {
    const RaceCar& car = cars[i];
    result.cars.push_back({car.name, slots[i], car.finishPlace(), car.finishTime,
                           car.follower ? car.follower->tally : game::CarTally{}});
  }
  return result;
}

// Longer than any full-screen ad runs before its viewer closes it.
constexpr double kLongestAdSeconds = 60.0;

const char* Outcome(game::GameState state) {
  switch (state) {
    case game::GameState::LevelCompleted:
      return "completed";
    case game::GameState::LevelFailed:
      return "failed";
    default:
      return nullptr;
  }
}

// The game-over panel's next button, once it has come in and can be pressed.
engine::GameObject* ShownNextButton() {
  game::GameOverPanelControl* panel = game::GameOverPanelControl::Instance.get();
  if (!panel) return nullptr;
  engine::Button* next = panel->NextButton.get();
  if (next && next->gameObject().activeInHierarchy() && next->transform().localScale().x > 0.99f)
    return &next->gameObject();
  engine::GameObject* hidden = panel->HiddenNextButton.get();
  if (hidden && hidden->activeInHierarchy()) return hidden;
  return nullptr;
}

// False, with the loader's own message on `err`, when the scene just loaded did not build.
bool SceneBuilt(engine::World& world, std::ostream& err) {
  const std::string& error = world.scenes().loadError();
  if (error.empty()) return true;
  err << "toboggan: " << error << '\n';
  return false;
}

// The race scene holds every level and keeps one: the player's car comes in once the levels
// before it have been removed, a fifth of a second each. False, with the cause on `err`, when it
// has not come within the time that takes for every level.
bool AwaitLevel(engine::World& world, float dt, std::ostream& err) {
  const int frames = static_cast<int>(std::ceil(kLevelWaitSeconds / dt));
  for (int frame = 0; frame < frames && !world.Find("PlayerCar"); ++frame)
    world.Step(dt);
  if (world.Find("PlayerCar")) return true;
  err << "toboggan: the race scene did not bring in the player's car\n";
  return false;
}

// Opens the race as a player reaches it: the loading scene first, whose level flow stays for the
// whole run (so the race does not count as one started directly, which would take its build
// index for the level), until its bar has filled and it has opened the main menu; then the stored
// level, set to 1 on the very first play as the menu's play button does. False, with the cause
// on `err`, when the scenes are not there to do it.
bool ReachTheRace(engine::World& world, float dt, std::ostream& err) {
  const int loading = world.scenes().IndexOf(game::kLoadingScene);
  if (loading < 0 || world.scenes().IndexOf(game::kGameplayScene) < 0) {
    err << "toboggan: the build list has no Loading or no Gameplay scene\n";
    return false;
  }
  world.LoadSceneNow(loading);
  if (!SceneBuilt(world, err)) return false;
  game::LevelLoader* loader = game::LevelLoader::instance();
  if (!loader || !loader->isInitScene || !loader->fillImage) {
    err << "toboggan: the Loading scene has no LevelLoader with its loading bar\n";
    return false;
  }
  // The bar's duration in frames, and more for the menu to open: the game clock stands while the
  // ad SDK starts.
  constexpr double kSdkStartMarginSeconds = 5.0;
  const double frames =
      std::ceil((std::max(0.0f, loader->duration) + kSdkStartMarginSeconds) / dt) + 10.0;
  for (double frame = 0; frame < frames && world.scenes().GetActiveScene().buildIndex == loading;
       ++frame)
    world.Step(dt);
  if (world.scenes().GetActiveScene().buildIndex == loading) {
    err << "toboggan: the loading scene did not open the main menu\n";
    return false;
  }
  loader->Actual_Level_Index();
  world.scenes().LoadScene(game::kGameplayScene);
  world.Step(dt);
  return SceneBuilt(world, err) && AwaitLevel(world, dt, err);
}

}  // namespace

BotMode ParseBotMode(std::string_view name) {
  if (name == "lift") return BotMode::Lift;
  if (name == "good") return BotMode::Good;
  if (name == "careless") return BotMode::Careless;
  if (name == "still") return BotMode::Still;
  return BotMode::Steer;
}

int RunRace(const RaceOptions& options, std::ostream& out, std::ostream& err) {
  // The race's own trace lines would bury the progress report; stdout carries the report alone.
  engine::Log::SetConsoleEnabled(false);
  std::optional<engine::ScratchDirectory> scratch;
  if (!options.dataDirectory) {
    scratch.emplace("toboggan-race");
    if (scratch->path().empty()) {
      err << "toboggan: cannot create a temporary data directory\n";
      return 1;
    }
  }
  engine::RuntimeOptions runtimeOptions;
  runtimeOptions.seed = options.seed;
  runtimeOptions.dataDirectory = scratch ? scratch->path() : *options.dataDirectory;
  runtimeOptions.network = options.network;
  runtimeOptions.ads = options.ads;
  engine::Runtime runtime(runtimeOptions);
  // The log is off, so the store's own line about a bad file is shown here; a race whose results
  // cannot be stored is not run.
  const engine::StoredSettings& store = runtime.settings();
  if (!store.openReport().empty()) err << "toboggan: " << store.openReport() << '\n';
  if (!store.persistent()) return 1;
  if (options.install) {
    options.install(runtime);
  } else {
    InstallGame(runtime);
  }
  engine::World& world = runtime.world();

  if (!ReachTheRace(world, options.dt, err)) return 1;
  Finger finger(runtime.input(), runtime.screenSize(), options.seed, StyleOf(options.bot));

  for (int race = 1; race <= options.races; ++race) {
    engine::GameObject* root = world.Find("PlayerCar");
    game::PathFollower* car = root ? root->GetComponent<game::PathFollower>() : nullptr;
    game::Player* player = root ? root->GetComponent<game::Player>() : nullptr;
    game::GameCanvasControl* canvas = game::GameCanvasControl::Instance.get();
    if (!car || !player || !canvas) {
      err << "toboggan: the Gameplay scene has no PlayerCar with a PathFollower and a Player, or "
             "no game canvas\n";
      return 1;
    }
    std::vector<RaceCar> cars = FindCars(world);
    world.RunFrames(30, options.dt);  // the scene settles and the car models spawn
    const std::vector<int> slots = GridSlots(cars);
    // The match-making screen covers the race until it closes; a tap before then goes nowhere.
    // It closes itself within a few seconds; ten bound the wait.
    const double coverEnds = world.time().unscaledTime() + 10.0;
    while (canvas->isOnMultiplayerScreen && world.time().unscaledTime() < coverEnds)
      world.Step(options.dt);
    // An ad shown on the way to the race covers it too, taking every touch, until it closes.
    const double adLimit = world.time().unscaledTime() + kLongestAdSeconds;
    while (runtime.ads().fullScreenShowing() && world.time().unscaledTime() < adLimit)
      world.Step(options.dt);
    // The level as the race sees it once the scene has started.
    const int raceLevel = game::SavedState::Read(world, game::SavedState::kCurrentLevel);
    out << Line("race %d: level %d, %zu cars\n", race, raceLevel, cars.size());
    finger.NewRace();
    finger.Press();  // the start tap, held from here on
    bool down = true;
    // Measured here rather than asked of the finish, so a finish that misses a car is caught.
    const float line = FinishDistance();
    // The lift comes halfway to the finish line (or halfway through the time limit).
    const float liftDistance = line * 0.5f;
    double touchAgainAt = -1.0;
    bool paused = false;
    bool passedUnfinished = false;

    const double startTime = world.time().time();
    double nextReport = 1.0;
    const char* outcome = nullptr;
    engine::GameObject* next = nullptr;
    // Real time bounds the run too, so a race that stays paused cannot spin for ever.
    const double realLimit = world.time().unscaledTime() + options.seconds * 3.0 + 30.0;
    while (world.time().time() - startTime < options.seconds &&
           world.time().unscaledTime() < realLimit) {
      const double elapsed = world.time().time() - startTime;
      const bool halfway = liftDistance > 0.0f ? car->distanceTravelled >= liftDistance
                                               : elapsed >= options.seconds * 0.5;
      if (options.bot == BotMode::Lift && down && !car->isfinish && car->onPath && halfway &&
          touchAgainAt < 0) {
        finger.Lift();
        down = false;
        touchAgainAt = world.time().unscaledTime() + 3.0;  // the clock eases to a stop meanwhile
      } else if (!down && touchAgainAt >= 0 && world.time().unscaledTime() >= touchAgainAt &&
                 !runtime.ads().fullScreenShowing()) {
        // An interstitial of the pause is closed (by its viewer) before the finger comes back.
        finger.Press();
        down = true;
        touchAgainAt = 1e300;
      }
      // In the air a drag turns the car; the finger holds still until the car is back down.
      if (down && car->onPath && options.bot != BotMode::Still)
        finger.Steer(*player, elapsed, options.dt);
      world.Step(options.dt);

      const bool pausing = player->isPausing || player->isGamePaused;
      if (pausing != paused) {
        paused = pausing;
        const double now = world.time().time() - startTime;
        out << (paused ? Line("t=%5.1f pause: the finger lifts at distance %.1f, the clock eases "
                              "to a stop\n",
                              now, car->distanceTravelled)
                       : Line("t=%5.1f resume: the finger touches again, the clock eases back up\n",
                              now));
      }
      for (RaceCar& entry : cars) {
        if (entry.finishTime < 0.0 && entry.finishPlace() > 0)
          entry.finishTime = world.time().time() - startTime;
        // The line is counted in the frame step, so a car may end one frame past it unfinished.
        const bool pastLine = line > 0.0f && entry.finishPlace() == 0 && entry.counter &&
                              entry.counter->distance > line;
        entry.framesPastLine = pastLine ? entry.framesPastLine + 1 : 0;
        if (entry.framesPastLine == 2) {
          err << Line("toboggan: race %d: %s passed the finish line without finishing\n", race,
                      entry.name.c_str());
          passedUnfinished = true;
        }
      }
      if (passedUnfinished) break;  // the race cannot end as it should
      if (world.time().time() - startTime + 1e-6 >= nextReport) {
        out << Line(
                   "t=%5.1f rank=%d distance=%8.2f speed=%6.2f deviation=%+.3f state=%s "
                   "timeScale=%.2f | ",
                   nextReport, cars.front().counter->rank, car->distanceTravelled, car->speed,
                   car->deviation, MotionState(*car), world.time().timeScale())
            << Standings(cars) << '\n';
        nextReport += 1.0;
      }
      if (!outcome) outcome = Outcome(canvas->gameState);
      if (outcome && (next = ShownNextButton())) break;
    }

    out << "finish: " << FinishOrder(cars) << '\n';
    const int level = game::SavedState::Read(world, game::SavedState::kCurrentLevel);
    // A level picked on the command line is played again and again; the progress stays put.
    const bool picked = runtime.settings().IsPinned(game::SavedState::kCurrentLevel.name);
    const double seconds = world.time().time() - startTime;
    out << Line("result: %s after %.1f s of game time, rank %d, level %d %s\n",
                outcome ? outcome : "timed out", seconds, cars.front().counter->rank, level,
                picked ? "picked" : "stored");
    if (down) finger.Lift();
    if (passedUnfinished) return 1;
    if (options.onRaceEnd && (outcome || options.cutAtSeconds))
      options.onRaceEnd(ResultOf(race, raceLevel, outcome, seconds, cars, slots));
    if (!outcome && !options.cutAtSeconds) {
      err << Line("toboggan: race %d did not end within %.1f s of game time\n", race,
                  static_cast<double>(options.seconds));
      return 1;
    }
    if (race == options.races) break;
    if (!next) {
      err << Line("toboggan: race %d: the game-over panel never offered the next race\n", race);
      return 1;
    }

    // Press the next button and wait for the level flow to bring the next race in.
    engine::Ref<engine::GameObject> previous(root);
    engine::Vector2 centre;
    if (!runtime.uiCentreOf || !runtime.uiCentreOf(*next, centre)) {
      err << "toboggan: the next button is not on the screen\n";
      return 1;
    }
    runtime.input().Push(engine::PointerEvent::Down, centre);
    world.Step(options.dt);
    runtime.input().Push(engine::PointerEvent::Up, centre);
    for (int frame = 0; previous && frame < 600; ++frame)
      world.Step(options.dt);
    if (previous) {
      err << Line("toboggan: race %d: the next button did not start another race\n", race);
      return 1;
    }
    if (!AwaitLevel(world, options.dt, err)) return 1;
  }
  return 0;
}

}  // namespace app
