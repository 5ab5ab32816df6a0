/*
 * Checks the daily reward calendar: which day can be claimed, how long the next one waits, and
 * what is stored between visits. Calendar supplies a world, a clock moved by hand and a scene
 * built by Open. Calling Open again replaces the system, so the new one has to find its position
 * in the saved state, just as a new visit to the menu would. Tests therefore claim, advance the
 * clock, reopen and compare the looks, in that order. The closing test covers the text layout in
 * which claim times are stored.
 */
#include "game/meta/DailyRewardSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/services/WallClock.h"
#include "game/flow/SavedState.h"
#include "tests/game/GameWorld.h"

namespace game {
namespace {

using Interval = DailyRewardSystem::RewardInterval;
using State = DailyRewardSystem::RewardState;
using Type = DailyRewardSystem::RewardType;
using std::chrono::milliseconds;
using std::chrono::seconds;

const engine::LocalTime kMorning = engine::MakeLocalTime(2026, 3, 14, 9, 30, 0);

// The menu's calendar: seven days, each with its three looks; day 3 gives an animal without an
// animal object, day 6 coins and the "Cow". The clock is set by hand.
struct Calendar {
  testing::GameWorld game;
  engine::ManualClock clock{kMorning};
  DailyRewardSystem* system = nullptr;
  engine::GameObject* cow = nullptr;

  // The clock is provided before any system exists, so the first one opened already reads the
  // manual time.
  Calendar() { game.world->Provide<engine::WallClock>(clock); }

  // Opens the menu: a fresh calendar whose first frame loads the stored position.
  void Open(Interval interval = Interval::OneDay, int days = 7) {
    // Just the old system's object is destroyed. Its day objects stay in the world unused, since
    // Looks reads through the buttons of the current system.
    if (system) game.world->Destroy(system->gameObject());
    engine::World& w = *game.world;
    cow = &w.CreateObject("Cow");
    engine::GameObject& root = w.CreateObject("DailyRewardSystem");
    // Kept inactive until the interval and buttons are set, because the looks of the days are
    // worked out from them on opening.
    root.SetActive(false);
    system = &root.AddComponent<DailyRewardSystem>();
    system->interval = interval;
    for (int i = 0; i < days; ++i) {
      DailyRewardSystem::DailyRewardButton day;
      // Days are counted from 0, so index 0 pays 50 and index 6 pays 350, the amounts expected in
      // the log.
      day.rewardAmount = 50 * (i + 1);
      day.rewardType = i == 3 ? Type::Animal : i == 6 ? Type::CoinsAndAnimal : Type::Coins;
      if (i == 6) day.animalTemplate = engine::Ref<engine::GameObject>(cow);
      const std::string n = std::to_string(i);
      day.claimObj = engine::Ref<engine::GameObject>(&w.CreateObject("Claim" + n));
      day.lockObj = engine::Ref<engine::GameObject>(&w.CreateObject("Lock" + n));
      day.claimedObj = engine::Ref<engine::GameObject>(&w.CreateObject("Claimed" + n));
      system->rewardButtons.push_back(day);
    }
    root.SetActive(true);
    w.Step(0.02f);
  }

  // Each day's look, read from which of its three objects shows.
  std::vector<State> Looks() const {
    std::vector<State> looks;
    for (const auto& day : system->rewardButtons) {
      const int shown =
          day.claimObj->activeSelf() + day.lockObj->activeSelf() + day.claimedObj->activeSelf();
      // The flags add up as 0 or 1 each, so a sum of 1 means exactly one look shows. With 0 or 2
      // the test fails here, before the choice below could hide the mix-up.
      EXPECT_EQ(shown, 1);
      looks.push_back(day.claimObj->activeSelf()  ? State::Claim
                      : day.lockObj->activeSelf() ? State::Lock
                                                  : State::Claimed);
    }
    return looks;
  }
  int StoredDay() { return SavedState::Read(*game.world, SavedState::kCurrentDay); }
  std::string StoredTime() { return SavedState::Read(*game.world, SavedState::kLastClaimTime); }
};

// One letter a day lets a whole calendar read as a row: {D, C, L, ...} is the first day claimed,
// the second on offer and the rest locked.
constexpr State L = State::Lock, C = State::Claim, D = State::Claimed;

TEST(DailyRewardSystemTest, AFreshCalendarOffersDayOneAndAClaimMovesItOnByOneDay) {
  Calendar cal;
  cal.Open();
  EXPECT_EQ(cal.Looks(), (std::vector<State>{C, L, L, L, L, L, L}));

  engine::LogCapture log;
  cal.system->ClaimReward(0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Reward claimed: 50 Coins"));
  // The second day stays locked although it is next in line, because no time has passed since the
  // claim.
  EXPECT_EQ(cal.Looks(), (std::vector<State>{D, L, L, L, L, L, L}));
  EXPECT_EQ(cal.StoredDay(), 1);
  EXPECT_EQ(cal.StoredTime(), "2026-03-14T09:30:00.000");

  // The look is not refreshed while the menu stays open; the next opening a day later offers day 2.
  cal.clock.Advance(seconds(86400));
  EXPECT_EQ(cal.Looks()[1], L);
  cal.Open();
  EXPECT_EQ(cal.Looks(), (std::vector<State>{D, C, L, L, L, L, L}));
  cal.system->ClaimReward(1);
  EXPECT_EQ(cal.StoredDay(), 2);
  EXPECT_EQ(cal.StoredTime(), "2026-03-15T09:30:00.000");
}

struct ReadyCase {
  const char* name;
  Interval interval;
  milliseconds elapsed;
  bool ready;
};

TEST(DailyRewardSystemTest, TheNextDayWaitsForTheWholeInterval) {
  const ReadyCase cases[] = {
      {"instant, at once", Interval::Instant, milliseconds(0), true},
      {"instant, clock set back", Interval::Instant, milliseconds(-5000), true},
      {"a minute, 59.9 s", Interval::OneMinute, milliseconds(59900), false},
      {"a minute, 60 s", Interval::OneMinute, milliseconds(60000), true},
      {"a day, a moment short", Interval::OneDay, milliseconds(86399900), false},
      {"a day, 86400 s", Interval::OneDay, milliseconds(86400000), true},
      {"a day, a week later", Interval::OneDay, milliseconds(7 * 86400000LL), true},
      {"a minute, clock set back", Interval::OneMinute, milliseconds(-1), false},
      {"a day, clock set back a day", Interval::OneDay, milliseconds(-86400000), false},
  };
  // Each case claims day 0 at 09:30 and then moves the clock. A wait is over at exactly its full
  // length (60000 ms) and not at 59900 ms. Negative values set the clock back, which keeps a timed
  // day locked but leaves an instant one ready.
  for (const ReadyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Calendar cal;
    cal.Open(c.interval);
    cal.system->ClaimReward(0);
    cal.clock.Advance(c.elapsed);
    // Asked of the system that made the claim, and then again through a reopened one, so the time
    // held in memory and the stored one must lead to the same answer.
    EXPECT_EQ(cal.system->IsRewardReady(), c.ready);
    cal.Open(c.interval);
    EXPECT_EQ(cal.Looks()[1], c.ready ? C : L);
    EXPECT_EQ(cal.Looks()[0], D);
    // Waiting affects readiness alone; the position has moved on whether or not the next day is
    // ready.
    EXPECT_EQ(cal.system->currentDay, 1);
  }
}

TEST(DailyRewardSystemTest, OnlyTheNextDayCanBeClaimed) {
  Calendar cal;
  cal.Open(Interval::Instant);
  engine::LogCapture log;
  // Neither a later day nor a negative index may change anything: no stored day, no claim time, no
  // log line, and the same looks.
  cal.system->ClaimReward(2);
  cal.system->ClaimReward(-1);
  EXPECT_EQ(cal.StoredDay(), 0);
  EXPECT_FALSE(SavedState::Has(*cal.game.world, "LastClaimTime"));
  EXPECT_TRUE(log.Records().empty());
  EXPECT_EQ(cal.Looks(), (std::vector<State>{C, L, L, L, L, L, L}));

  // Instant: every claim makes the next day claimable at once.
  cal.system->ClaimReward(0);
  EXPECT_EQ(cal.Looks(), (std::vector<State>{D, C, L, L, L, L, L}));
  // Day 0 is behind the position now, so claiming it again is ignored even though the instant
  // interval is always ready.
  cal.system->ClaimReward(0);
  EXPECT_EQ(cal.StoredDay(), 1);
}

TEST(DailyRewardSystemTest, TheLastDayStartsTheCalendarOver) {
  Calendar cal;
  cal.Open();
  // Claims indices 0 to 5, a full day apart. The reopening in each round is needed because a timed
  // day's look is not refreshed while the menu stays open.
  for (int day = 0; day < 6; ++day) {
    cal.system->ClaimReward(day);
    cal.clock.Advance(seconds(86400));
    cal.Open();
  }
  EXPECT_EQ(cal.Looks(), (std::vector<State>{D, D, D, D, D, D, C}));
  engine::LogCapture log;
  cal.system->ClaimReward(6);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Reward claimed: 350 Coins"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Animal unlocked: Cow"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                           "✅ Daily Reward Cycle Reset — Starting again from Day 1"));
  EXPECT_EQ(cal.StoredDay(), 0);
  // The position has wrapped to 0, yet day 0 is locked too: the claim just made starts a new wait
  // of one day.
  EXPECT_EQ(cal.Looks(), (std::vector<State>{L, L, L, L, L, L, L}));
  cal.clock.Advance(seconds(86400));
  cal.Open();
  EXPECT_EQ(cal.Looks(), (std::vector<State>{C, L, L, L, L, L, L}));
}

TEST(DailyRewardSystemTest, AnAnimalDayWithoutItsAnimalWarnsAndStillMovesOn) {
  Calendar cal;
  // Stored without a claim time, so day 3 is on offer at once, with no earlier claims needed.
  SavedState::Write(*cal.game.world, SavedState::kCurrentDay, 3);
  cal.Open(Interval::Instant);
  engine::LogCapture log;
  cal.system->ClaimReward(3);
  // Looks for the level and the leading sign alone, so the rest of the warning's wording is free
  // to change.
  bool warned = false;
  for (const engine::LogRecord& r : log.Records())
    warned = warned || (r.level == engine::LogLevel::Warning && r.text.starts_with("⚠"));
  EXPECT_TRUE(warned);
  EXPECT_EQ(cal.StoredDay(), 4);
}

TEST(DailyRewardSystemTest, AClaimTimeThatDoesNotReadCountsAsNoClaim) {
  // Other date layouts, a day that does not exist (30 February) and a space in place of the T must
  // all be refused.
  const char* unreadable[] = {"3/14/2026 9:30:00 AM", "14.03.2026 09:30:00", "",
                              "2026-02-30T09:30:00.000", "2026-03-14 09:30:00.000"};
  for (const char* text : unreadable) {
    SCOPED_TRACE(text);
    Calendar cal;
    SavedState::Write(*cal.game.world, SavedState::kCurrentDay, 2);
    SavedState::Write(*cal.game.world, SavedState::kLastClaimTime, text);
    cal.Open();
    // The earliest representable time marks that nothing was claimed yet, which makes the reward
    // ready without losing the stored day.
    EXPECT_EQ(cal.system->lastClaimTime, engine::LocalTime::min());
    EXPECT_TRUE(cal.system->IsRewardReady());
    EXPECT_EQ(cal.Looks(), (std::vector<State>{D, D, C, L, L, L, L}));
    // The claim writes a time that reads back, and the position is kept.
    cal.system->ClaimReward(2);
    EXPECT_EQ(cal.StoredDay(), 3);
    // The clock never moved in this test, so the new claim time must parse back to exactly the
    // starting moment.
    EXPECT_EQ(engine::ParseLocalTime(cal.StoredTime()), kMorning);
  }
}

TEST(DailyRewardSystemTest, AStoredDayOutsideTheCalendarStartsItOver) {
  Calendar cal;
  // Valid positions are 0 to 6 for seven days; 9 falls back to 0 and not to the last day.
  SavedState::Write(*cal.game.world, SavedState::kCurrentDay, 9);
  cal.Open();
  EXPECT_EQ(cal.system->currentDay, 0);
  EXPECT_EQ(cal.Looks(), (std::vector<State>{C, L, L, L, L, L, L}));
}

TEST(DailyRewardSystemTest, TheClaimIsStoredForTheNextLaunch) {
  Calendar cal;
  cal.Open();
  cal.system->ClaimReward(0);
  // Reads the settings afresh instead of asking the running system. The literal key names guard
  // the saved format, as a renamed key would lose a player's progress.
  auto reopened = cal.game.ReopenedSettings();
  EXPECT_EQ(reopened->GetInt("CurrentDay"), 1);
  EXPECT_EQ(reopened->GetString("LastClaimTime"), "2026-03-14T09:30:00.000");
}

struct TimeText {
  const char* text;
  bool reads;
};

TEST(LocalTimeTextTest, OneLayoutWritesAndReadsBack) {
  // The edges are the last millisecond of a year and a leap day whose 7 ms need padding to three
  // digits.
  const engine::LocalTime times[] = {kMorning, engine::MakeLocalTime(1999, 12, 31, 23, 59, 59, 999),
                                     engine::MakeLocalTime(2028, 2, 29, 0, 0, 0, 7)};
  for (engine::LocalTime t : times)
    EXPECT_EQ(engine::ParseLocalTime(engine::FormatLocalTime(t)), t);
  // The round trip alone would also pass if writer and reader shared the same mistake, so one text
  // is compared literally.
  EXPECT_EQ(engine::FormatLocalTime(engine::MakeLocalTime(2028, 2, 29, 0, 0, 0, 7)),
            "2028-02-29T00:00:00.007");

  // Each refused text breaks one rule: missing padding, 29 February in 2027 (not a leap year),
  // month 13, hour 24, minute 60, year 0, a letter among the digits, a digit too many, and a sign
  // in place of a digit.
  const TimeText texts[] = {
      {"2026-03-14T09:30:00.000", true},   {"2026-3-14T09:30:00.000", false},
      {"2027-02-29T09:30:00.000", false},  {"2026-13-01T09:30:00.000", false},
      {"2026-03-14T24:00:00.000", false},  {"2026-03-14T09:60:00.000", false},
      {"0000-01-01T00:00:00.000", false},  {"2026-03-14T09:30:00.00x", false},
      {"2026-03-14T09:30:00.0000", false}, {"+026-03-14T09:30:00.000", false},
  };
  for (const TimeText& t : texts)
    EXPECT_EQ(engine::ParseLocalTime(t.text).has_value(), t.reads) << t.text;
}

}  // namespace
}  // namespace game
