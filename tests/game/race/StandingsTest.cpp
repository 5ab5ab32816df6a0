/*
 * Checks the race standings from the sort up to the screen: cars ranked by distance, opponent
 * names drawn, the player's rank text, progress bar and leaderboard, and the skip-level path. The
 * ranking tests write distances straight into bare counters and run frames, after which
 * RaceManager has reordered its list and written ranks and labels back. The HUD tests do the same
 * on a full StandingsRig, where the player's isfinish flag sets off the leaderboard. The name
 * draws need no world, only a seeded generator, so their results repeat from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "RaceRuntime.h"
#include "StandingsRig.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Methods.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/WorldText.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/flow/SavedState.h"
#include "game/race/DistanceCounter.h"
#include "game/race/Finish.h"
#include "game/race/PathFollower.h"
#include "game/race/RaceManager.h"
#include "game/race/UiManager.h"
#include "tests/game/PortStandIns.h"

namespace game {
namespace {

using engine::LogLevel;
using testing::standings::StandingsRig;

// --- Ranking
// --------------------------------------------------------------------------------------

// The standings on their own: labelled counters in a configured order.
struct RankedField {
  explicit RankedField(int count = 6) { Build(count); }

  // Gives RaceManager its list in creation order and keeps the same order in counters. The
  // standings reorder only their own list, so counters stays the fixed reference that Order()
  // measures against. Each label starts as "-", which lets a test tell an untouched label from a
  // written one.
  void Build(int count) {
    world().BeginBatch();
    standings = &world().CreateObject("Standings").AddComponent<RaceManager>();
    for (int i = 0; i < count; ++i) {
      engine::GameObject& car = world().CreateObject("Car" + std::to_string(i));
      DistanceCounter& counter = car.AddComponent<DistanceCounter>();
      engine::WorldText& label =
          world().CreateObject("Label", &car.transform()).AddComponent<engine::WorldText>();
      label.text = "-";
      counter.text = engine::Ref<engine::WorldText>(label);
      counters.push_back(&counter);
      standings->allDistance.emplace_back(counter);
    }
    world().EndBatch();
  }

  engine::World& world() { return race.world(); }

  // Takes distances by configured index, not by current place, so the same position means the same
  // car before and after a sort. The list must not be longer than counters.
  void SetDistances(const std::vector<float>& distances) {
    for (std::size_t i = 0; i < distances.size(); ++i)
      counters[i]->distance = distances[i];
  }

  // The counters' configured indices in the standings' current order.
  std::vector<int> Order() const {
    std::vector<int> order;
    for (const auto& ref : standings->allDistance) {
      // Cars are matched by address, since their ranks and labels are the very things under test.
      // A reference that is not among the counters comes out as counters.size(), an index no
      // expected order contains.
      const auto found = std::find(counters.begin(), counters.end(), ref.get());
      order.push_back(static_cast<int>(found - counters.begin()));
    }
    return order;
  }

  void ExpectRankedAs(const std::vector<int>& order) {
    // A wrong order ends this helper at once, before its entries are used as indices, but the
    // calling test carries on.
    ASSERT_EQ(Order(), order);
    for (std::size_t k = 0; k < order.size(); ++k) {
      const DistanceCounter& counter = *counters[static_cast<std::size_t>(order[k])];
      // Ranks count from 1 while the label table counts from 0: the leader, at k = 0, has rank 1
      // and shows kRankTexts[0].
      EXPECT_EQ(counter.rank, static_cast<int>(k) + 1) << "place " << k;
      EXPECT_EQ(counter.text->text, RaceManager::kRankTexts[k]) << "place " << k;
    }
  }

  // Declared before the race, so capturing starts before the world is built and ends after it is
  // gone.
  engine::LogCapture log;
  testing::RaceRuntime race;
  RaceManager* standings = nullptr;
  std::vector<DistanceCounter*> counters;
};

class RankingTest : public ::testing::Test, public RankedField {};

// For the tie case, cars 1 and 3 at 50 come first, then car 2 at 30, car 5 at 20, car 0 at 10 and
// car 4 at 0.
TEST(RankingTableTest, OrdersTheCarsByDistanceLeaderFirst) {
  struct Case {
    const char* name;
    std::vector<float> distances;
    std::vector<int> order;
  };
  const Case cases[] = {
      // The second and fourth cars tie and keep their configured order.
      {"a tie", {10, 50, 30, 50, 0, 20}, {1, 3, 2, 5, 0, 4}},
      {"rising", {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}},
      {"all level", {7, 7, 7, 7, 7, 7}, {0, 1, 2, 3, 4, 5}},
      {"negative and fractional", {-1, 0.5f, 0.25f, -2, 0.5f, 0}, {1, 4, 2, 5, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new field for each case, because ties depend on the order the previous frame left behind;
    // reusing one would carry the order of one case into the next.
    RankedField fresh;
    fresh.SetDistances(c.distances);
    fresh.race.Frames(1);
    fresh.ExpectRankedAs(c.order);
  }
}

TEST_F(RankingTest, TiedCarsKeepTheOrderOfThePreviousFrame) {
  SetDistances({10, 50, 30, 50, 0, 20});
  race.Frames(1);
  ExpectRankedAs({1, 3, 2, 5, 0, 4});
  // The fourth car edges ahead for a frame, then falls back level: it keeps the lead of the tie.
  counters[3]->distance = 51;
  race.Frames(1);
  ExpectRankedAs({3, 1, 2, 5, 0, 4});
  // The sort starts from the list as it stands, now with car 3 ahead of car 1. Equal distances are
  // not swapped, so the five further frames must not bring the configured order back.
  counters[3]->distance = 50;
  race.Frames(5);
  ExpectRankedAs({3, 1, 2, 5, 0, 4});
}

TEST_F(RankingTest, TheTutorialKeepsTheConfiguredLabelsAndRanks) {
  standings->isTutorial = true;
  // Sets ranks 1 to 6 by hand in configured order; the distances below would give a different
  // order, so a ranking pass would show in the ranks as well as in the labels.
  for (std::size_t i = 0; i < counters.size(); ++i)
    counters[i]->rank = static_cast<int>(i) + 1;
  SetDistances({10, 50, 30, 50, 0, 20});
  race.Frames(3);
  // The direct call must leave the list alone too, not just the per-frame update.
  standings->BubbleSort(standings->allDistance);
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  for (std::size_t i = 0; i < counters.size(); ++i) {
    EXPECT_EQ(counters[i]->rank, static_cast<int>(i) + 1);
    EXPECT_EQ(counters[i]->text->text, "-");
  }
}

TEST_F(RankingTest, StopsWhileCanSortIsClear) {
  SetDistances({10, 50, 30, 50, 0, 20});
  race.Frames(1);
  standings->canSort = false;
  // Car 0 would now lead by far, so an unchanged order shows that sorting has stopped and not
  // merely that the result came out the same.
  SetDistances({90, 0, 0, 0, 0, 0});
  race.Frames(3);
  ExpectRankedAs({1, 3, 2, 5, 0, 4});
}

TEST(RankingTableTest, AnIncompleteFieldIsReportedOnceAndNotRanked) {
  const char* error =
      "RaceManager: allDistance must hold six distance counters; the standings are not ranked";
  struct Case {
    const char* name;
    int counters;
    bool breakOne;
  };
  const Case cases[] = {{"five counters", 5, false}, {"a missing counter", 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RankedField fresh(c.counters);
    if (c.breakOne) fresh.standings->allDistance[2] = nullptr;
    // Rising distances are the reverse of the configured order, so any ranking that slipped
    // through would change ranks and labels. Four frames then show that the error is logged once
    // and not per frame.
    for (std::size_t i = 0; i < fresh.counters.size(); ++i)
      fresh.counters[i]->distance = static_cast<float>(i);
    fresh.race.Frames(4);
    EXPECT_EQ(fresh.log.Count(LogLevel::Error, error), 1);
    for (DistanceCounter* counter : fresh.counters) {
      EXPECT_EQ(counter->rank, 0);
      EXPECT_EQ(counter->text->text, "-");
    }
  }
}

// --- Name drawing -----------------------------------------------------------------------------

TEST(NameDrawTest, ShufflingSixNamesGivesAPermutationOfThem) {
  const std::vector<std::string> names = {"Ash", "Bo", "Cy", "Dee", "Eli", "Fay"};
  std::set<std::vector<std::string>> seen;
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    engine::Random random(seed);
    std::vector<std::string> shuffled = names;
    UiManager::Shuffle(shuffled, random);
    // Sorting the shuffled copy and comparing it with the already alphabetical names proves that
    // nothing was lost or doubled.
    std::vector<std::string> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, names) << "seed " << seed;
    seen.insert(shuffled);
  }
  // Six names have 720 orders, so a few repeats among fifty seeds are tolerable, while a shuffle
  // that hardly moves anything would fall short of 41 different ones.
  EXPECT_GT(seen.size(), 40u) << "fifty seeds should give many different orders";
}

// Every element may stay where it is or go to any later place: each of the six orders of three
// names turns up.
TEST(NameDrawTest, ShufflingReachesEveryOrder) {
  std::set<std::vector<int>> seen;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    engine::Random random(seed);
    std::vector<int> list = {0, 1, 2};
    UiManager::Shuffle(list, random);
    seen.insert(list);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(NameDrawTest, ListsOfFewerThanTwoStayAsTheyAre) {
  engine::Random random(3);
  // Keeps the generator's state from before the shuffles. If both calls leave the generator alone,
  // its next number equals the first one drawn from this copy.
  const engine::Random before = random;
  std::vector<std::string> empty;
  std::vector<std::string> one = {"Solo"};
  UiManager::Shuffle(empty, random);
  UiManager::Shuffle(one, random);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<std::string>{"Solo"});
  engine::Random copy = before;
  EXPECT_EQ(random.NextU32(), copy.NextU32()) << "no draw is spent on a list that cannot change";
}

TEST(NameDrawTest, DrawsDistinctNamesFromACopy) {
  const std::vector<std::string> names = {"Ash", "Bo", "Cy", "Dee", "Eli", "Fay", "Gus", "Hal"};
  struct Case {
    int count;
    std::size_t expected;
  };
  // A request for more names than exist is cut to the list: 10 out of 8 gives 8. A request for 0
  // gives an empty list.
  for (const Case c : {Case{6, 6}, Case{8, 8}, Case{10, 8}, Case{0, 0}}) {
    SCOPED_TRACE(c.count);
    engine::Random random(9);
    const std::vector<std::string> drawn =
        UiManager::GetUniqueRandomElements(names, c.count, random);
    ASSERT_EQ(drawn.size(), c.expected);
    const std::set<std::string> distinct(drawn.begin(), drawn.end());
    EXPECT_EQ(distinct.size(), drawn.size());
    // With the distinctness check above, this shows that the draw repeats no name and invents
    // none.
    for (const std::string& name : drawn)
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
}

// --- HUD --------------------------------------------------------------------------------------

// Distances that put the player at `rank`: the AI cars run at 110..150.
void PutPlayerAt(StandingsRig& rig, int rank) {
  for (int i = 1; i < StandingsRig::kCars; ++i)
    rig.car(i).counter->distance = 100.0f + 10.0f * static_cast<float>(i);
  // Lands halfway between two AI cars, so there is never a tie. For rank 3 it gives 135: behind
  // the cars at 150 and 140, ahead of those at 130, 120 and 110. Rank 1 gives 155 and rank 6 gives
  // 105.
  rig.player().counter->distance = 155.0f - 10.0f * static_cast<float>(rank - 1);
}

class HudTest : public ::testing::Test {
 protected:
  void PlacePlayer(int rank) { PutPlayerAt(rig, rank); }

  engine::LogCapture log;
  StandingsRig rig;
};

TEST_F(HudTest, StartFindsThePlayerAndDrawsSixOpponentNames) {
  rig.Steps(1);
  EXPECT_EQ(rig.hud->playerDistanceCounter.get(), rig.player().counter);
  EXPECT_EQ(rig.hud->playerText.get(), rig.player().label);
  EXPECT_EQ(rig.hud->playerPath.get(), rig.player().player);
  EXPECT_EQ(rig.hud->finish.get(), rig.finish);
  EXPECT_FALSE(rig.hud->finishOnce);
  ASSERT_EQ(rig.hud->uniqueNameList.size(), 6u);
  const std::set<std::string> distinct(rig.hud->uniqueNameList.begin(),
                                       rig.hud->uniqueNameList.end());
  EXPECT_EQ(distinct.size(), 6u);
  EXPECT_EQ(rig.hud->NameList.size(), 8u) << "the configured list is drawn from, not cut";
}

TEST_F(HudTest, ShowsThePlayersRankAsTheCarsLabelDoes) {
  // The ranks go from the middle to first to last, so the text has to follow the player both up
  // and down on the same rig.
  for (int rank : {3, 1, 6}) {
    PlacePlayer(rank);
    rig.Steps(2);
    EXPECT_EQ(rig.playerPos->text, RaceManager::kRankTexts[rank - 1]);
    EXPECT_EQ(rig.playerPos->text, rig.player().label->text);
  }
}

TEST_F(HudTest, TheProgressBarFillsTowardsTheFinish) {
  struct Case {
    float travelled;
    float finishZ;
    float fill;
  };
  // The fill is the distance travelled divided by the finish's distance, held at 1 once the finish
  // is passed: 50 / 200 gives 0.25, and 260 / 200 would give 1.3 but shows 1. The cases share one
  // rig, so the last one really moves a finish the HUD has already used.
  const Case cases[] = {
      {0.0f, 200.0f, 0.0f},
      {50.0f, 200.0f, 0.25f},
      {200.0f, 200.0f, 1.0f},
      {260.0f, 200.0f, 1.0f},
      // The finish's distance is asked anew every frame.
      {50.0f, 100.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.travelled);
    rig.player().player->distanceTravelled = c.travelled;
    rig.finish->transform().SetPosition({0.0f, 0.0f, c.finishZ});
    rig.Steps(1);
    EXPECT_NEAR(rig.fillBar->fillAmount, c.fill, 1e-3f);
  }
}

TEST(LeaderboardTest, MarksThePlayersRowAndNamesTheOthers) {
  for (int rank : {1, 3, 4, 6}) {
    SCOPED_TRACE(rank);
    // Each rank needs its own rig because the leaderboard is filled only once per race.
    StandingsRig fresh;
    PutPlayerAt(fresh, rank);
    // Starts in the state the leaderboard must change.
    fresh.victory->SetActive(rank > 3);
    fresh.Steps(2);
    ASSERT_EQ(fresh.player().counter->rank, rank);
    // The rank is already settled here, so the untouched "?" rows show that only the finish flag
    // fills them.
    for (engine::Text* name : fresh.rowNames)
      EXPECT_EQ(name->text, "?") << "no leaderboard before the player's finish";

    fresh.player().player->isfinish = true;
    fresh.Steps(1);
    EXPECT_TRUE(fresh.hud->finishOnce);
    for (int row = 0; row < StandingsRig::kCars; ++row) {
      const auto r = static_cast<std::size_t>(row);
      if (row == rank - 1) {
        EXPECT_EQ(fresh.rows[r]->sprite, StandingsRig::kGreenSprite);
        EXPECT_EQ(fresh.rowNames[r]->text, StandingsRig::kPlayerName);
      } else {
        EXPECT_EQ(fresh.rows[r]->sprite, StandingsRig::kRowSprite) << "row " << row;
        // Names are taken by row, not handed out in sequence: with the player third, row 2 shows
        // the player, the name at index 2 goes unused and row 3 still takes index 3. This is why
        // six names are drawn for five opponents.
        EXPECT_EQ(fresh.rowNames[r]->text, fresh.hud->uniqueNameList[r]) << "row " << row;
      }
    }
    // The first three places count as a victory; ranks 3 and 4 test both sides of that limit.
    EXPECT_EQ(fresh.victory->activeSelf(), rank <= 3);
  }
}

TEST_F(HudTest, TheLeaderboardIsFilledOnce) {
  PlacePlayer(2);
  rig.Steps(2);
  rig.player().player->isfinish = true;
  rig.Steps(1);
  ASSERT_EQ(rig.rowNames[1]->text, StandingsRig::kPlayerName);
  // Changes both sources of the row texts while isfinish stays set. If any of the five later
  // frames filled the rows again, the new names would appear.
  rig.playerName->text = "Renamed";
  rig.hud->uniqueNameList.assign(6, "Other");
  rig.Steps(5);
  EXPECT_EQ(rig.rowNames[1]->text, StandingsRig::kPlayerName);
  EXPECT_NE(rig.rowNames[0]->text, "Other");
}

// Each row waits 3.75 s, then slides its local x to 0 in (row + 0.5) * 0.15 s with an overshoot.
TEST_F(HudTest, TheLeaderboardRowsSlideInOneAfterAnother) {
  PlacePlayer(4);
  rig.Steps(2);
  rig.player().player->isfinish = true;
  rig.Steps(1);  // the leaderboard is filled in this frame; its slides start with the next
  auto x = [&](int row) {
    return rig.rows[static_cast<std::size_t>(row)]->transform().localPosition().x;
  };

  // Counts the time really stepped, in whole frames, so rounding in one runTo call is made up in
  // the next instead of adding up. Targets must be given in rising order, since runTo can only
  // move forward.
  float elapsed = 0.0f;
  auto runTo = [&](float seconds) {
    const int frames = static_cast<int>(std::lround((seconds - elapsed) / StandingsRig::kStep));
    rig.Steps(frames);
    elapsed += static_cast<float>(frames) * StandingsRig::kStep;
  };
  runTo(3.72f);
  for (int row = 0; row < StandingsRig::kCars; ++row)
    EXPECT_FLOAT_EQ(x(row), StandingsRig::RowStart(row).x) << "row " << row << " waits";

  // The time window for one row: before lies just ahead of its arrival and after just behind it.
  // Row 5, for example, arrives at 4.575 s, between 4.56 and 4.58.
  struct Arrival {
    int row;
    float before;
    float after;
  };
  // Row 0 arrives at 3.75 + 0.075 s, row 5 at 3.75 + 0.825 s.
  for (const Arrival a : {Arrival{0, 3.80f, 3.84f}, Arrival{5, 4.56f, 4.58f}}) {
    SCOPED_TRACE(a.row);
    runTo(a.before);
    // Uses the absolute value because the overshoot carries a row past 0 to the other side before
    // it settles.
    EXPECT_GT(std::abs(x(a.row)), 0.1f) << "still sliding";
    EXPECT_LT(x(a.row), StandingsRig::RowStart(a.row).x);
    runTo(a.after);
    EXPECT_FLOAT_EQ(x(a.row), 0.0f);
  }
  // By now the last row has arrived, so all have. An unchanged y shows that the slide moves a row
  // along x only.
  for (int row = 0; row < StandingsRig::kCars; ++row) {
    EXPECT_FLOAT_EQ(x(row), 0.0f) << "row " << row;
    EXPECT_FLOAT_EQ(rig.rows[static_cast<std::size_t>(row)]->transform().localPosition().y,
                    StandingsRig::RowStart(row).y);
  }
}

// --- Skipping a level -------------------------------------------------------------------------

// An ad controller that keeps the rewards it is asked for.
class MediationAdController final : public engine::Component, public testing::AdStandIn {
  TOBOGGAN_COMPONENT(MediationAdController)
 public:
  std::vector<std::string> rewardsAsked;
  void Awake() override { Ads::Register(*this, *this); }
  void OnDestroy() override { Ads::Unregister(*this); }
  // Only records the request and never pays the reward out, so asking for the video and receiving
  // its reward can be tested apart.
  void ShowRewardedVideoAd(RewardKind reward) override {
    rewardsAsked.emplace_back(RewardKindName(reward));
  }
};

TEST_F(HudTest, SkipLevelAsksForTheRewardedVideo) {
  rig.Steps(1);
  RaceManager::instance->SkipLevel();
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "MediationAdController is missing: the skip-level rewarded video skipped"),
            1);
  auto& ads = rig.world.CreateObject("Ads").AddComponent<MediationAdController>();
  // No frame runs after the controller is added, so it has to be registered by the time
  // AddComponent returns for this call to find it. The single recorded reward shows that the
  // earlier, skipped request was not kept for later.
  RaceManager::instance->SkipLevel();
  EXPECT_EQ(ads.rewardsAsked, std::vector<std::string>{"SkipLevel"});
}

TEST_F(HudTest, TheSkipLevelRewardGoesStraightToTheNextLevel) {
  std::vector<std::string> loads;
  // The scenes are registered with empty builders: only the name of the one that gets loaded
  // matters here.
  for (const char* name : {"Loading", "Toboggan", "PlayerSelection", "Gameplay"})
    rig.world.scenes().AddToBuildList(name, [](engine::World&) {});
  rig.world.scenes().sceneLoaded.push_back(
      [&loads](const engine::SceneInfo& scene) { loads.push_back(scene.name); });
  rig.Steps(1);
  // Starts from a running level on a slowed clock, so that both the state change and the reset to
  // normal speed can be seen.
  rig.canvas->gameState = GameState::LevelStarted;
  rig.world.time().SetTimeScale(0.25f);
  ASSERT_EQ(RaceManager::instance.get(), rig.standings);

  RaceManager::instance->SkipLevelOnVideoReward();
  EXPECT_EQ(rig.world.time().timeScale(), 1.0f);
  EXPECT_EQ(rig.canvas->gameState, GameState::LevelCompleted);
  EXPECT_EQ(SavedState::Read(rig.world, SavedState::kCurrentLevel), 5);
  // A frame gives the finish panel, the follower and the haptics a chance to react before their
  // silence is checked.
  rig.Steps(1);
  EXPECT_FALSE(rig.panel->gameObject().activeSelf()) << "no finish sequence on this path";
  EXPECT_FALSE(rig.player().player->isfinish);
  EXPECT_TRUE(rig.race.runtime->haptics().requests().empty());

  // The rig's objects go with the scene; only the level flow and the store are read from here.
  rig.RunFor(1.6f);
  EXPECT_EQ(loads, std::vector<std::string>{"Gameplay"});
  // The level is read again after the load, so a second advance on the way would be noticed.
  EXPECT_EQ(SavedState::Read(rig.world, SavedState::kCurrentLevel), 5);
}

}  // namespace
}  // namespace game
