/*
 * Keeps reminders sorted by fire time, mirrors them to a JSON file and hands out those that have
 * come due. The center takes overdue reminders once at construction and again through Deliver, and
 * keeps the last one taken as the opening notification. Loading and adding apply the same bounds
 * check, and both leave the list sorted, which the binary searches and the due test depend on. A
 * separate recorder logs requests in order and either forwards them or answers from its own state.
 */
#include "engine/services/LocalNotifications.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/FileAside.h"

namespace engine {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Calls `visit(name, text)` for each text field of a notification, in the file's order.
template <class Notification, class Visit>
void ForEachText(Notification& n, Visit visit) {
  // These names are also the JSON keys, and FromJson demands each of them: renaming or adding one
  // makes existing files count as damaged. The fire time is not a text, so both converters handle
  // it separately.
  visit("identifier", n.identifier);
  visit("title", n.title);
  visit("text", n.text);
  visit("smallIcon", n.smallIcon);
  visit("largeIcon", n.largeIcon);
  visit("data", n.data);
}

// Sizes count bytes, not characters: 400 characters of three bytes each make 1200 and do not fit,
// while exactly 1024 bytes do.
bool FitsBounds(const LocalNotification& n) {
  bool fits = !n.identifier.empty();
  ForEachText(n, [&](const char*, const std::string& text) {
    fits = fits && text.size() <= NotificationSchedule::kMaxTextBytes;
  });
  return fits;
}

json ToJson(const LocalNotification& n) {
  json entry = json::object();
  ForEachText(n, [&](const char* name, const std::string& text) { entry[name] = text; });
  entry["fireTime"] = FormatIsoUtc(n.fireTime);
  return entry;
}

// One entry of the file, or a description of what is wrong with it.
std::optional<LocalNotification> FromJson(const json& entry, std::string& problem) {
  if (!entry.is_object()) {
    problem = "an entry is not an object";
    return std::nullopt;
  }
  LocalNotification n;
  bool complete = true;
  ForEachText(n, [&](const char* name, std::string& text) {
    const auto field = entry.find(name);
    // The visitor cannot stop ForEachText, so after the first missing field the remaining calls do
    // nothing and the first problem is the one reported.
    if (!complete) return;
    if (field == entry.end() || !field->is_string()) {
      problem = std::string("an entry has no text \"") + name + "\"";
      complete = false;
      return;
    }
    text = field->get<std::string>();
  });
  if (!complete) return std::nullopt;
  const auto fire = entry.find("fireTime");
  // A missing field and one that is not a string both end as no time, so the check below covers
  // them together with unparsable text.
  const std::optional<WallTime> fireTime = fire != entry.end() && fire->is_string()
                                               ? ParseDateTime(fire->get<std::string>())
                                               : std::nullopt;
  if (!fireTime) {
    problem = "entry \"" + n.identifier + "\" has no readable \"fireTime\"";
    return std::nullopt;
  }
  n.fireTime = *fireTime;
  // The limits of Add apply here too, so an edited file cannot bring in an entry that Add would
  // refuse.
  if (!FitsBounds(n)) {
    problem = "entry \"" + n.identifier + "\" has an empty identifier or a text over " +
              std::to_string(NotificationSchedule::kMaxTextBytes) + " bytes";
    return std::nullopt;
  }
  return n;
}

// Compares times only. Equal times count as equivalent, and the stable sort and upper_bound then
// keep them in the order they came.
bool Sooner(const LocalNotification& a, const LocalNotification& b) {
  return a.fireTime < b.fireTime;
}

}  // namespace

// ---- NotificationSchedule ---------------------------------------------------------------------

NotificationSchedule::NotificationSchedule(fs::path file) : file_(std::move(file)) { Load(); }

// Each failure ends up in `problem`, so one block at the end deals with them all. It is all or
// nothing: a single bad entry discards the entries read before it. A missing file is a normal
// first start and logs nothing.
void NotificationSchedule::Load() {
  std::error_code error;
  if (!fs::exists(file_, error)) return;
  std::string problem;
  const std::uintmax_t size = fs::file_size(file_, error);
  json document;
  if (error) {
    problem = error.message();
  } else if (size > kMaxFileBytes) {
    problem = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else {
    std::ifstream in(file_, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    document = json::parse(text, nullptr, false);
    // Stream buffer iterators do not set the stream's flags, so this catches a file that could not
    // be opened and names that cause instead of "not JSON".
    if (!in && !in.eof()) problem = "cannot be read";
  }
  if (problem.empty()) {
    // The order of these tests matters: operator[] throws on a list or a number, and on an object
    // without the key it would insert one.
    if (document.is_discarded()) {
      problem = "not JSON";
    } else if (!document.is_object() || !document.contains("notifications") ||
               !document["notifications"].is_array()) {
      problem = "no \"notifications\" list";
    } else if (document["notifications"].size() > kMaxPending) {
      problem = "more than " + std::to_string(kMaxPending) + " notifications";
    }
  }
  if (problem.empty()) {
    for (const json& entry : document["notifications"]) {
      std::optional<LocalNotification> n = FromJson(entry, problem);
      if (!n) break;
      pending_.push_back(std::move(*n));
    }
  }
  if (problem.empty()) {
    // The file may list entries in any order, so the sorting that AnyDue, Add and TakeDue need is
    // established here.
    std::stable_sort(pending_.begin(), pending_.end(), Sooner);
    return;
  }
  pending_.clear();
  std::string moveProblem;
  const std::optional<fs::path> aside = MoveAside(file_, moveProblem);
  // The damaged file then stays in place until the next Save renames a new one over it.
  if (!aside) {
    Log::Error(
        "Notification schedule {} is damaged ({}) and could not be moved aside ({}); "
        "starting an empty schedule over it",
        file_.string(), problem, moveProblem);
    return;
  }
  Log::Error(
      "Notification schedule {} is damaged ({}); moved it aside to {} and started an "
      "empty schedule",
      file_.string(), problem, aside->string());
}

void NotificationSchedule::Save() {
  json list = json::array();
  for (const LocalNotification& n : pending_)
    list.push_back(ToJson(n));
  const std::string text = json{{"notifications", std::move(list)}}.dump(1) + "\n";
  std::error_code error;
  // A failure here is not reported by itself; it shows when the temporary file cannot be opened.
  fs::create_directories(file_.parent_path(), error);
  fs::path temporary = file_;
  // Appending to the full path keeps the temporary file in the same folder, so the rename does not
  // have to cross file systems.
  temporary += ".tmp";
  {
    // The inner scope closes the stream before the rename, since Windows can refuse to rename a
    // file that is still open.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Short writes may sit in the buffer, so a full disk might go unnoticed by the check below
    // without this flush.
    out.flush();
    if (!out) {
      Log::Error("Cannot write the notification schedule {}; the change lasts for this run only",
                 temporary.string());
      // The schedule file has not been touched yet, so it still holds the previous list while
      // memory holds the new one.
      return;
    }
  }
  fs::rename(temporary, file_, error);
  if (error)
    Log::Error(
        "Cannot replace the notification schedule {} ({}); the change lasts for this run "
        "only",
        file_.string(), error.message());
}

// True means the notification was within bounds, not that it is still waiting: with 64 pending and
// a new one that fires last, the new one is the one dropped.
bool NotificationSchedule::Add(const LocalNotification& notification) {
  if (!FitsBounds(notification)) {
    Log::Warning("Notification \"{}\" not scheduled: an empty identifier or a text over {} bytes",
                 notification.identifier.substr(0, 64), kMaxTextBytes);
    return false;
  }
  // Removing the old entry first lets a replacement move to another time and keeps it from
  // counting twice: at 64 pending, the list drops to 63 and returns to 64, so nothing is lost.
  std::erase_if(pending_, [&](const LocalNotification& n) {
    return n.identifier == notification.identifier;
  });
  // Inserts after entries with the same time: for times 10, 20, 20, 30, a new 20 goes fourth.
  pending_.insert(std::upper_bound(pending_.begin(), pending_.end(), notification, Sooner),
                  notification);
  if (pending_.size() > kMaxPending) {
    Log::Warning("Notification \"{}\" dropped: at most {} notifications wait at a time",
                 pending_.back().identifier, kMaxPending);
    pending_.pop_back();
  }
  Save();
  return true;
}

void NotificationSchedule::Clear() {
  // An empty list returns early, which spares a file write.
  if (pending_.empty()) return;
  pending_.clear();
  Save();
}

std::vector<LocalNotification> NotificationSchedule::TakeDue(WallTime now) {
  // Finds the first entry later than `now`. With times 10, 20, 30 and `now` 20, the first two are
  // taken, which agrees with the <= in AnyDue.
  const auto end =
      std::upper_bound(pending_.begin(), pending_.end(), now,
                       [](WallTime t, const LocalNotification& n) { return t < n.fireTime; });
  // Moving empties the entries but leaves them in the list, so the erase below is still needed.
  std::vector<LocalNotification> due(std::make_move_iterator(pending_.begin()),
                                     std::make_move_iterator(end));
  pending_.erase(pending_.begin(), end);
  // Saved before the caller acts on them, so the next launch does not load the same reminders
  // again. Nothing due means no write.
  if (!due.empty()) Save();
  return due;
}

// ---- LocalNotificationCenter ------------------------------------------------------------------

LocalNotificationCenter::LocalNotificationCenter(fs::path file, const WallClock& clock)
    : schedule_(std::move(file)), clock_(clock) {
  // No presenter can be set during construction, so these reminders are not shown; only the last
  // one is kept.
  std::vector<LocalNotification> due = schedule_.TakeDue(ToWallTime(clock_.Now()));
  if (due.empty()) return;
  Log::Info("{} notification(s) came due while the game was closed; \"{}\" opened it", due.size(),
            due.back().identifier);
  // Moved out only after the log line above has used its identifier.
  opened_ = std::move(due.back());
}

void LocalNotificationCenter::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  // A desktop asks no permission to post; the channel is the one every notification goes to.
  Log::Info("Notifications: channel \"channel_id\" (Default Channel: Generic notifications)");
}

void LocalNotificationCenter::Schedule(const LocalNotification& notification) {
  schedule_.Add(notification);
}

void LocalNotificationCenter::CancelAll() { schedule_.Clear(); }

const LocalNotification* LocalNotificationCenter::OpenedNotification() const {
  // Points into `opened_`, so a later Deliver can change what the caller sees; copy it to keep it.
  return opened_ ? &*opened_ : nullptr;
}

void LocalNotificationCenter::Deliver(bool away) {
  // Reading the calendar asks the system's time zone rules; most frames have nothing pending.
  if (schedule_.pending().empty()) return;
  const WallTime now = ToWallTime(clock_.Now());
  if (!schedule_.AnyDue(now)) return;
  // AnyDue was true for this same `now`, so the list has at least one entry and the back() below
  // is valid.
  std::vector<LocalNotification> due = schedule_.TakeDue(now);
  // With the game in front, or without a presenter, due reminders are still used up and the last
  // still becomes the opening one; they are just not shown.
  if (away && presenter_) {
    for (const LocalNotification& n : due)
      presenter_->Show(n);
  }
  opened_ = std::move(due.back());
}

// ---- RecordingNotifications -------------------------------------------------------------------

void RecordingNotifications::Initialize() {
  requests_.push_back(Request{Request::Kind::Initialize, {}});
  if (forwardTo_) forwardTo_->Initialize();
}

void RecordingNotifications::Schedule(const LocalNotification& notification) {
  requests_.push_back(Request{Request::Kind::Schedule, notification});
  // Replaces by identifier like NotificationSchedule, but keeps request order and applies no
  // bounds, limit or due times. It can therefore differ from what the forwarded service holds.
  std::erase_if(pending_, [&](const LocalNotification& n) {
    return n.identifier == notification.identifier;
  });
  pending_.push_back(notification);
  if (forwardTo_) forwardTo_->Schedule(notification);
}

void RecordingNotifications::CancelAll() {
  requests_.push_back(Request{Request::Kind::CancelAll, {}});
  pending_.clear();
  if (forwardTo_) forwardTo_->CancelAll();
}

const LocalNotification* RecordingNotifications::OpenedNotification() const {
  // When forwarding, a value given to SetOpened is not consulted.
  if (forwardTo_) return forwardTo_->OpenedNotification();
  return opened_ ? &*opened_ : nullptr;
}

std::vector<RecordingNotifications::Request> RecordingNotifications::TakeNew() {
  // `taken_` counts the requests already handed out; the full record stays. With 5 requests and
  // `taken_` at 3, this returns the last two and moves `taken_` to 5.
  std::vector<Request> fresh(requests_.begin() + static_cast<std::ptrdiff_t>(taken_),
                             requests_.end());
  taken_ = requests_.size();
  return fresh;
}

std::string DescribeRequest(const RecordingNotifications::Request& request) {
  switch (request.kind) {
    case RecordingNotifications::Request::Kind::Initialize:
      return "initialize";
    case RecordingNotifications::Request::Kind::CancelAll:
      return "cancel all";
    case RecordingNotifications::Request::Kind::Schedule:
      return "schedule " + request.notification.identifier;
  }
  // Reached only by a kind outside the enumeration, since each enumerator returns above.
  return "unknown";
}

}  // namespace engine
