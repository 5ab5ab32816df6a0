#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/services/WallClock.h"

namespace engine {

// One reminder handed to the platform's notification system.
struct LocalNotification {
  std::string identifier;  // scheduling one with the identifier of a pending one replaces it
  std::string title;
  std::string text;
  WallTime fireTime;
  std::string smallIcon;
  std::string largeIcon;
  std::string data;  // the game's own text, handed back when this notification opens the game

  bool operator==(const LocalNotification&) const = default;
};

// The platform's local notifications, with the one channel the game posts on ("channel_id",
// "Default Channel", "Generic notifications").
//
// Which notification opened the game: a phone opens the game when the player taps a reminder. On
// the desktop, a reminder that came due while the player was away counts as the one that brought
// them back: one that came due while the game was not running opens it at the next launch, and
// one shown while the game ran in the background opens it on the return. When several came due,
// the latest counts. It stays the opening notification until another one comes due.
class LocalNotificationService {
 public:
  virtual ~LocalNotificationService() = default;
  // Registers the channel and asks for permission to post. Calling it again does nothing more.
  virtual void Initialize() = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;
  // Cancels every pending notification, whoever scheduled it and when.
  virtual void CancelAll() = 0;
  // The notification that opened the game, or null.
  virtual const LocalNotification* OpenedNotification() const = 0;
};

// Shows a notification on the desktop the moment it comes due.
class NotificationPresenter {
 public:
  virtual ~NotificationPresenter() = default;
  virtual void Show(const LocalNotification& notification) = 0;
};

// The pending notifications, kept in a file of the data folder so they outlive the game: every
// change rewrites the file whole under a temporary name and renames it into place, so a kill at
// any moment leaves either the old or the new schedule. A file that cannot be read as a schedule
// is moved aside to "<name>.corrupt-<YYYYMMDD-HHMMSS>" with one error line, and the schedule
// starts empty. Holds at most kMaxPending notifications: beyond that, the latest to fire is
// dropped with a warning, as a phone keeps only the soonest ones.
class NotificationSchedule {
 public:
  static constexpr std::size_t kMaxPending = 64;
  static constexpr std::size_t kMaxTextBytes = 1024;  // per text field
  static constexpr std::uintmax_t kMaxFileBytes = 256 * 1024;

  explicit NotificationSchedule(std::filesystem::path file);

  // Soonest first.
  const std::vector<LocalNotification>& pending() const { return pending_; }
  // False (and nothing kept) when a text is over kMaxTextBytes or the identifier is empty.
  bool Add(const LocalNotification& notification);
  void Clear();
  // Whether the soonest pending notification is due at `now`; no allocation.
  bool AnyDue(WallTime now) const { return !pending_.empty() && pending_.front().fireTime <= now; }
  // Removes the notifications due at `now`, soonest first.
  std::vector<LocalNotification> TakeDue(WallTime now);
  const std::filesystem::path& file() const { return file_; }

 private:
  void Load();
  void Save();

  std::filesystem::path file_;
  std::vector<LocalNotification> pending_;
};

// The game's local notifications on a desktop: the schedule in the data folder, due reminders
// handed to a presenter while the game runs in the background.
class LocalNotificationCenter final : public LocalNotificationService {
 public:
  // Opens the schedule; whatever came due while the game was not running is delivered at once
  // (the latest becomes the opening notification).
  LocalNotificationCenter(std::filesystem::path file, const WallClock& clock);

  void Initialize() override;
  void Schedule(const LocalNotification& notification) override;
  void CancelAll() override;
  const LocalNotification* OpenedNotification() const override;

  // Where due reminders are shown; null shows nothing (headless runs).
  void SetPresenter(NotificationPresenter* presenter) { presenter_ = presenter; }
  // Delivers what has come due; called once a frame. Shown only while the player is away (the
  // game has lost the focus): a game in front has no reminder to show.
  void Deliver(bool away);

  const NotificationSchedule& schedule() const { return schedule_; }
  bool initialized() const { return initialized_; }

 private:
  NotificationSchedule schedule_;
  const WallClock& clock_;
  NotificationPresenter* presenter_ = nullptr;
  std::optional<LocalNotification> opened_;
  bool initialized_ = false;
};

// Remembers every request, for tests and the scenario runner ("notifications" records), and
// hands them on to another service when one is given; without one it keeps the pending
// notifications itself, and tests say which notification opened the game.
class RecordingNotifications final : public LocalNotificationService {
 public:
  struct Request {
    enum class Kind { Initialize, Schedule, CancelAll } kind;
    LocalNotification notification;  // for Schedule
  };

  explicit RecordingNotifications(LocalNotificationService* forwardTo = nullptr)
      : forwardTo_(forwardTo) {}

  void Initialize() override;
  void Schedule(const LocalNotification& notification) override;
  void CancelAll() override;
  const LocalNotification* OpenedNotification() const override;

  void SetOpened(std::optional<LocalNotification> opened) { opened_ = std::move(opened); }
  const std::vector<Request>& requests() const { return requests_; }
  // What is pending by the requests seen here (when forwarding, by the requests passed on).
  const std::vector<LocalNotification>& pending() const { return pending_; }
  // The requests since the previous call.
  std::vector<Request> TakeNew();

 private:
  LocalNotificationService* forwardTo_;
  std::vector<Request> requests_;
  std::vector<LocalNotification> pending_;
  std::optional<LocalNotification> opened_;
  std::size_t taken_ = 0;
};

// One line naming a request, as the scenario runner reports it: "initialize", "cancel all",
// "schedule <identifier>".
std::string DescribeRequest(const RecordingNotifications::Request& request);

}  // namespace engine
