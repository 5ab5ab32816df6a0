// Writes the seed stores of fuzz_settings into a folder: stores made by the real store code
// (empty, with the game's keys, with many keys), and stores with rows the game never writes
// (a number too big for an integer setting, a key that is not text, a kind that does not match
// its value). Each is compacted to 512-byte pages so that the fuzzer works on small files;
// some keep the write-ahead-log mark in their header, some the rollback journal's.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"

namespace {

namespace fs = std::filesystem;

bool Exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) std::fprintf(stderr, "%s: %s\n", file.c_str(), sqlite3_errmsg(db));
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

bool Seed(const fs::path& folder, const std::string& name, bool wal,
          const std::function<void(engine::StoredSettings&)>& fill, const std::string& sql = "") {
  const fs::path file = folder / (name + ".db");
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm"})
    fs::remove(fs::path(file.native() + suffix), ignored);
  {
    engine::StoredSettings settings(file);
    fill(settings);
  }
  const std::string compact = "PRAGMA journal_mode = DELETE; PRAGMA page_size = 512; VACUUM;";
  return (sql.empty() || Exec(file, sql)) &&
         Exec(file, compact + (wal ? "PRAGMA journal_mode = WAL;" : ""));
}

void GameKeys(engine::StoredSettings& settings) {
  settings.SetInt("CurrentLevel", 7);
  settings.SetInt("Tutorial", 1);
  settings.SetInt("SoundOn", 0);
  settings.SetInt("Character_2_Unlocked", 1);
  settings.SetString("LastClaimTime", "2026-12-24 18:30:00");
  settings.SetString("FirstLaunchDate", "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  engine::Log::SetConsoleEnabled(false);
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  const bool ok = Seed(folder, "empty", true, [](engine::StoredSettings&) {}) &&
                  Seed(folder, "game", true, GameKeys) &&
                  Seed(folder, "game-journal", false, GameKeys) &&
                  Seed(folder, "many", false,
                       [](engine::StoredSettings& settings) {
                         for (int i = 0; i < 40; ++i) {
                           settings.SetInt("Frame_" + std::to_string(i) + "_Unlocked", i);
                           settings.SetString("text" + std::to_string(i), std::string(i * 3, 'x'));
                         }
                       }) &&
                  Seed(folder, "odd-rows", false, GameKeys,
                       "INSERT INTO settings VALUES ('Huge', 0, 1099511627776);"
                       "INSERT INTO settings VALUES (x'00ff', 0, 1);"
                       "INSERT INTO settings VALUES ('Mismatch', 0, 'text');"
                       "INSERT INTO settings VALUES ('Real', 1, 2.5);");
  return ok ? 0 : 1;
}
