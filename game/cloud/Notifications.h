#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "game/flow/SavedState.h"
#include "game/flow/Singleton.h"

namespace engine {
class Text;
}

namespace game {

// How far apart the reminders of one schedule are.
enum class NotificationInterval { OneMinute = 0, FiveMinutes = 1, OneDay = 2, ThreeDays = 3 };

inline constexpr engine::EnumEntry kNotificationIntervals[] = {
    {"OneMinute", 0}, {"FiveMinutes", 1}, {"OneDay", 2}, {"ThreeDays", 3}};
inline std::span<const engine::EnumEntry> EnumEntries(NotificationInterval) {
  return kNotificationIntervals;
}

// Reminds a player who left to come back: each time the game loses the focus (on the desktop,
// minimising loses it too) it schedules a fresh set of reminders, and each return of the focus
// cancels them all; a launch in front counts as a return. Lives for the whole run from the loading
// scene on.
class Notifications final : public Singleton<Notifications> {
  TOBOGGAN_COMPONENT(Notifications)

 public:
  static constexpr const SavedState::TextKey& FirstLaunchKey = SavedState::kFirstLaunchDate;
  // The most reminders one schedule holds, as a phone keeps only so many per app.
  static constexpr int kMaxNotifications = 64;

  engine::Ref<engine::Text> OpenText;  // optional: shows the data of the opening notification
  std::vector<std::string> RandomNotifications;
  int totalNotifications = 10;
  std::string gameName;
  NotificationInterval intervalType = NotificationInterval::ThreeDays;

  void OnEnable() override;
  void OnApplicationFocus(bool focused) override;

  // Records the first launch, once.
  void SetupFirstLaunchDate();
  void ScheduleNotifications();
  std::string GetRandomNotification();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  bool IsInstance() const { return instance() == this; }
  engine::WallTime Now() const;
  // The stored first launch; one that does not read as a date is replaced by `now`.
  engine::WallTime FirstLaunch(engine::WallTime now);
  void Leave();
  void Return();

  bool initialized_ = false;
  bool away_ = false;  // between leaving and returning: a second leave schedules nothing more
};

}  // namespace game
