#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's persistent key-value store of player preferences: 32-bit integers and texts under
// case-sensitive text keys. Reads come from an in-memory copy loaded at open; every write is its
// own committed SQLite transaction, so a crash right after a write returns loses nothing.
// Main thread only.
class StoredSettings {
 public:
  // Opens the store file, creating it (and its folder) when absent. A file that cannot be opened or
  // is not a readable store of ours is renamed aside to "<name>.corrupt-<YYYYMMDD-HHMMSS>" (with a
  // counter when that name is taken), one error line names the file and what was wrong, and a
  // fresh empty store takes its place. Never throws. If even a fresh store cannot be created, the
  // settings live in memory only for this run (one error line says so). A store in a folder or
  // file this process may not write is read and then kept in memory only (one error line says
  // so). Rows that are not valid settings are left out and named in one warning.
  explicit StoredSettings(std::filesystem::path file);
  ~StoredSettings();  // flushes and closes

  StoredSettings(const StoredSettings&) = delete;
  StoredSettings& operator=(const StoredSettings&) = delete;

  int GetInt(std::string_view key, int fallback = 0) const;  // absent or a text value -> fallback
  std::string GetString(std::string_view key,
                        std::string_view fallback = "") const;  // absent or an int -> fallback
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);  // replaces any value (of either type) at once
  void SetString(std::string_view key, std::string_view value);
  // The stored value of a key, whichever its type; null when absent.
  using StoredValue = std::variant<int, std::string>;
  const StoredValue* Find(std::string_view key) const;
  // Runs `writes` (SetInt and SetString calls on this store) as one committed transaction, then
  // flushes: a crash at any moment leaves either all of them stored or none of them.
  void WriteTogether(const std::function<void()>& writes);

  // Holds `key` at `value` for the rest of this run without writing it: it reads as `value`, and
  // later writes of it are dropped. The file keeps whatever it held (a developer's level pick
  // plays that level without touching the player's progress).
  void Pin(std::string_view key, int value);
  bool IsPinned(std::string_view key) const { return pinned_.contains(key); }
  void Flush();  // durability barrier: checkpoints the write-ahead log into the main file
  const std::filesystem::path& File() const;
  // False when changes are kept in memory only for this run: the store could not be created,
  // opened for writing or replaced.
  bool persistent() const { return db_ != nullptr; }
  // The line the opening logged (an error, or the warning naming left-out rows); empty when the
  // store opened cleanly. Headless commands that keep the log quiet show it themselves.
  const std::string& openReport() const { return openReport_; }

 private:
  using Value = std::variant<int, std::string>;

  // Lets the cache be searched with a string_view without building a std::string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };

  enum class OpenOutcome;

  void Open();
  // Logs an error line of the opening and keeps it as the open report.
  void Complain(std::string line);
  OpenOutcome TryOpenExisting(bool readOnly, std::string& problem);
  bool TryCreateFresh(std::string& problem);
  // Moves a damaged file aside and writes what was read from it into a fresh store.
  void SalvageIntoFreshStore(const std::string& name, const std::string& problem);
  bool LoadValues(std::string& problem, int& code);
  bool PrepareStatements(std::string& problem);
  void Close();
  void Persist(std::string_view key, const Value& value);

  std::filesystem::path file_;
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> pinned_;
  sqlite3* db_ = nullptr;           // null when the settings live in memory only
  sqlite3_stmt* upsert_ = nullptr;  // writes one key, kept for the life of the store
  std::string openReport_;
};

}  // namespace engine
