#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

using namespace std::chrono;

class ShownList final : public NotificationPresenter {
 public:
  void Show(const LocalNotification& n) override { shown.push_back(n.identifier); }
  std::vector<std::string> shown;
};

LocalNotification DueNow(std::string identifier) {
  LocalNotification n;
  n.identifier = std::move(identifier);
  n.title = "Toboggan";
  n.text = "Come back and race!";
  n.fireTime = ToWallTime(HostClock().Now()) - seconds{1};
  return n;
}

// A reminder that comes due is shown only while the player is away, which the game hears as a
// loss of focus (minimising loses it too); in front it is taken from the schedule without being
// shown. A pause alone does not send the player away.
TEST(NotificationDeliveryTest, DueRemindersAreShownOnlyWhileThePlayerIsAway) {
  const struct Case {
    const char* name;
    std::vector<bool> focus, pause;  // events before the reminder comes due
    bool shown;
  } cases[] = {
      {"in front", {}, {}, false},
      {"focus lost", {false}, {}, true},
      {"focus lost and regained", {false, true}, {}, false},
      {"minimised: focus lost, then paused", {false}, {true}, true},
      {"paused alone", {}, {true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory data("toboggan-delivery");
    Runtime runtime(RuntimeOptions{.dataDirectory = data.path()});
    ShownList desktop;
    runtime.notificationCenter().SetPresenter(&desktop);
    for (bool focused : c.focus)
      runtime.input().PushFocus(focused);
    for (bool paused : c.pause)
      runtime.input().PushPause(paused);
    runtime.world().Step(0.02f);
    runtime.notifications().Schedule(DueNow("min1_1"));
    runtime.world().Step(0.02f);
    EXPECT_EQ(desktop.shown,
              c.shown ? std::vector<std::string>{"min1_1"} : std::vector<std::string>{});
    EXPECT_TRUE(runtime.notificationCenter().schedule().pending().empty());
    ASSERT_NE(runtime.notifications().OpenedNotification(), nullptr);
    EXPECT_EQ(runtime.notifications().OpenedNotification()->identifier, "min1_1");
  }
}

}  // namespace
}  // namespace engine
