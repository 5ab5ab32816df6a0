/*
 * Checks that scheduled notifications are saved to a JSON file and come due by a clock the test
 * moves by hand. The first tests drive the schedule alone; each addition is written to the file,
 * so a second schedule opened on the same path shows what was really saved. The later ones put a
 * center on top, which takes due entries off the schedule, passes them to a presenter while the
 * game is in the background, and remembers the latest as the one that opened the game. The fixture
 * gives each test its own folder, clock and log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/LocalNotifications.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// A fixed moment in UTC, so due times and their order don't depend on when the tests run.
const WallTime kNoon = sys_days{year{2026} / 12 / 25} + hours{12};

// Two calls with the same arguments give equal notifications, so a field lost on the way through
// the file shows up as a difference.
LocalNotification Reminder(std::string identifier, WallTime fireTime) {
  LocalNotification n;
  n.title = "Toboggan";
  // Quotes and a two-byte UTF-8 letter must come back unchanged from the JSON file.
  n.text = "Come back and race! \"quoted\" \xC3\xA9";
  n.fireTime = fireTime;
  n.smallIcon = "icon_0";
  n.largeIcon = "notif_" + identifier;
  n.data = "from " + identifier;
  // Moved last, because the lines above still read the identifier.
  n.identifier = std::move(identifier);
  return n;
}

std::vector<std::string> Identifiers(const std::vector<LocalNotification>& list) {
  std::vector<std::string> ids;
  for (const LocalNotification& n : list)
    ids.push_back(n.identifier);
  return ids;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays the desktop's part and keeps the identifiers in the order they were shown.
class ShownList final : public NotificationPresenter {
 public:
  void Show(const LocalNotification& n) override { shown.push_back(n.identifier); }
  std::vector<std::string> shown;
};

class LocalNotificationsTest : public ::testing::Test {
 protected:
  ScratchDirectory folder{"toboggan-notify"};
  fs::path file = folder.path() / "notifications.json";
  ManualClock clock{ToLocalTime(kNoon)};
  LogCapture log;
};

TEST_F(LocalNotificationsTest, ScheduleOutlivesTheProgramSoonestFirst) {
  {
    NotificationSchedule schedule(file);
    schedule.Add(Reminder("day3_6", kNoon + days{6}));
    schedule.Add(Reminder("day3_3", kNoon + days{3}));
    schedule.Add(Reminder("day3_9", kNoon + days{9}));
    // The same identifier again replaces the earlier one.
    schedule.Add(Reminder("day3_6", kNoon + days{1}));
  }
  NotificationSchedule reopened(file);
  ASSERT_EQ(Identifiers(reopened.pending()),
            (std::vector<std::string>{"day3_6", "day3_3", "day3_9"}));
  // The replaced entry carries the new time, one day instead of six, which moved it from second
  // place to first.
  EXPECT_EQ(reopened.pending()[0], Reminder("day3_6", kNoon + days{1}));
  EXPECT_EQ(reopened.pending()[2], Reminder("day3_9", kNoon + days{9}));
  reopened.Clear();
  EXPECT_TRUE(NotificationSchedule(file).pending().empty());
  // The path is copied before += adds the suffix, so file itself keeps its name.
  EXPECT_FALSE(fs::exists(fs::path(file) += ".tmp"));
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(LocalNotificationsTest, DamagedFileIsSetAsideWithOneLineAndTheScheduleStartsEmpty) {
  // The start of an entry that has each field but the time, so the case using it fails on fireTime
  // alone.
  const std::string valid =
      R"({"identifier":"a","title":"t","text":"x","smallIcon":"","largeIcon":"","data":"",)";
  const struct {
    const char* why;
    std::string content;
  } cases[] = {
      {"not JSON", "{\"notifications\": [ {"},
      {"no \"notifications\" list", "[]"},
      {"an entry is not an object", R"({"notifications": [3]})"},
      {"an entry has no text \"title\"", R"({"notifications": [{"identifier": "a"}]})"},
      {"entry \"a\" has no readable \"fireTime\"",
       R"({"notifications": [)" + valid + R"("fireTime": "soon"}]})"},
      {"larger than 262144 bytes", std::string(300 * 1024, ' ')},
  };
  for (const auto& c : cases) {
    log.Clear();
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content; }
    NotificationSchedule schedule(file);
    EXPECT_TRUE(schedule.pending().empty()) << c.why;
    ASSERT_EQ(log.Records().size(), 1u) << c.why;
    const LogRecord& line = log.Records()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find(file.string() + " is damaged (" + c.why + ")"), std::string::npos)
        << line.text;
    EXPECT_FALSE(fs::exists(file)) << c.why;
    // The damaged file is kept, whole, under the name the line gives.
    const std::size_t at = line.text.find("moved it aside to ");
    ASSERT_NE(at, std::string::npos) << line.text;
    // 18 is the length of "moved it aside to ", so rest begins with the path.
    const std::string rest = line.text.substr(at + 18);
    const fs::path aside = rest.substr(0, rest.find(" and started"));
    EXPECT_EQ(ReadAll(aside), c.content) << c.why;
    // The fresh schedule works and replaces the damaged one.
    schedule.Add(Reminder("min1_1", kNoon + minutes{1}));
    // A second schedule reads the file while the first is still open, which shows that Add saves
    // at once.
    EXPECT_EQ(Identifiers(NotificationSchedule(file).pending()),
              std::vector<std::string>{"min1_1"});
    fs::remove(file);
  }
}

TEST_F(LocalNotificationsTest, HoldsTheSoonestOnesAndRefusesOversizedTexts) {
  NotificationSchedule schedule(file);
  // Runs one past the limit, and each new one is due a minute before the last: r0 at 12:00, r1 at
  // 11:59, r64 at 10:56. The 65th addition therefore pushes out r0, not itself.
  for (std::size_t i = 0; i <= NotificationSchedule::kMaxPending; ++i)
    schedule.Add(Reminder("r" + std::to_string(i), kNoon - minutes{static_cast<int>(i)}));
  ASSERT_EQ(schedule.pending().size(), NotificationSchedule::kMaxPending);
  EXPECT_EQ(schedule.pending().front().identifier, "r64");
  EXPECT_EQ(schedule.pending().back().identifier, "r1");  // r0, the latest, was dropped
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "Notification \"r0\" dropped: at most 64 notifications wait at a time"),
            1);

  LocalNotification huge = Reminder("huge", kNoon);
  // One byte too many, or no identifier, makes Add return false and leaves the saved list as it
  // was.
  huge.text.assign(NotificationSchedule::kMaxTextBytes + 1, 'x');
  EXPECT_FALSE(schedule.Add(huge));
  EXPECT_FALSE(schedule.Add(Reminder("", kNoon)));
  EXPECT_EQ(NotificationSchedule(file).pending().size(), NotificationSchedule::kMaxPending);
}

// What came due while the game was closed is delivered at the next launch, and the latest of it
// is the notification that opened the game.
TEST_F(LocalNotificationsTest, ReminderDueWhileClosedOpensTheNextLaunch) {
  {
    LocalNotificationCenter center(file, clock);
    EXPECT_EQ(center.OpenedNotification(), nullptr);
    center.Schedule(Reminder("min1_1", kNoon + minutes{1}));
    center.Schedule(Reminder("min1_2", kNoon + minutes{2}));
    center.Schedule(Reminder("min1_3", kNoon + minutes{3}));
  }
  // The clock now says 12:02:30: the first two are due and the third, at 12:03, is not.
  clock.Advance(seconds{150});
  LocalNotificationCenter next(file, clock);
  // No Deliver call comes before this: opening the center is enough to deliver what is due.
  ASSERT_NE(next.OpenedNotification(), nullptr);
  EXPECT_EQ(*next.OpenedNotification(), Reminder("min1_2", kNoon + minutes{2}));
  EXPECT_EQ(Identifiers(next.schedule().pending()), std::vector<std::string>{"min1_3"});
  // Delivered ones are gone from the file too.
  EXPECT_EQ(Identifiers(NotificationSchedule(file).pending()), std::vector<std::string>{"min1_3"});
}

TEST_F(LocalNotificationsTest, DueReminderIsShownOnlyWhileTheGameIsInTheBackground) {
  // Declared before the center, which is given a pointer to it, so it is destroyed after it.
  ShownList desktop;
  LocalNotificationCenter center(file, clock);
  center.SetPresenter(&desktop);
  center.Schedule(Reminder("min1_1", kNoon + minutes{1}));
  center.Schedule(Reminder("min1_2", kNoon + minutes{2}));
  center.Schedule(Reminder("min1_3", kNoon + minutes{3}));

  center.Deliver(true);  // nothing due yet
  EXPECT_TRUE(desktop.shown.empty());
  // Exactly at the due time, which already counts as due.
  clock.Advance(seconds{60});
  center.Deliver(true);
  EXPECT_EQ(desktop.shown, std::vector<std::string>{"min1_1"});
  EXPECT_EQ(center.OpenedNotification()->identifier, "min1_1");
  clock.Advance(seconds{60});
  center.Deliver(false);  // in front: delivered without being shown
  EXPECT_EQ(desktop.shown, std::vector<std::string>{"min1_1"});
  EXPECT_EQ(center.OpenedNotification()->identifier, "min1_2");
  // Takes min1_3 off the schedule, so ten minutes later there is nothing left to deliver.
  center.CancelAll();
  clock.Advance(seconds{600});
  center.Deliver(true);
  EXPECT_EQ(desktop.shown, std::vector<std::string>{"min1_1"});
  EXPECT_TRUE(NotificationSchedule(file).pending().empty());
}

TEST_F(LocalNotificationsTest, RecorderKeepsRequestsAndHandsThemOn) {
  LocalNotificationCenter center(file, clock);
  RecordingNotifications recorder(&center);
  recorder.Initialize();
  // The recorder notes both calls, yet the channel line checked at the end appears in the log
  // once.
  recorder.Initialize();
  recorder.Schedule(Reminder("day1_3", kNoon + days{3}));
  EXPECT_TRUE(center.initialized());
  EXPECT_EQ(Identifiers(center.schedule().pending()), std::vector<std::string>{"day1_3"});
  std::vector<std::string> lines;
  for (const auto& request : recorder.TakeNew())
    lines.push_back(DescribeRequest(request));
  EXPECT_EQ(lines, (std::vector<std::string>{"initialize", "initialize", "schedule day1_3"}));
  recorder.CancelAll();
  // TakeNew hands out each request once: the three taken above are gone and the cancellation alone
  // is left.
  ASSERT_EQ(recorder.TakeNew().size(), 1u);
  EXPECT_TRUE(center.schedule().pending().empty());
  EXPECT_TRUE(recorder.pending().empty());
  EXPECT_EQ(log.Count(LogLevel::Info,
                      "Notifications: channel \"channel_id\" (Default Channel: Generic "
                      "notifications)"),
            1);
}

}  // namespace
}  // namespace engine
