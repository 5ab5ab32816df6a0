/*
 * Appends events as rows of a SQLite file and reads such rows back. The public report calls turn
 * their arguments into a name and a JSON text for Append, which inserts them through the one
 * prepared statement, insert_. A null db_ means that nothing can be recorded, and Append then
 * drops the event. Opening checks whose file it is before changing it; a failed open, or damage
 * met while inserting, leads to moving the file aside and opening a fresh one. ReadTelemetry
 * shares no state with the recorder and reads through its own read-only connection.
 */
#include "engine/storage/TelemetryRecorder.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/FileAside.h"

namespace engine {
namespace {

constexpr int kApplicationId = 0x54424754;  // "TBGT": never mistake another database for ours
constexpr int kBusyTimeoutMs = 50;  // a reader may hold the file for a moment; never wait longer
// A caller pages by passing the last id it received: with afterId 200 and limit 100, reading
// starts at the first id above 200, with no offset to count.
constexpr const char* kSelectRows =
    "SELECT id, time, kind, name, parameters FROM telemetry WHERE id > ? ORDER BY id LIMIT ?";

// Leaves `problem` untouched on success. Open relies on that: a text still empty after a failure
// tells it to ask the connection for the reason.
bool Exec(sqlite3* db, const char* sql, std::string& problem) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  // The text is copied before the next line frees it; SQLite allocated it, so sqlite3_free must
  // release it, and that call accepts null.
  problem = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

// Yields the first column of the first row. A query without rows counts as success with 0; a
// failed prepare leaves `value` as it was.
bool ReadInt(sqlite3* db, const char* sql, int& value, std::string& problem) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    problem = sqlite3_errmsg(db);
    return false;
  }
  const int rc = sqlite3_step(statement);
  value = rc == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
  // The error text is taken before the statement is finalized, while it still belongs to this
  // step.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) problem = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The time of an event, "2026-05-01T12:00:00.123Z", written into `out`; events come in race
// frames, so no string is made for it.
std::string_view UtcNow(std::array<char, 32>& out) {
  using namespace std::chrono;
  // Seconds and milliseconds come from this one reading, so the fraction belongs to the second it
  // is printed with. It is padded to three digits: 7 ms becomes ".007".
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[24] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  const auto made = fmt::format_to_n(out.data(), out.size(), "{}.{:03}Z", text, millis);
  // format_to_n reports the untruncated length, so it is capped at the buffer. The view points
  // into `out` and lives no longer than it.
  return std::string_view(out.data(), std::min(made.size, out.size()));
}

// Copies the column, because SQLite's pointer is only good until the next step or finalize. A NULL
// column becomes an empty string.
std::string Text(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

TelemetryRecorder::TelemetryRecorder(std::filesystem::path file) : file_(std::move(file)) {
  OpenOrReplace();
}

TelemetryRecorder::~TelemetryRecorder() { Close(); }

// The statement goes first: sqlite3_close refuses to close a connection that still has unfinalized
// statements. Nulling both members makes a second call harmless and turns recording() false.
void TelemetryRecorder::Close() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

// Either leaves both db_ and insert_ ready, or closes everything and puts the reason in `problem`.
bool TelemetryRecorder::Open(std::string& problem) {
  std::error_code ignored;
  // A folder that cannot be made is not reported here; opening the file below then fails and gives
  // the reason.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ignored);
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // A failed open usually still hands back a connection, which holds the error text and has to
    // be closed.
    problem = db_ ? sqlite3_errmsg(db_) : "cannot open it";
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  int id = 0;
  int tables = 0;
  // The chain stops at the first failure, so its order matters. SQLite reads the file only at the
  // first query, so a file that is no database fails at the application id. The id and table
  // checks come before any statement that writes, which keeps another program's database
  // unchanged. A database with no tables is accepted whatever its id, which lets a newly created
  // file through.
  const bool ok =
      ReadInt(db_, "PRAGMA application_id", id, problem) &&
      ReadInt(db_, "SELECT count(*) FROM sqlite_master", tables, problem) &&
      (id == kApplicationId || tables == 0 || (problem = "not a telemetry file", false)) &&
      Exec(db_, "PRAGMA journal_mode = WAL", problem) &&
      // A committed event survives a kill of the process; only a power cut may lose the latest.
      Exec(db_, "PRAGMA synchronous = NORMAL", problem) &&
      Exec(db_, fmt::format("PRAGMA application_id = {}", kApplicationId).c_str(), problem) &&
      Exec(db_,
           "CREATE TABLE IF NOT EXISTS telemetry (id INTEGER PRIMARY KEY, time TEXT NOT NULL, "
           "kind TEXT NOT NULL, name TEXT NOT NULL, parameters TEXT NOT NULL)",
           problem) &&
      sqlite3_prepare_v2(db_,
                         "INSERT INTO telemetry (time, kind, name, parameters) VALUES (?, ?, ?, ?)",
                         -1, &insert_, nullptr) == SQLITE_OK;
  if (!ok) {
    // A failed prepare is the one step above that sets no text. The connection must be asked
    // before Close discards it.
    if (problem.empty()) problem = sqlite3_errmsg(db_);
    Close();
  }
  return ok;
}

void TelemetryRecorder::OpenOrReplace() {
  std::string problem;
  if (Open(problem)) return;
  const std::string name = file_.string();
  std::string moveProblem;
  // With no file on disk there is nothing to move, and the second Open is simply another try.
  const auto aside = Exists(file_) ? MoveAside(file_, moveProblem) : std::nullopt;
  // Distinguishes a failed move from a missing file. The file is left in place and db_ stays null.
  if (Exists(file_) && !aside) {
    Log::Error(
        "Telemetry file {} is not readable ({}) and could not be moved aside ({}); events "
        "are not recorded",
        name, problem, moveProblem);
    return;
  }
  std::string freshProblem;
  if (!Open(freshProblem)) {
    Log::Error("Telemetry file {} cannot be created ({}); events are not recorded", name,
               freshProblem);
    return;
  }
  Log::Error("Telemetry file {} is not readable ({}); moved it aside to {} and started a fresh one",
             name, problem, aside ? aside->string() : std::string("nowhere"));
}

// Needs an open connection, since it uses insert_ unchecked. `rc` receives the step's result so
// that Append can tell damage from other failures.
bool TelemetryRecorder::TryInsert(const char* kind, std::string_view name,
                                  const std::string& parameters, int& rc) {
  std::array<char, 32> stamp;
  const std::string_view time = UtcNow(stamp);
  sqlite3_reset(insert_);
  sqlite3_bind_text(insert_, 1, time.data(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
  // `kind` is bound without a copy, so it must outlive the step; the constants passed by this
  // class do. The views are bound with explicit lengths because they need not end in a zero byte.
  sqlite3_bind_text(insert_, 2, kind, -1, SQLITE_STATIC);
  sqlite3_bind_text(insert_, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(insert_, 4, parameters.data(), static_cast<int>(parameters.size()),
                    SQLITE_TRANSIENT);
  rc = sqlite3_step(insert_);
  // Frees the statement for the next event. After a failed step, the reset keeps that step's error
  // on the connection, where Append reads it for its log line.
  sqlite3_reset(insert_);
  return rc == SQLITE_DONE;
}

void TelemetryRecorder::Append(const char* kind, std::string_view name,
                               const std::string& parameters) {
  int rc = SQLITE_OK;
  if (db_ && TryInsert(kind, name, parameters, rc)) return;
  // A file damaged under us (or gone bad since it opened) is set aside once and the event goes
  // into the fresh file.
  if (db_ && (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB)) {
    // The connection has to be closed before the file is renamed and reopened. If the move or the
    // reopening fails, db_ stays null and later events are dropped.
    Close();
    std::string moveProblem;
    const auto aside = MoveAside(file_, moveProblem);
    std::string problem;
    if (aside && Open(problem)) {
      Log::Error("Telemetry file {} is damaged; moved it aside to {} and started a fresh one",
                 file_.string(), aside->string());
      if (TryInsert(kind, name, parameters, rc)) return;
    }
  }
  // One line per recorder, however many events are lost: the flag is never cleared, even if later
  // inserts succeed.
  if (!droppedReported_) {
    droppedReported_ = true;
    Log::Error("Telemetry file {}: event \"{}\" could not be recorded ({})", file_.string(), name,
               db_ ? sqlite3_errmsg(db_) : "no telemetry file");
  }
}

void TelemetryRecorder::LogEvent(std::string_view name,
                                 std::span<const AnalyticsParameter> parameters) {
  // Most game events carry no parameters (a race's outcome): no document to build for them.
  if (parameters.empty()) {
    Append(kTelemetryAnalytics, name, "{}");
    return;
  }
  // The ordered object keeps parameters in the order given. A repeated name keeps its first
  // position and takes the last value.
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& p : parameters) {
    const std::string key(p.name);
    std::visit(
        [&](const auto& v) {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>) {
            object[key] = std::string(v);
          } else {
            object[key] = v;
          }
        },
        p.value);
  }
  Append(kTelemetryAnalytics, name, object.dump());
}

// The platform is stored in the name column, the rest as JSON: 0.01 in USD gives
// {"currency":"USD","revenue":0.01}.
void TelemetryRecorder::ReportAdRevenue(std::string_view platform, std::string_view currency,
                                        double revenue) {
  nlohmann::ordered_json object;
  object["currency"] = std::string(currency);
  object["revenue"] = revenue;
  Append(kTelemetryAdRevenue, platform, object.dump());
}

// The empty object keeps the parameters column parseable as JSON for every row.
void TelemetryRecorder::ReportEvent(std::string_view name) {
  Append(kTelemetryAttribution, name, "{}");
}

// Rows are added to the end of `out`, which is not cleared. If reading fails partway, the rows
// read so far stay there.
bool ReadTelemetry(const std::filesystem::path& file, long long afterId, std::size_t limit,
                   std::vector<TelemetryEntry>& out, std::string& error) {
  if (!Exists(file)) {
    error = fmt::format("no telemetry file at {}", file.string());
    return false;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = fmt::format("{}: {}", file.string(), db ? sqlite3_errmsg(db) : "cannot open it");
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  int id = 0;
  std::string problem;
  sqlite3_stmt* select = nullptr;
  bool ok = ReadInt(db, "PRAGMA application_id", id, problem);
  // Stricter than the recorder's Open: a database without tables is refused too, unless it carries
  // the id.
  if (ok && id != kApplicationId) {
    ok = false;
    problem = "not a telemetry file";
  }
  if (ok && sqlite3_prepare_v2(db, kSelectRows, -1, &select, nullptr) != SQLITE_OK) {
    ok = false;
    problem = sqlite3_errmsg(db);
  }
  if (ok) {
    sqlite3_bind_int64(select, 1, afterId);
    sqlite3_bind_int64(select, 2, static_cast<sqlite3_int64>(limit));
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      out.push_back(TelemetryEntry{sqlite3_column_int64(select, 0), Text(select, 1),
                                   Text(select, 2), Text(select, 3), Text(select, 4)});
    }
    // The loop also ends on errors; only SQLITE_DONE means that the rows ran out or the limit was
    // reached.
    if (rc != SQLITE_DONE) {
      ok = false;
      problem = sqlite3_errmsg(db);
    }
  }
  if (!ok) error = fmt::format("{}: {}", file.string(), problem);
  sqlite3_finalize(select);
  sqlite3_close(db);
  return ok;
}

}  // namespace engine
