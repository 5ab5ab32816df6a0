#include "engine/storage/StoredSettings.h"

#include "engine/core/Log.h"
#include "engine/storage/FileAside.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <iterator>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

namespace engine {
namespace {

// Written into the file header so we never mistake another program's database for our store.
constexpr int kApplicationId = 0x54424F47;  // "TBOG"
// Layout of the settings table; a file with any other number is not ours to read.
constexpr int kSchemaVersion = 1;
// A second copy of the game may hold the file for a moment; wait for it rather than fail.
constexpr int kBusyTimeoutMs = 2000;

// Invalid rows named in the warning; enough to find them without a junk-filled store flooding the
// log.
constexpr int kNamedSkips = 5;

constexpr int kIntKind = 0;
constexpr int kTextKind = 1;

// The table and the header marks in one transaction: a file either is a whole store or is empty.
std::string CreateSchemaSql() {
  return fmt::format(
      "BEGIN;"
      "CREATE TABLE settings ("
      "  key TEXT PRIMARY KEY NOT NULL,"
      "  kind INTEGER NOT NULL CHECK (kind IN ({}, {})),"
      "  value NOT NULL"
      ") WITHOUT ROWID;"
      "PRAGMA application_id = {};"
      "PRAGMA user_version = {};"
      "COMMIT;",
      kIntKind, kTextKind, kApplicationId, kSchemaVersion);
}

constexpr const char* kUpsert =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

std::string ErrorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// sqlite3_bind_text turns a null pointer into SQL NULL; an empty view must stay empty text.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
}

bool Exec(sqlite3* db, const char* sql, std::string& problem) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) problem = ErrorText(db, rc);
  return rc == SQLITE_OK;
}

// Runs a statement that yields one row and returns its first column as integer or text.
// The first sign of damage to the file's structure, or "ok". Rows that break the table's CHECK or
// NOT NULL rules are not damage: they are odd rows, which reading leaves out and names.
constexpr const char* kDamageCheck =
    "SELECT coalesce((SELECT integrity_check FROM pragma_integrity_check WHERE integrity_check <> "
    "'ok' AND integrity_check NOT LIKE 'CHECK constraint failed%' AND integrity_check NOT LIKE "
    "'NULL value in %' LIMIT 1), 'ok')";

template <typename T>
std::optional<T> QueryOne(sqlite3* db, const char* sql, std::string& problem, int& code) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  std::optional<T> result;
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    if constexpr (std::is_same_v<T, std::string>) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      result = std::string(text ? text : "");
    } else {
      result = static_cast<T>(sqlite3_column_int64(statement, 0));
    }
  } else {
    problem = rc == SQLITE_DONE ? std::string("no result from ") + sql : ErrorText(db, rc);
    code = rc;
  }
  sqlite3_finalize(statement);
  return result;
}

bool UseWriteAheadLog(sqlite3* db, std::string& problem) {
  int code = SQLITE_OK;
  const auto mode = QueryOne<std::string>(db, "PRAGMA journal_mode = WAL", problem, code);
  if (!mode) return false;
  if (*mode != "wal") {
    problem = "cannot switch to write-ahead logging (journal mode stays " + *mode + ")";
    return false;
  }
  return Exec(db, "PRAGMA synchronous = FULL", problem);
}

// Whether this process may write the file or folder (by its effective user, as SQLite will).
bool Writable(const std::filesystem::path& path) {
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// "file:" URI of a path: the characters a URI gives meaning to are percent-escaped.
std::string FileUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#') {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  return uri;
}

// Opens a store for reading only. Where the write-ahead log's side files do not exist and cannot
// be made (a read-only folder), the file is opened as immutable: nothing else can be writing it.
int OpenReadOnly(const std::filesystem::path& file, sqlite3** db) {
  int rc = sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* probe = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(*db, "PRAGMA page_count", -1, &probe, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(probe) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(*db);
  sqlite3_finalize(probe);
  if (rc == SQLITE_OK) return rc;
  sqlite3_close_v2(*db);
  *db = nullptr;
  return sqlite3_open_v2((FileUri(file) + "?immutable=1").c_str(), db,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

}  // namespace

enum class StoredSettings::OpenOutcome { kOpened, kReadOnly, kBusy, kDamaged, kUnreadable };

StoredSettings::StoredSettings(std::filesystem::path file) : file_(std::move(file)) { Open(); }

StoredSettings::~StoredSettings() {
  Flush();
  Close();
}

int StoredSettings::GetInt(std::string_view key, int fallback) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  const int* value = std::get_if<int>(&found->second);
  return value ? *value : fallback;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view fallback) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::string(fallback);
  const std::string* value = std::get_if<std::string>(&found->second);
  return value ? *value : std::string(fallback);
}

bool StoredSettings::HasKey(std::string_view key) const { return values_.contains(key); }

const StoredSettings::StoredValue* StoredSettings::Find(std::string_view key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? nullptr : &found->second;
}

void StoredSettings::Pin(std::string_view key, int value) {
  pinned_.emplace(key);
  values_.insert_or_assign(std::string(key), value);
}

void StoredSettings::SetInt(std::string_view key, int value) {
  if (IsPinned(key)) return;
  auto found = values_.find(key);
  if (found == values_.end()) {
    found = values_.emplace(std::string(key), value).first;
  } else {
    found->second = value;
  }
  Persist(key, found->second);
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
  if (IsPinned(key)) return;
  auto found = values_.find(key);
  if (found == values_.end()) {
    found = values_.emplace(std::string(key), std::string(value)).first;
  } else if (auto* text = std::get_if<std::string>(&found->second)) {
    text->assign(value);  // reuses the old text's buffer
  } else {
    found->second.emplace<std::string>(value);
  }
  Persist(key, found->second);
}

void StoredSettings::WriteTogether(const std::function<void()>& writes) {
  if (!db_) {
    writes();
    return;
  }
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Log::Error("Could not start storing settings together in {}: {}", file_.string(),
               ErrorText(db_, rc));
  }
  writes();
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      Log::Error("Could not store settings together in {}: {}", file_.string(), ErrorText(db_, rc));
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  Flush();
}

void StoredSettings::Flush() {
  if (!db_) return;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Log::Warning("Could not flush stored settings {}: {}", file_.string(), ErrorText(db_, rc));
  }
}

const std::filesystem::path& StoredSettings::File() const { return file_; }

void StoredSettings::Complain(std::string line) {
  Log::Error(line);
  openReport_ = std::move(line);
}

void StoredSettings::Open() {
  const std::string name = file_.string();
  std::error_code folderError;
  if (file_.has_parent_path()) {
    std::filesystem::create_directories(file_.parent_path(), folderError);
  }

  if (!Exists(file_)) {
    std::string problem;
    if (folderError) {
      // The system's reason ("Not a directory", "Permission denied") says more than SQLite's.
      Complain(fmt::format(
          "Cannot create stored settings file {} (folder {}: {}); settings are kept in memory only",
          name, file_.parent_path().string(), folderError.message()));
    } else if (!TryCreateFresh(problem)) {
      Complain(fmt::format(
          "Cannot create stored settings file {} ({}); settings are kept in memory only", name,
          problem));
    }
    return;
  }

  std::string problem;
  // In a folder we may not write, SQLite cannot make its side files; the values can still be read.
  const bool readOnly =
      !Writable(file_) || (file_.has_parent_path() && !Writable(file_.parent_path()));
  switch (TryOpenExisting(readOnly, problem)) {
    case OpenOutcome::kOpened:
      return;
    case OpenOutcome::kReadOnly:
      Complain(fmt::format("Stored settings file {} is read-only; changes are kept in memory only",
                           name));
      return;
    case OpenOutcome::kBusy:
      Complain(
          fmt::format("Stored settings file {} is in use ({}); settings are kept in memory only",
                      name, problem));
      return;
    case OpenOutcome::kDamaged:
      SalvageIntoFreshStore(name, problem);
      return;
    case OpenOutcome::kUnreadable:
      break;
  }

  std::string moveProblem;
  const auto aside = MoveAside(file_, moveProblem);
  if (!aside) {
    Complain(fmt::format(
        "Stored settings file {} is not readable ({}) and could not be moved aside ({}); settings "
        "are kept in memory only",
        name, problem, moveProblem));
    return;
  }
  std::string freshProblem;
  if (!TryCreateFresh(freshProblem)) {
    Complain(fmt::format(
        "Stored settings file {} is not readable ({}); moved it aside to {}, but cannot create a "
        "fresh store ({}); settings are kept in memory only",
        name, problem, aside->string(), freshProblem));
    return;
  }
  Complain(fmt::format(
      "Stored settings file {} is not readable ({}); moved it aside to {} and started a fresh "
      "store",
      name, problem, aside->string()));
}

StoredSettings::OpenOutcome StoredSettings::TryOpenExisting(bool readOnly, std::string& problem) {
  const int rc = readOnly ? OpenReadOnly(file_, &db_)
                          : sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  const auto fail = [&](OpenOutcome outcome) {
    Close();
    values_.clear();
    return outcome;
  };
  if (rc != SQLITE_OK) {
    problem = ErrorText(db_, rc);
    return fail(OpenOutcome::kUnreadable);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // A file we turn down must be left exactly as found, log and all, for whoever looks at it later.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Another copy of the game holding the file past the timeout is no reason to discard it.
  int code = SQLITE_OK;
  const auto unreadable = [&] {
    const bool busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    return fail(busy ? OpenOutcome::kBusy : OpenOutcome::kUnreadable);
  };
  const auto pages = QueryOne<long long>(db_, "PRAGMA page_count", problem, code);
  if (!pages) return unreadable();
  if (*pages == 0) {
    // An empty file: a store whose creation was cut short. There is nothing in it to lose.
    Close();
    if (readOnly) return OpenOutcome::kReadOnly;
    return TryCreateFresh(problem) ? OpenOutcome::kOpened : fail(OpenOutcome::kUnreadable);
  }

  const auto applicationId = QueryOne<long long>(db_, "PRAGMA application_id", problem, code);
  const auto schemaVersion = QueryOne<long long>(db_, "PRAGMA user_version", problem, code);
  if (!applicationId || !schemaVersion) return unreadable();
  if (*applicationId != kApplicationId) {
    problem = fmt::format("not a settings store of ours (application id {:#x})", *applicationId);
    return fail(OpenOutcome::kUnreadable);
  }
  if (*schemaVersion != kSchemaVersion) {
    problem = fmt::format("schema version {}, expected {}", *schemaVersion, kSchemaVersion);
    return fail(OpenOutcome::kUnreadable);
  }
  // A damaged file can read back fine and still lose what is written to it; what it holds is
  // carried over to a fresh store instead.
  const auto check = QueryOne<std::string>(db_, kDamageCheck, problem, code);
  if (!check) return unreadable();
  if (*check != "ok") {
    problem = *check;
    std::string salvageProblem;
    int salvageCode = SQLITE_OK;
    LoadValues(salvageProblem, salvageCode);  // keeps every row it reaches
    Close();
    return readOnly ? OpenOutcome::kReadOnly : OpenOutcome::kDamaged;
  }
  if (!LoadValues(problem, code)) return unreadable();

  if (readOnly || sqlite3_db_readonly(db_, "main") == 1) {
    Close();  // keep what was loaded, write nothing
    return OpenOutcome::kReadOnly;
  }
  if (!UseWriteAheadLog(db_, problem) || !PrepareStatements(problem)) {
    return fail(OpenOutcome::kUnreadable);
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return OpenOutcome::kOpened;
}

void StoredSettings::SalvageIntoFreshStore(const std::string& name, const std::string& problem) {
  std::string moveProblem;
  const auto aside = MoveAside(file_, moveProblem);
  std::string freshProblem;
  if (!aside || !TryCreateFresh(freshProblem)) {
    Complain(fmt::format(
        "Stored settings file {} is damaged ({}) and cannot be replaced ({}); the {} settings read "
        "from it are kept in memory only",
        name, problem, aside ? freshProblem : moveProblem, values_.size()));
    return;
  }
  for (const auto& [key, value] : values_)
    Persist(key, value);
  Complain(fmt::format(
      "Stored settings file {} is damaged ({}); moved it aside to {} and carried the {} settings "
      "read from it over to a fresh store",
      name, problem, aside->string(), values_.size()));
}

bool StoredSettings::TryCreateFresh(std::string& problem) {
  const int rc =
      sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    problem = ErrorText(db_, rc);
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // The table and the marks are committed through the rollback journal before switching to the
  // write-ahead log, so the main file itself says "ours" from the first moment it has content.
  if (!Exec(db_, CreateSchemaSql().c_str(), problem) || !UseWriteAheadLog(db_, problem) ||
      !PrepareStatements(problem)) {
    Close();
    return false;
  }
  return true;
}

// Reads every row that is a valid setting. A row that is not (a key that is not text, an integer
// beyond 32 bits, a kind that does not match its value) is left out and named in one warning; the
// rest of the store stays in use.
bool StoredSettings::LoadValues(std::string& problem, int& code) {
  sqlite3_stmt* statement = nullptr;
  int rc =
      sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &statement, nullptr);
  int skipped = 0;
  std::string skippedNames;
  const auto skip = [&](std::string_view what) {
    if (skipped < kNamedSkips)
      fmt::format_to(std::back_inserter(skippedNames), "{}{}", skipped ? ", " : "", what);
    ++skipped;
  };
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
    if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) {
      skip("a key that is not text");
      continue;
    }
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    const int kind = sqlite3_column_int(statement, 1);
    const int valueType = sqlite3_column_type(statement, 2);
    if (kind == kIntKind && valueType == SQLITE_INTEGER) {
      const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
      if (value < INT_MIN || value > INT_MAX) {
        skip(fmt::format("\"{}\" (integer {} out of range)", key, value));
        continue;
      }
      values_.insert_or_assign(std::move(key), static_cast<int>(value));
    } else if (kind == kTextKind && valueType == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
      values_.insert_or_assign(
          std::move(key),
          std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 2))));
    } else {
      skip(fmt::format("\"{}\" (neither integer nor text)", key));
    }
  }
  if (rc != SQLITE_DONE) {
    problem = ErrorText(db_, rc);
    code = rc;
  }
  sqlite3_finalize(statement);
  if (skipped > 0) {
    openReport_ =
        fmt::format("Stored settings file {}: ignored {} invalid entries: {}{}", file_.string(),
                    skipped, skippedNames, skipped > kNamedSkips ? ", ..." : "");
    Log::Warning(openReport_);
  }
  return rc == SQLITE_DONE;
}

bool StoredSettings::PrepareStatements(std::string& problem) {
  const int rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) problem = ErrorText(db_, rc);
  return rc == SQLITE_OK;
}

void StoredSettings::Close() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void StoredSettings::Persist(std::string_view key, const Value& value) {
  if (!db_) return;
  BindText(upsert_, 1, key);
  if (const int* number = std::get_if<int>(&value)) {
    sqlite3_bind_int(upsert_, 2, kIntKind);
    sqlite3_bind_int(upsert_, 3, *number);
  } else {
    sqlite3_bind_int(upsert_, 2, kTextKind);
    BindText(upsert_, 3, std::get<std::string>(value));
  }
  // Outside an explicit transaction this one statement commits (and syncs) on its own.
  const int rc = sqlite3_step(upsert_);
  if (rc != SQLITE_DONE) {
    Log::Error("Could not store setting \"{}\" in {}: {}", key, file_.string(), ErrorText(db_, rc));
  }
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
}

}  // namespace engine
