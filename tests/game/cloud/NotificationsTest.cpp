/*
 * Drives a Notifications component with a hand-set clock and a recording service, then compares
 * the recorded requests with a schedule computed in the test. Losing focus schedules reminders,
 * and gaining it cancels them and shows the data of the one that opened the game. Services must be
 * provided and one frame stepped before focus is sent, because the first step initializes the
 * service and stores the first launch date. Day-based reminders count from that stored date,
 * minute-based ones from the moment of leaving. Table tests build a fresh world and recorder per
 * case but share the fixture's clock, so they wind it back first.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "../GameWorld.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Text.h"
#include "game/cloud/Notifications.h"

namespace game {
namespace {

using namespace std::chrono;
using engine::LocalNotification;
using engine::WallTime;
using Kind = engine::RecordingNotifications::Request::Kind;

constexpr float kDt = 0.02f;
// In the fixture's zone this reads 09:32:28 on the same date, so a missed or doubled conversion is
// off by whole hours.
const WallTime kLaunch = sys_days{year{2026} / 12 / 25} + hours{14} + minutes{32} + seconds{28};

// A reminder as the schedule must hand it over: the game's name, a text from the pool, the two
// icons and no data of its own.
LocalNotification Expected(std::string tag, WallTime fireTime) {
  // The tag serves twice: "min1_2" is the identifier and also gives the large icon "notif_min1_2".
  // The data field keeps its default, so a scheduled reminder that carried data would compare
  // unequal.
  LocalNotification n;
  n.identifier = tag;
  n.title = "Toboggan";
  n.text = "Come back and race!";
  n.fireTime = fireTime;
  n.smallIcon = "icon_0";
  n.largeIcon = "notif_" + tag;
  return n;
}

// Turns the recorded calls into text, so a whole sequence, order included, is compared in one
// assertion and a mismatch prints readably.
std::vector<std::string> Describe(const std::vector<engine::RecordingNotifications::Request>& r) {
  std::vector<std::string> lines;
  for (const auto& request : r)
    lines.push_back(engine::DescribeRequest(request));
  return lines;
}

// Local dates are read in a zone five hours behind UTC, so a reading that ignored the zone shows.
class NotificationsTest : public ::testing::Test {
 protected:
  // The order matters: the clock holds local time, so the zone has to be in force before kLaunch
  // is converted. EST5 is a POSIX zone with no daylight rule, so the offset is five hours all
  // year.
  void SetUp() override {
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // the setenv below.
    if (const char* tz = getenv("TZ")) savedTz_ = tz;
    setenv("TZ", "EST5", 1);
    tzset();
    clock.Set(engine::ToLocalTime(kLaunch));
    game.world->Provide<engine::WallClock>(clock);
    game.world->Provide<engine::LocalNotificationService>(service);
  }
  void TearDown() override {
    // An empty savedTz_ means SetUp found no zone text to save, so the variable is removed rather
    // than left at EST5 for later tests in the process.
    savedTz_.empty() ? unsetenv("TZ") : setenv("TZ", savedTz_.c_str(), 1);
    tzset();
  }

  // The step after creation runs the component's start-up, so callers get one that has already
  // recorded the first launch. Interval and count stay at their defaults, which the
  // duplicate-instance test shows to be three days and ten reminders.
  Notifications& Add(const char* name = "Notifications") {
    Notifications& n = game.world->CreateObject(name).AddComponent<Notifications>();
    n.gameName = "Toboggan";
    game.world->Step(kDt);
    return n;
  }
  std::string StoredFirstLaunch() const { return game.settings->GetString("FirstLaunchDate"); }
  // Filters the full history of calls, so reminders cancelled since are still listed;
  // service.pending() gives what is left after cancellations.
  std::vector<LocalNotification> Scheduled() const {
    std::vector<LocalNotification> list;
    for (const auto& request : service.requests())
      if (request.kind == Kind::Schedule) list.push_back(request.notification);
    return list;
  }

  testing::GameWorld game;
  engine::ManualClock clock{engine::LocalTime{}};  // set to the launch once the zone is
  engine::RecordingNotifications service;
  engine::LogCapture log;

 private:
  std::string savedTz_;
};

// Each row gives the range of n that must still be scheduled. Minute intervals restart at 1 on
// each departure, while day intervals drop whatever is due at or before the moment of leaving.
TEST_F(NotificationsTest, LeavingSchedulesByTheIntervalFromNowOrFromTheFirstLaunch) {
  const struct Case {
    const char* name;
    NotificationInterval interval;
    int total;
    seconds sinceFirstLaunch;  // when the player leaves
    int firstN, lastN;         // the n of the reminders scheduled; none when lastN < firstN
  } cases[] = {
      {"three days, a minute after the first launch", NotificationInterval::ThreeDays, 10,
       minutes{1}, 1, 10},
      {"one day, 2.5 days in: the first two have passed", NotificationInterval::OneDay, 10,
       hours{60}, 3, 10},
      {"one day, exactly two days in: the second is due now, not ahead",
       NotificationInterval::OneDay, 4, days{2}, 3, 4},
      {"three days, a month in: every one has passed", NotificationInterval::ThreeDays, 10,
       days{31}, 1, 0},
      {"one minute, three of them", NotificationInterval::OneMinute, 3, days{40}, 1, 3},
      {"five minutes, two of them", NotificationInterval::FiveMinutes, 2, hours{5}, 1, 2},
      {"no reminders asked for", NotificationInterval::OneMinute, 0, minutes{1}, 1, 0},
      {"a negative count", NotificationInterval::OneMinute, -3, minutes{1}, 1, 0},
      {"more than a phone keeps", NotificationInterval::OneMinute, 1000, minutes{1}, 1,
       Notifications::kMaxNotifications},
      {"an interval outside the list", static_cast<NotificationInterval>(7), 5, minutes{1}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::GameWorld fresh;
    engine::RecordingNotifications recorder;
    // The clock belongs to the fixture and the previous row advanced it, so it goes back to the
    // launch before the new component reads it.
    clock.Set(engine::ToLocalTime(kLaunch));
    fresh.world->Provide<engine::WallClock>(clock);
    fresh.world->Provide<engine::LocalNotificationService>(recorder);
    Notifications& n = fresh.world->CreateObject("Notifications").AddComponent<Notifications>();
    n.gameName = "Toboggan";
    n.intervalType = c.interval;
    n.totalNotifications = c.total;
    // Must come before the clock advances: this step stores kLaunch as the first launch, the base
    // of the day rows.
    fresh.world->Step(kDt);

    clock.Advance(c.sinceFirstLaunch);
    const WallTime leftAt = engine::ToWallTime(clock.Now());
    fresh.world->SendApplicationFocus(false);

    std::vector<LocalNotification> expected;
    // A row with firstN 1 and lastN 0 skips the loop and expects an empty schedule. The
    // out-of-list interval is such a row, so it never reaches the switch.
    for (int i = c.firstN; i <= c.lastN; ++i) {
      switch (c.interval) {
        case NotificationInterval::OneMinute:
          expected.push_back(Expected("min1_" + std::to_string(i), leftAt + minutes{i}));
          break;
        case NotificationInterval::FiveMinutes:
          expected.push_back(Expected("min5_" + std::to_string(i), leftAt + minutes{5 * i}));
          break;
        case NotificationInterval::OneDay:
          // Leaving at 60 hours puts days 1 and 2 (24 h and 48 h) behind, so that row starts at n
          // = 3, due at 72 h.
          expected.push_back(Expected("day1_" + std::to_string(i), kLaunch + days{i}));
          break;
        case NotificationInterval::ThreeDays:
          // The tag carries the day, not n: n = 2 gives "day3_6", due six days after the launch.
          expected.push_back(Expected("day3_" + std::to_string(3 * i), kLaunch + days{3 * i}));
          break;
      }
    }
    // Initialization is expected even in rows that schedule nothing. The assert also guards
    // front() below against an empty list.
    ASSERT_GE(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests().front().kind, Kind::Initialize);
    std::vector<LocalNotification> scheduled;
    for (const auto& request : recorder.requests())
      if (request.kind == Kind::Schedule) scheduled.push_back(request.notification);
    // Vector equality checks the order of the reminders as well as each one's fields.
    EXPECT_EQ(scheduled, expected);
  }
}

// A date that can be read stays as stored, whatever its form, and one that cannot is replaced by
// now. The local "12/20/2026 4:00:00 AM" and the UTC "2026-12-20T09:00:00Z" are the same instant,
// so both rows share one base.
TEST_F(NotificationsTest, FirstLaunchIsRecordedOnceInOneFormAndAnUnreadableOneRestarts) {
  const struct Case {
    const char* stored;  // null: the first launch ever
    WallTime base;       // what the day-based schedule counts from
    bool rewritten;      // the stored text is replaced by now, in the one form
  } cases[] = {
      {nullptr, kLaunch, true},
      {"2026-12-20T09:00:00Z", sys_days{year{2026} / 12 / 20} + hours{9}, false},
      // Written by an earlier version under a US culture, read as local time.
      {"12/20/2026 4:00:00 AM", sys_days{year{2026} / 12 / 20} + hours{9}, false},
      {"20.12.2026 04:00:00", sys_days{year{2026} / 12 / 20} + hours{9}, false},
      {"20 décembre 2026 04:00", kLaunch, true},
      {"2026-13-40T99:00:00Z", kLaunch, true},
      {"", kLaunch, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    testing::GameWorld fresh;
    engine::RecordingNotifications recorder;
    clock.Set(engine::ToLocalTime(kLaunch));
    fresh.world->Provide<engine::WallClock>(clock);
    fresh.world->Provide<engine::LocalNotificationService>(recorder);
    if (c.stored) fresh.settings->SetString("FirstLaunchDate", c.stored);
    // Opened anew for each row, so a warning from an earlier row cannot satisfy this one's check.
    engine::LogCapture lines;
    Notifications& n = fresh.world->CreateObject("Notifications").AddComponent<Notifications>();
    n.intervalType = NotificationInterval::OneDay;
    // Forty daily reminders reach far beyond the five days between the oldest base and the launch,
    // so at least one is still ahead.
    n.totalNotifications = 40;
    fresh.world->Step(kDt);
    fresh.world->SendApplicationFocus(false);

    // The row with a null stored text is marked rewritten, so the null pointer is never turned
    // into a string here.
    const std::string expectedText = c.rewritten ? engine::FormatIsoUtc(kLaunch) : c.stored;
    EXPECT_EQ(fresh.ReopenedSettings()->GetString("FirstLaunchDate"), expectedText)
        << "kept across a restart";
    const bool warned = lines.Contains(engine::LogLevel::Warning,
                                       std::string("Notifications: the first launch date \"") +
                                           (c.stored ? c.stored : "") +
                                           "\" does not read as a date; counting from now");
    // The warning belongs to a stored text that could not be read; a first launch with nothing
    // stored is silent.
    EXPECT_EQ(warned, c.stored != nullptr && c.rewritten);
    // The first reminder still ahead is the first whole day after the base.
    ASSERT_FALSE(recorder.pending().empty());
    const LocalNotification& first = recorder.pending().front();
    // From 20 December 09:00 to 25 December 14:32:28 is five whole days and some hours, so the
    // first reminder is day 6. With the base at kLaunch the difference is zero and the answer is
    // day 1.
    const int firstDay = static_cast<int>(floor<days>(kLaunch - c.base).count()) + 1;
    EXPECT_EQ(first.identifier, "day1_" + std::to_string(firstDay));
    EXPECT_EQ(first.fireTime, c.base + days{firstDay});
  }
}

TEST_F(NotificationsTest, StoredFirstLaunchDoesNotMoveOnLaterLaunches) {
  Add();
  const std::string first = StoredFirstLaunch();
  EXPECT_EQ(first, "2026-12-25T14:32:28Z");
  clock.Advance(days{4});
  // A later launch: a fresh component over the same store.
  game.world->Destroy(Notifications::instance()->gameObject());
  // Gives the destruction a frame to take effect. With the old instance still alive, the next one
  // would count as a duplicate and be removed.
  game.world->Step(kDt);
  Add();
  game.world->SendApplicationFocus(false);
  EXPECT_EQ(StoredFirstLaunch(), first);
  ASSERT_FALSE(Scheduled().empty());
  // Four days in, day 3 has passed and day 6 is next. Had the base moved to the later launch, this
  // would be "day3_3".
  EXPECT_EQ(Scheduled().front().identifier, "day3_6");
}

TEST_F(NotificationsTest, ReturningCancelsEverythingAndShowsWhatOpenedTheGame) {
  engine::Text& openText = game.world->CreateObject("OpenText").AddComponent<engine::Text>();
  openText.text = "as placed";
  Notifications& n = Add();
  // Assigned after the start-up step, so the return counted at launch has no text to write to and
  // "as placed" survives until focus comes back.
  n.OpenText = openText;
  n.intervalType = NotificationInterval::OneMinute;
  n.totalNotifications = 2;

  // Minimising is told as a loss of focus and then a pause: the focus alone decides, so one
  // departure makes one schedule and the resume does not count as the return.
  game.world->SendApplicationFocus(false);
  game.world->SendApplicationPause(true);
  clock.Advance(seconds{30});
  game.world->SendApplicationPause(false);
  EXPECT_EQ(service.pending().size(), 2u);
  EXPECT_EQ(openText.text, "as placed");
  game.world->SendApplicationFocus(true);
  EXPECT_EQ(openText.text, "") << "not opened from a reminder";
  EXPECT_TRUE(service.pending().empty());

  // Pending reminders from an earlier schedule (another run's, say) go too.
  service.Schedule(Expected("day3_3", kLaunch + days{3}));
  LocalNotification opener = Expected("min1_1", kLaunch + minutes{1});
  // The screen shows this data field, not the reminder's own text, which Expected sets to
  // something else.
  opener.data = "from a reminder";
  service.SetOpened(opener);
  // No loss of focus came before this gain, yet it still cancels and updates the text.
  game.world->SendApplicationFocus(true);
  EXPECT_EQ(openText.text, "from a reminder");
  EXPECT_TRUE(service.pending().empty());

  // The first "cancel all" comes from the launch, and "schedule day3_3" is the test's own call on
  // the service. The two pause calls leave no entry.
  EXPECT_EQ(
      Describe(service.requests()),
      (std::vector<std::string>{"initialize", "cancel all", "schedule min1_1", "schedule min1_2",
                                "cancel all", "schedule day3_3", "cancel all"}));
}

// A game that starts in front has been returned to: the reminder that opened it shows and what an
// earlier visit scheduled goes. One that starts behind another window waits for the focus.
TEST_F(NotificationsTest, LaunchInFrontCountsAsAReturn) {
  for (const bool inFront : {true, false}) {
    SCOPED_TRACE(inFront ? "launched in front" : "launched in the background");
    testing::GameWorld fresh;
    engine::InputSystem input;
    fresh.world->AddSystem(input);
    engine::RecordingNotifications recorder;
    fresh.world->Provide<engine::WallClock>(clock);
    fresh.world->Provide<engine::LocalNotificationService>(recorder);
    recorder.Schedule(Expected("day3_3", kLaunch + days{3}));
    LocalNotification opener = Expected("min1_1", kLaunch - minutes{1});
    opener.data = "from a reminder";
    recorder.SetOpened(opener);
    // Pushed and stepped before the component exists, so the component starts in a world that is
    // already out of focus.
    if (!inFront) input.PushFocus(false);
    fresh.world->Step(kDt);

    engine::Text& openText = fresh.world->CreateObject("OpenText").AddComponent<engine::Text>();
    engine::GameObject& holder = fresh.world->CreateObject("Notifications");
    // Adding the component to an inactive object delays its start-up until OpenText is set;
    // otherwise the launch in front would find no text to fill.
    holder.SetActive(false);
    Notifications& n = holder.AddComponent<Notifications>();
    n.OpenText = openText;
    holder.SetActive(true);
    fresh.world->Step(kDt);

    EXPECT_EQ(openText.text, inFront ? "from a reminder" : "");
    // In the background run the reminder from the earlier visit must still be pending here; the
    // focus gained below removes it.
    EXPECT_EQ(recorder.pending().empty(), inFront);
    input.PushFocus(true);
    fresh.world->Step(kDt);
    EXPECT_EQ(openText.text, "from a reminder");
    EXPECT_TRUE(recorder.pending().empty());
  }
}

// A duplicate that acted before going would show as a second "initialize" or as doubled schedule
// entries in the exact list below.
TEST_F(NotificationsTest, OnlyTheFirstInstanceInitializesAndSchedules) {
  Add();
  Add("Notifications (next scene)");
  game.world->Step(kDt);
  std::vector<Notifications*> live;
  game.world->FindObjectsOfType(live);
  EXPECT_EQ(live.size(), 1u);
  game.world->SendApplicationFocus(false);
  game.world->SendApplicationFocus(true);
  std::vector<std::string> expected{"initialize", "cancel all"};
  // With the default settings n runs from 1 to 10, which gives day3_3 up to day3_30.
  for (int day = 3; day <= 30; day += 3)
    expected.push_back("schedule day3_" + std::to_string(day));
  expected.push_back("cancel all");
  EXPECT_EQ(Describe(service.requests()), expected);
}

TEST_F(NotificationsTest, ReminderTextsComeFromThePoolOrTheFallback) {
  Notifications& n = Add();
  // With no pool assigned the draw gives the one text that Expected carries, so the schedule tests
  // can compare texts exactly.
  EXPECT_EQ(n.GetRandomNotification(), "Come back and race!");
  n.RandomNotifications = {"steer", "jump", "race"};
  std::set<std::string> drawn;
  // With even draws, missing a given one of three texts 200 times has a chance of (2/3)^200,
  // practically zero. Comparing whole sets also catches a text from outside the pool.
  for (int i = 0; i < 200; ++i)
    drawn.insert(n.GetRandomNotification());
  EXPECT_EQ(drawn, (std::set<std::string>{"steer", "jump", "race"}));
}

TEST_F(NotificationsTest, WithoutANotificationServiceNothingBreaks) {
  // Withdrawn before the component is created, so start-up already runs without the service. The
  // first launch must be stored all the same, since it depends on the clock and the settings
  // alone.
  game.world->Withdraw<engine::LocalNotificationService>();
  Notifications& n = Add();
  n.intervalType = NotificationInterval::OneMinute;
  game.world->SendApplicationFocus(false);
  game.world->SendApplicationFocus(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Notifications: no local notifications on this device; nothing "
                           "scheduled"));
  EXPECT_EQ(StoredFirstLaunch(), "2026-12-25T14:32:28Z");
}

}  // namespace
}  // namespace game
