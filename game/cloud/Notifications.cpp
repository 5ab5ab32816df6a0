/*
 * Turns focus changes into local reminders: losing the focus leads through Leave to
 * ScheduleNotifications, and regaining it leads to Return, which cancels them. OnEnable prepares
 * the service and stores the first-launch date, from which the day-based intervals count; the
 * minute-based ones count from the moment of scheduling. Only the singleton's instance reacts to
 * enabling and focus, and without a notification service the dates are still kept but nothing is
 * scheduled.
 */
#include "game/cloud/Notifications.h"

#include <fmt/core.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

using namespace std::chrono;

constexpr const char* kFallbackText = "Come back and race!";

engine::LocalNotificationService* ServiceOf(engine::World& world) {
  return world.Service<engine::LocalNotificationService>();
}

}  // namespace

// The device's wall clock as a moment: reminders fire at moments, and the first launch is kept as
// one, so a change of time zone or daylight saving moves neither.
engine::WallTime Notifications::Now() const {
  // A clock registered with the world takes precedence over the host's, so the stored first launch
  // and the fire times follow the same source.
  if (const engine::WallClock* clock = world().Service<engine::WallClock>())
    return engine::ToWallTime(clock->Now());
  static const engine::HostClock host;
  return engine::ToWallTime(host.Now());
}

void Notifications::OnEnable() {
  // Stops a duplicate instance and any later enabling, so the service is initialised once, before
  // Return asks it for the opened notification.
  if (initialized_ || !IsInstance()) return;
  initialized_ = true;
  if (engine::LocalNotificationService* service = ServiceOf(world())) service->Initialize();
  SetupFirstLaunchDate();
  // A launch brings the player back as a return to the game does: a phone hands a starting game
  // the focus, so the reminder that opened it shows and the reminders of an earlier visit go.
  const engine::InputSystem* input = engine::InputSystem::Of(world());
  if (!input || input->focused()) Return();
}

void Notifications::OnApplicationFocus(bool focused) {
  if (!IsInstance()) return;
  focused ? Return() : Leave();
}

void Notifications::Leave() {
  // A second loss of focus without a return in between is the same departure.
  if (away_) return;
  away_ = true;
  ScheduleNotifications();
}

void Notifications::Return() {
  away_ = false;
  engine::LocalNotificationService* service = ServiceOf(world());
  // The data is copied into the text before CancelAll runs, so the text does not depend on what
  // cancelling does to the service's notification. A return without an opened notification, or
  // without a service, clears the text.
  if (OpenText) {
    const engine::LocalNotification* opened = service ? service->OpenedNotification() : nullptr;
    OpenText->text = opened ? opened->data : std::string();
  }
  if (service) service->CancelAll();
}

void Notifications::SetupFirstLaunchDate() {
  // Only presence is tested here; a stored value that does not parse stays until FirstLaunch
  // replaces it.
  if (SavedState::Has(world(), FirstLaunchKey.name)) return;
  SavedState::Write(world(), FirstLaunchKey, engine::FormatIsoUtc(Now()));
}

engine::WallTime Notifications::FirstLaunch(engine::WallTime now) {
  const std::string stored = SavedState::Read(world(), FirstLaunchKey);
  if (const std::optional<engine::WallTime> parsed = engine::ParseDateTime(stored)) return *parsed;
  engine::Log::Warning(
      "Notifications: the first launch date \"{}\" does not read as a date; "
      "counting from now",
      stored.substr(0, 64));
  // Stored so that later schedules count from this same date; otherwise every departure would move
  // the day-based reminders forward.
  SavedState::Write(world(), FirstLaunchKey, engine::FormatIsoUtc(now));
  return now;
}

void Notifications::ScheduleNotifications() {
  const engine::WallTime now = Now();
  const engine::WallTime firstLaunch = FirstLaunch(now);
  engine::LocalNotificationService* service = ServiceOf(world());
  if (!service) {
    engine::Log::Warning("Notifications: no local notifications on this device; nothing scheduled");
    return;
  }
  int total = totalNotifications;
  if (total > kMaxNotifications) {
    engine::Log::Warning("Notifications: {} reminders asked for, scheduling the first {}", total,
                         kMaxNotifications);
    total = kMaxNotifications;
  }
  // Counting from 1 puts the first reminder a full interval after its starting point, and a total
  // of 0 or less schedules nothing.
  for (int n = 1; n <= total; ++n) {
    // Starting at now gives an interval outside the list a difference of zero, which the check
    // after the switch skips.
    engine::WallTime fireTime = now;
    std::string tag;
    switch (intervalType) {
      case NotificationInterval::OneMinute:
        fireTime = now + minutes{n};
        tag = fmt::format("min1_{}", n);
        break;
      case NotificationInterval::FiveMinutes:
        fireTime = now + minutes{5 * n};
        tag = fmt::format("min5_{}", n);
        break;
      case NotificationInterval::OneDay:
        fireTime = firstLaunch + days{n};
        tag = fmt::format("day1_{}", n);
        break;
      case NotificationInterval::ThreeDays:
        // If the first launch was 7 days ago, n = 1 and 2 fall on days 3 and 6 and are skipped,
        // while n = 3 falls on day 9, two days from now. With a total of 10, none is left once 30
        // days have passed.
        fireTime = firstLaunch + days{3 * n};
        // The tag carries the day rather than n: n = 2 gives day3_6, and so the large icon name
        // notif_day3_6.
        tag = fmt::format("day3_{}", 3 * n);
        break;
    }
    // A reminder whose moment has passed (or an interval outside the list) is skipped.
    if (fireTime - now <= seconds{0}) continue;
    engine::LocalNotification notification;
    notification.identifier = tag;
    notification.title = gameName;
    notification.text = GetRandomNotification();
    notification.fireTime = fireTime;
    notification.smallIcon = "icon_0";
    notification.largeIcon = "notif_" + tag;
    service->Schedule(notification);
  }
}

std::string Notifications::GetRandomNotification() {
  // An empty list has no valid index, so this must come before the draw. Each reminder draws
  // separately, so one schedule may repeat a text.
  if (RandomNotifications.empty()) return kFallbackText;
  const int pick = world().random().Range(0, static_cast<int>(RandomNotifications.size()));
  return RandomNotifications[static_cast<std::size_t>(pick)];
}

// Only the configuration is listed; initialized_ and away_ describe the current run and stay out.
void Notifications::Reflect(engine::FieldVisitor& v) {
  v.Field("OpenText", OpenText);
  v.Field("RandomNotifications", RandomNotifications);
  v.Field("totalNotifications", totalNotifications);
  v.Field("gameName", gameName);
  v.Field("intervalType", intervalType);
}

const engine::MethodTable* Notifications::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("SetupFirstLaunchDate", &Notifications::SetupFirstLaunchDate)
          .Add("ScheduleNotifications", &Notifications::ScheduleNotifications)
          .Add("GetRandomNotification", &Notifications::GetRandomNotification);
  return &table;
}

}  // namespace game
