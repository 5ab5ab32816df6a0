#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/app/Runtime.h"
#include "engine/input/Input.h"
#include "engine/path/TrackPath.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/StoredSettings.h"
#include "game/flow/SavedState.h"
#include "game/race/AIPathFollower.h"
#include "game/race/GameManager.h"
#include "game/race/PathFollower.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFirstRaced = 2;
constexpr int kLastLevel = 15;

// The race scene playing one level, picked as a developer picks it.
class LevelRace {
 public:
  explicit LevelRace(int level) : runtime_(Options(scratch_)) {
    app::InstallGame(runtime_);
    runtime_.settings().Pin(game::SavedState::kCurrentLevel.name, level);
    world().LoadSceneNow(world().scenes().IndexOf("Gameplay"));
    // The level comes in once the levels before it have gone, a fifth of a second each.
    for (int frame = 0; frame < 600 && !world().Find("PlayerCar"); ++frame)
      world().Step(kFrame);
  }

  engine::World& world() { return runtime_.world(); }
  bool Ready() { return world().Find("PlayerCar") != nullptr; }
  // The path the race setup built, null when there is none.
  const engine::VertexPath* Track() {
    const game::GameManager* setup = game::GameManager::Instance.get();
    const engine::TrackPath* track = setup ? setup->path.get() : nullptr;
    return track ? track->path().get() : nullptr;
  }
  void Touch() {
    const engine::Vector2 screen = runtime_.screenSize();
    runtime_.input().Push(engine::PointerEvent::Down, {screen.x * 0.5f, screen.y * 0.5f});
  }
  // The speed factor of every car, the player's first.
  std::vector<float> SpeedFactors() {
    std::vector<float> factors;
    factors.push_back(
        world().Find("PlayerCar")->GetComponent<game::PathFollower>()->speedMultiplicator);
    for (int n = 1; n <= 5; ++n) {
      engine::GameObject* car = world().Find("AiCar" + std::to_string(n));
      factors.push_back(car ? car->GetComponent<game::AIPathFollower>()->speedMultiplicator
                            : -1.0f);
    }
    return factors;
  }

 private:
  static engine::RuntimeOptions Options(const engine::ScratchDirectory& scratch) {
    engine::RuntimeOptions options;
    options.dataDirectory = scratch.path();
    return options;
  }
  engine::ScratchDirectory scratch_{"toboggan-levels"};
  engine::Runtime runtime_;
};

// Every level from the second on is raced on its own track, and its grid leaves the cars room:
// no car's bumpers meet another's (which would double its speed) from the moment the level comes
// in until a second after the start tap.
TEST(LevelsTest, EveryLevelRacesItsOwnTrackAndStartsWithoutABoost) {
  std::map<int, int> lengths;  // track length -> level
  for (int level = kFirstRaced; level <= kLastLevel; ++level) {
    LevelRace race(level);
    ASSERT_TRUE(race.Ready()) << "level " << level << " brought no player's car in";
    const engine::VertexPath* track = race.Track();
    ASSERT_NE(track, nullptr) << "level " << level;
    const int length = static_cast<int>(track->length());
    EXPECT_FALSE(lengths.contains(length))
        << "level " << level << " has the track length of level " << lengths[length];
    lengths[length] = level;

    const std::vector<float> still(6, 1.0f);
    for (int frame = 0; frame < 30; ++frame) {
      race.world().Step(kFrame);
      ASSERT_EQ(race.SpeedFactors(), still) << "level " << level << ", frame " << frame;
    }
    race.Touch();
    for (int frame = 0; frame < 60; ++frame) {
      race.world().Step(kFrame);
      ASSERT_EQ(race.SpeedFactors(), still)
          << "level " << level << ", frame " << frame << " after the tap";
    }
  }
}

}  // namespace
