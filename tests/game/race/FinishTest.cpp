#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "StandingsRig.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Image.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"
#include "game/race/AIPathFollower.h"
#include "game/race/Finish.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "game/race/RaceManager.h"

namespace game {
namespace {

using engine::LogLevel;
using testing::standings::StandingsRig;

int SuccessHaptics(StandingsRig& rig) {
  const auto& requests = rig.race.runtime->haptics().requests();
  return static_cast<int>(
      std::count(requests.begin(), requests.end(), engine::HapticPattern::Success));
}

// The k-th car over the line parks at spot k, on alternating sides, slower the later it comes;
// the finish particle plays for the first car only, and the player's crossing (in whatever place)
// completes the level.
TEST(FinishTest, EachCarParksByItsPlace) {
  struct Case {
    const char* name;
    std::array<int, StandingsRig::kCars> order;
  };
  const Case cases[] = {
      {"the player first", {0, 1, 2, 3, 4, 5}},
      {"the player third, after two AI cars", {1, 2, 0, 3, 4, 5}},
      {"the player last", {5, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandingsRig rig;
    rig.Steps(2);
    bool playerOver = false;
    for (int place = 1; place <= StandingsRig::kCars; ++place) {
      SCOPED_TRACE("place " + std::to_string(place));
      const int index = c.order[static_cast<std::size_t>(place - 1)];
      StandingsRig::Car& car = rig.car(index);
      rig.Cross(index);
      playerOver = playerOver || index == StandingsRig::kPlayer;

      EXPECT_EQ(rig.finish->playerCount, place);
      EXPECT_TRUE(car.isfinish());
      EXPECT_NEAR(car.finishDistanceTravelled(), StandingsRig::SpotDistance(place), 0.05f);
      EXPECT_FLOAT_EQ(car.finishDeviation(), place % 2 == 1 ? 0.3f : -0.3f);
      EXPECT_FLOAT_EQ(car.speed(), 40.0f - 3.0f * static_cast<float>(place));
      EXPECT_FLOAT_EQ(car.maxSpeed(), 40.0f - 3.0f * static_cast<float>(place));
      EXPECT_FALSE(car.box->enabled());
      EXPECT_EQ(rig.finishParticle->isPlaying(), place == 1);
      rig.finishParticle->Stop();
      EXPECT_EQ(rig.standings->canSort, !playerOver);
      EXPECT_EQ(rig.canvas->gameState, playerOver ? GameState::LevelCompleted : GameState::None);
      EXPECT_EQ(SuccessHaptics(rig), playerOver ? 1 : 0);
    }

    // Driving into the line again counts nobody twice.
    for (int i = 0; i < StandingsRig::kCars; ++i)
      rig.MoveTo(i, StandingsRig::kFinishZ);
    rig.Steps(2);
    EXPECT_EQ(rig.finish->playerCount, StandingsRig::kCars);
    for (int place = 1; place <= StandingsRig::kCars; ++place) {
      const int index = c.order[static_cast<std::size_t>(place - 1)];
      EXPECT_FLOAT_EQ(rig.car(index).speed(), 40.0f - 3.0f * static_cast<float>(place));
    }
    EXPECT_FALSE(rig.finishParticle->isPlaying());
    EXPECT_EQ(SuccessHaptics(rig), 1);
    EXPECT_EQ(SavedState::Read(rig.world, SavedState::kCurrentLevel), 5)
        << "one completed level for the race";
  }
}

TEST(FinishTest, ThePlayersCrossingFreezesTheStandingsAndOpensTheCompletedPanel) {
  engine::LogCapture log;
  StandingsRig rig;
  const float distances[] = {130, 150, 140, 120, 110, 100};
  for (int i = 0; i < StandingsRig::kCars; ++i)
    rig.car(i).counter->distance = distances[i];
  rig.Steps(2);
  ASSERT_EQ(rig.player().counter->rank, 3);
  ASSERT_FALSE(rig.levelStateBanner->activeSelf());
  ASSERT_FALSE(rig.panel->gameObject().activeSelf());
  ASSERT_TRUE(rig.player().warp->activeSelf());

  rig.Cross(1);
  rig.Cross(2);
  rig.Cross(StandingsRig::kPlayer);
  EXPECT_FALSE(rig.standings->canSort);
  EXPECT_FLOAT_EQ(rig.player().control->finishDeviation, 0.3f);
  EXPECT_FLOAT_EQ(rig.player().player->speed, 31.0f);
  EXPECT_NEAR(rig.player().player->finishDistanceTravelled, StandingsRig::SpotDistance(3), 0.05f);
  EXPECT_FALSE(rig.player().warp->activeSelf());
  EXPECT_TRUE(rig.panel->gameObject().activeSelf());
  EXPECT_EQ(rig.canvas->gameState, GameState::LevelCompleted);
  EXPECT_EQ(SavedState::Read(rig.world, SavedState::kCurrentLevel), 5);
  EXPECT_EQ(SuccessHaptics(rig), 1);

  // AI cars that overtake now change neither the player's place nor any label.
  std::vector<std::string> labels;
  std::vector<int> ranks;
  for (StandingsRig::Car& car : rig.cars) {
    labels.push_back(car.label->text);
    ranks.push_back(car.counter->rank);
  }
  rig.car(5).counter->distance = 900.0f;
  rig.car(4).counter->distance = 800.0f;
  rig.player().counter->distance = 0.0f;
  rig.Steps(5);
  for (std::size_t i = 0; i < rig.cars.size(); ++i) {
    EXPECT_EQ(rig.cars[i].label->text, labels[i]) << "car " << i;
    EXPECT_EQ(rig.cars[i].counter->rank, ranks[i]) << "car " << i;
  }
  EXPECT_EQ(rig.rows[2]->sprite, StandingsRig::kGreenSprite) << "the leaderboard has the 3rd";
  EXPECT_TRUE(rig.victory->activeSelf());

  // The camera swings to the finish view over a second; the panel comes in 3 s after the
  // crossing (the two Cross frames and the five above have passed since).
  rig.RunFor(1.2f);
  EXPECT_NEAR(rig.camera->followOffset.x, 5.0f, 1e-3f);
  EXPECT_NEAR(rig.camera->followOffset.y, 9.0f, 1e-3f);
  EXPECT_NEAR(rig.camera->followOffset.z, -10.0f, 1e-3f);
  rig.RunFor(1.62f);
  EXPECT_FALSE(rig.levelStateBanner->activeSelf()) << "2.94 s after the crossing";
  rig.RunFor(0.1f);
  EXPECT_TRUE(rig.levelStateBanner->activeSelf()) << "3.04 s after the crossing";
  EXPECT_EQ(
      log.Count(LogLevel::Error, "Finish: raceManager is missing; the standings keep running"), 0);
}

// A car over the line ranks by its place of crossing, even where a car still racing was further
// along in the last sort; the player's HUD and leaderboard show that place.
TEST(FinishTest, AFinishedCarRanksByItsPlaceOfCrossing) {
  StandingsRig rig;
  const float distances[] = {150, 199, 196, 120, 110, 100};
  for (int i = 0; i < StandingsRig::kCars; ++i)
    rig.car(i).counter->distance = distances[i];
  rig.Steps(2);
  ASSERT_EQ(rig.player().counter->rank, 3);

  rig.Cross(1);
  rig.Cross(StandingsRig::kPlayer);  // second over the line, car 2 still racing ahead of it
  EXPECT_EQ(rig.car(1).counter->rank, 1);
  EXPECT_EQ(rig.player().counter->rank, 2);
  EXPECT_EQ(rig.player().label->text, "2nd");
  EXPECT_EQ(rig.car(2).counter->rank, 3);
  EXPECT_EQ(rig.car(2).label->text, "3rd");
  rig.Steps(2);
  EXPECT_EQ(rig.playerPos->text, "2nd");
  EXPECT_EQ(rig.rows[1]->sprite, StandingsRig::kGreenSprite) << "the leaderboard has the 2nd";

  // The cars after the player take their places of crossing too; the player's stays.
  const int later[] = {5, 2, 3, 4};
  for (int place = 3; place <= StandingsRig::kCars; ++place) {
    rig.Cross(later[place - 3]);
    EXPECT_EQ(rig.car(later[place - 3]).counter->rank, place);
    EXPECT_EQ(rig.car(later[place - 3]).label->text, RaceManager::kRankTexts[place - 1]);
    EXPECT_EQ(rig.player().counter->rank, 2);
  }
}

// From the player's crossing on, each leaderboard row shows its car's time as it crosses: the
// winner's from the start tap, the others' gap to the winner; a car still racing shows none.
TEST(FinishTest, TheLeaderboardShowsFinishTimesAndGapsToTheWinner) {
  StandingsRig rig;
  const float distances[] = {150, 199, 196, 120, 110, 100};
  for (int i = 0; i < StandingsRig::kCars; ++i)
    rig.car(i).counter->distance = distances[i];
  rig.RunFor(2.0f);  // before the start tap: not counted
  rig.loader->TouchStart = true;
  rig.RunFor(1.0f);
  rig.Cross(1);
  rig.RunFor(0.5f);
  rig.Cross(StandingsRig::kPlayer);
  rig.Steps(1);
  const auto seconds = [&](int row) {
    const std::string& text = rig.rowTimes[static_cast<std::size_t>(row)]->text;
    EXPECT_TRUE(text.ends_with(" s")) << text;
    return std::stof(text.substr(text.starts_with('+') ? 1 : 0));
  };
  EXPECT_NEAR(seconds(0), 1.0f, 0.1f);
  EXPECT_EQ(rig.rowTimes[1]->text.front(), '+');
  EXPECT_NEAR(seconds(1), 0.5f + 2 * StandingsRig::kStep, 0.05f);
  for (int row = 2; row < StandingsRig::kCars; ++row)
    EXPECT_EQ(rig.rowTimes[static_cast<std::size_t>(row)]->text, "") << "still racing";

  rig.RunFor(1.0f);
  rig.Cross(2);
  rig.Steps(1);
  EXPECT_NEAR(seconds(2), 1.5f + 4 * StandingsRig::kStep, 0.05f);
  EXPECT_EQ(rig.rowTimes[3]->text, "");
}

// Puts a car at arc length `z`, its body there too, as a long frame would leave it.
void CarryTo(StandingsRig& rig, int index, float z) {
  StandingsRig::Car& car = rig.car(index);
  (car.player ? car.player->distanceTravelled : car.ai->distanceTravelled) = z;
  rig.MoveTo(index, z);
}

// A long frame carries a car from well before the line to well past it, so its body never
// overlaps the trigger in a physics step: its arc length past the line counts it all the same.
TEST(FinishTest, ACarCarriedThroughTheLineInOneFrameIsCounted) {
  StandingsRig rig;
  rig.Steps(2);
  const auto driveTo = [&](int index, float z) {
    CarryTo(rig, index, z);
    rig.Steps(1);
  };
  int place = 0;
  for (const int index : {2, StandingsRig::kPlayer}) {
    SCOPED_TRACE("car " + std::to_string(index));
    driveTo(index, StandingsRig::kFinishZ - 20.0f);
    EXPECT_FALSE(rig.car(index).isfinish());
    driveTo(index, StandingsRig::kFinishZ + 15.0f);
    ++place;
    EXPECT_TRUE(rig.car(index).isfinish());
    EXPECT_FALSE(rig.car(index).box->enabled());
    EXPECT_EQ(rig.finish->playerCount, place);
    EXPECT_NEAR(rig.car(index).finishDistanceTravelled(), StandingsRig::SpotDistance(place), 0.05f);
  }
  EXPECT_EQ(rig.canvas->gameState, GameState::LevelCompleted);
  rig.Steps(3);
  EXPECT_EQ(rig.finish->playerCount, 2) << "a car past the line is counted once";
}

// Two cars carried over the line in the same frame take their places by how far past it they are.
TEST(FinishTest, CarsCarriedOverInOneFrameArePlacedByHowFarPastTheLineTheyAre) {
  StandingsRig rig;
  rig.Steps(2);
  CarryTo(rig, 3, StandingsRig::kFinishZ + 6.0f);
  CarryTo(rig, StandingsRig::kPlayer, StandingsRig::kFinishZ + 4.0f);
  CarryTo(rig, 1, StandingsRig::kFinishZ + 9.0f);
  rig.Steps(1);
  const std::pair<int, int> places[] = {{1, 1}, {3, 2}, {StandingsRig::kPlayer, 3}};
  for (const auto& [index, expected] : places) {
    SCOPED_TRACE("car " + std::to_string(index));
    EXPECT_TRUE(rig.car(index).isfinish());
    EXPECT_NEAR(rig.car(index).finishDistanceTravelled(), StandingsRig::SpotDistance(expected),
                0.05f);
  }
  EXPECT_EQ(rig.finish->playerCount, 3);
}

TEST(FinishTest, OnlyCarsAreCounted) {
  for (const char* tag : {"Untagged", "Bumper", "player"}) {
    SCOPED_TRACE(tag);
    StandingsRig rig;
    engine::GameObject& stray = rig.world.CreateObject("Stray");
    stray.SetTag(tag);
    stray.transform().SetPosition({0.0f, 0.0f, 150.0f});
    auto& box = stray.AddComponent<engine::BoxCollider>();
    stray.AddComponent<engine::Rigidbody>().isKinematic = true;
    rig.Steps(1);
    stray.transform().SetPosition({0.0f, 0.0f, StandingsRig::kFinishZ});
    rig.Steps(2);
    EXPECT_EQ(rig.finish->playerCount, 0);
    EXPECT_TRUE(box.enabled());
    EXPECT_FALSE(rig.finishParticle->isPlaying());
    EXPECT_TRUE(rig.standings->canSort);
  }
}

TEST(FinishTest, ACarWithoutAParkingSpotRacesOn) {
  engine::LogCapture log;
  StandingsRig rig;
  rig.finish->finishLineFinishPositions.resize(1);
  rig.Steps(1);
  rig.Cross(1);
  rig.Cross(2);
  EXPECT_TRUE(rig.car(1).isfinish());
  EXPECT_FALSE(rig.car(2).isfinish());
  EXPECT_FLOAT_EQ(rig.car(2).speed(), 34.0f);
  EXPECT_FLOAT_EQ(rig.car(2).finishDeviation(), -0.3f);
  EXPECT_EQ(rig.finish->playerCount, 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Finish: finishLineFinishPositions has no parking spot 1 for car 2"));
}

}  // namespace
}  // namespace game
