#include "app/RaceCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "app/GameSetup.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/DataDirectory.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"

namespace app {

namespace {

// A fresh data directory for runs that were not given one, removed afterwards.

const char* MotionState(const game::PathFollower& car) {
  if (car.isfinish) return "finished";
  if (!car.isStart) return "waiting";
  if (car.istransation) return "climbing";
  if (!car.onPath) return "gliding";
  return "racing";
}

// A finger that behaves like a person's: it stays down and slides sideways so that the car's
// target deviation heads for a lane, picking a new lane every few seconds.
class Finger {
 public:
  Finger(engine::InputSystem& input, engine::Vector2 screen, std::uint32_t seed)
      : input_(input), screen_(screen), random_(seed), x_(screen.x * 0.5f) {}

  void Press() { input_.Push(engine::PointerEvent::Down, {x_, screen_.y * 0.5f}); }
  void Lift() { input_.Push(engine::PointerEvent::Up, {x_, screen_.y * 0.5f}); }

  // Moves towards the current lane; called once per frame while the finger is down.
  void Steer(const game::Player& player, double gameTime, float dt) {
    if (gameTime >= nextLaneChange_) {
      lane_ = random_.Range(-0.6f, 0.6f);
      nextLaneChange_ = gameTime + random_.Range(2.0f, 5.0f);
    }
    const float perPixel = player.dragControl * dt;
    if (perPixel <= 0.0f) return;
    // Close a fifth of the gap each frame, never sliding more than 40 px at once.
    const float wanted = (lane_ - player.targetDeviation) * 0.2f / perPixel;
    x_ = std::clamp(x_ + std::clamp(wanted, -40.0f, 40.0f), 0.0f, screen_.x);
    input_.Push(engine::PointerEvent::Move, {x_, screen_.y * 0.5f});
  }

 private:
  engine::InputSystem& input_;
  engine::Vector2 screen_;
  engine::Random random_;
  float x_;
  float lane_ = 0.0f;
  double nextLaneChange_ = 0.0;
};

std::string Line(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

}  // namespace

int RunRace(const RaceOptions& options, std::ostream& out, std::ostream& err) {
  // The race's own trace lines would bury the progress report; stdout carries the report alone.
  engine::Log::SetConsoleEnabled(false);
  engine::ScratchDirectory scratch("toboggan-race");
  engine::RuntimeOptions runtimeOptions;
  runtimeOptions.seed = options.seed;
  runtimeOptions.dataDirectory = options.dataDirectory.value_or(scratch.path());
  engine::Runtime runtime(runtimeOptions);
  InstallGame(runtime);
  engine::World& world = runtime.world();

  const int gameplay = world.scenes().IndexOf("Gameplay");
  if (gameplay < 0) {
    err << "toboggan: the build list has no Gameplay scene\n";
    return 1;
  }
  world.LoadSceneNow(gameplay);
  engine::GameObject* root = world.Find("PlayerCar");
  game::PathFollower* car = root ? root->GetComponent<game::PathFollower>() : nullptr;
  game::Player* player = root ? root->GetComponent<game::Player>() : nullptr;
  if (!car || !player) {
    err << "toboggan: the Gameplay scene has no PlayerCar with a PathFollower and a Player\n";
    return 1;
  }

  Finger finger(runtime.input(), runtime.screenSize(), options.seed);
  world.RunFrames(30, options.dt);  // the scene settles and the car model spawns
  finger.Press();                   // the start tap, held from here on
  bool down = true;
  const double liftAt = options.seconds * 0.4;
  double touchAgainAt = -1.0;

  const float pathLength =
      car->trackPath && car->trackPath->path() ? car->trackPath->path()->length() : 0.0f;
  const double startTime = world.time().time();
  double nextReport = 1.0;
  std::string outcome = "timed out";
  // Real time bounds the run too, so a race that stays paused cannot spin for ever.
  const double realLimit = world.time().unscaledTime() + options.seconds * 3.0 + 30.0;
  while (world.time().time() - startTime < options.seconds &&
         world.time().unscaledTime() < realLimit) {
    const double elapsed = world.time().time() - startTime;
    if (options.bot == BotMode::Lift && down && elapsed >= liftAt && touchAgainAt < 0) {
      finger.Lift();
      down = false;
      touchAgainAt = world.time().unscaledTime() + 3.0;  // the clock eases to a stop meanwhile
    } else if (!down && touchAgainAt >= 0 && world.time().unscaledTime() >= touchAgainAt) {
      finger.Press();
      down = true;
    }
    if (down) finger.Steer(*player, elapsed, options.dt);
    world.Step(options.dt);

    if (world.time().time() - startTime + 1e-6 >= nextReport) {
      out << Line("t=%5.1f distance=%8.2f speed=%6.2f deviation=%+.3f state=%s timeScale=%.2f\n",
                  nextReport, car->distanceTravelled, car->speed, car->deviation, MotionState(*car),
                  world.time().timeScale());
      nextReport += 1.0;
    }
    if (car->isfinish || (pathLength > 0 && car->distanceTravelled >= pathLength - 0.5f)) {
      outcome = "reached the end of the path";
      break;
    }
    if (root->transform().position().y < -290.0f) {
      outcome = "fell off the track";
      break;
    }
  }
  out << Line("summary: %s after %.1f s of game time, distance %.2f of %.2f\n", outcome.c_str(),
              world.time().time() - startTime, car->distanceTravelled, pathLength);
  return 0;
}

}  // namespace app
