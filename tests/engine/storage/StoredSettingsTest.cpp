/*
 * Runs the settings store against real SQLite files, with a temporary folder for each test. Many
 * tests write through one store, close it or kill the process, and then open the same path again
 * to see what the file really holds. Helpers that use SQLite directly, without the store, prepare
 * odd files and read back what was set aside. The store's answers are judged together with the
 * log: a file that is rejected, read-only or impossible to create costs exactly one error line.
 * The parameterized suites apply one test body to several kinds of bad file, bad row and file
 * permission.
 */
#include "engine/storage/StoredSettings.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::StoredSettings;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

enum class OnClose { Checkpoint, KeepLog };

// Runs SQL on a database file with plain SQLite, the way another program would. KeepLog leaves
// what was written in the write-ahead log, as a program that died before checkpointing would.
void RunSql(const fs::path& file, const std::string& sql, OnClose onClose = OnClose::Checkpoint) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  if (onClose == OnClose::KeepLog) {
    // SQLite normally copies the log into the main file and deletes it when the last connection
    // closes. This switch leaves the -wal file in place.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The text is copied out and the database closed before the check, because a failing ASSERT
  // returns from this function at once.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Reads one integer (a pragma or a query result) from a database file with plain SQLite.
long long QueryInt(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  // Stays -1 if opening, preparing or stepping fails, so a comparison with the expected number
  // fails too.
  long long result = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    result = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

class StoredSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stored-settings-XXXXXX").string();
    // mkdtemp writes the real name over the X's in the string it is given, so pattern holds the
    // folder's path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.db";

    engine::Log::SetConsoleEnabled(false);
  }

  void TearDown() override {
    engine::Log::SetConsoleEnabled(true);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);  // a test may have made it read-only
    fs::remove_all(dir_, ignored);
  }

  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> lines;
    for (const engine::LogRecord& record : log_.Records()) {
      if (record.level == engine::LogLevel::Error) lines.push_back(record.text);
    }
    return lines;
  }

  // Files that were moved aside next to the store, by their names.
  std::vector<fs::path> AsideFiles() const {
    // Matches names such as settings.db.corrupt-20260314-093000, optionally followed by a number
    // such as -1. The whole name must match, so a -wal file moved along with the store isn't
    // counted.
    const std::regex asideName(file_.filename().string() + R"(\.corrupt-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (std::regex_match(entry.path().filename().string(), asideName)) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  fs::path dir_;
  fs::path file_;
  engine::LogCapture log_;
};

// One read expectation: whether the key is present, and what each typed read returns when asked
// with the fallbacks below.
struct Expected {
  std::string key;
  bool present;
  int intRead;
  std::string textRead;
};

// No row of the table stores this number or the text below it, so a fallback can't be mistaken for
// a stored value.
constexpr int kIntFallback = -77;
const std::string kTextFallback = "fallback";

// Writes what TypeTable expects, so the two must be changed together. Keys written twice must keep
// the last value and its type.
void WriteTypeTable(StoredSettings& store) {
  store.SetInt("CurrentLevel", 3);
  store.SetString("LastClaimTime", "1/2/2024 10:00:00 AM");
  store.SetInt("Max", INT_MAX);
  store.SetInt("Min", INT_MIN);
  store.SetInt("Negative", -1);
  store.SetInt("Zero", 0);
  store.SetString("EmptyText", "");
  // A view with no characters behind it, not even a terminator, is stored as empty text and still
  // counts as present.
  store.SetString("NullView", std::string_view{});
  store.SetInt(std::string_view{}, 5);  // the empty key, given without any characters behind it
  // The length is given because a plain literal would end at the NUL and store one character
  // instead of three.
  store.SetString("Nul", std::string("a\0b", 3));
  // Three keys that differ only in case are three settings.
  store.SetInt("soundon", 2);
  store.SetInt("SoundOn", 1);
  store.SetInt("SOUNDON", 0);
  store.SetString("it's \"quoted\"", "O'Brien");
  // If keys or values were pasted into the SQL text, these could end the statement and drop or
  // empty the table. They must come back as ordinary text.
  store.SetInt("x'); DROP TABLE settings; --", 9);
  store.SetString("k' OR '1'='1", "'); DELETE FROM settings; --");
  store.SetString("Schl\xC3\xBCssel \xE2\x9C\x93", "gr\xC3\xBC\xC3\x9F");
  store.SetInt("IntThenText", 1);
  store.SetString("IntThenText", "now text");
  store.SetString("TextThenInt", "text");
  store.SetInt("TextThenInt", 12);
  store.SetInt("Count", 1);
  store.SetInt("Count", 2);
  store.SetString("Word", "a long first value");
  store.SetString("Word", "short");
}

// The last four rows are not written by WriteTypeTable: one is plainly missing and three differ
// from a stored key only in case or by a trailing space.
const std::vector<Expected>& TypeTable() {
  static const std::vector<Expected> table = {
      {"CurrentLevel", true, 3, kTextFallback},
      {"LastClaimTime", true, kIntFallback, "1/2/2024 10:00:00 AM"},
      {"Max", true, INT_MAX, kTextFallback},
      {"Min", true, INT_MIN, kTextFallback},
      {"Negative", true, -1, kTextFallback},
      {"Zero", true, 0, kTextFallback},
      {"EmptyText", true, kIntFallback, ""},
      {"NullView", true, kIntFallback, ""},
      {"", true, 5, kTextFallback},
      {"Nul", true, kIntFallback, std::string("a\0b", 3)},
      {"soundon", true, 2, kTextFallback},
      {"SoundOn", true, 1, kTextFallback},
      {"SOUNDON", true, 0, kTextFallback},
      {"it's \"quoted\"", true, kIntFallback, "O'Brien"},
      {"x'); DROP TABLE settings; --", true, 9, kTextFallback},
      {"k' OR '1'='1", true, kIntFallback, "'); DELETE FROM settings; --"},
      {"Schl\xC3\xBCssel \xE2\x9C\x93", true, kIntFallback, "gr\xC3\xBC\xC3\x9F"},
      {"IntThenText", true, kIntFallback, "now text"},
      {"TextThenInt", true, 12, kTextFallback},
      {"Count", true, 2, kTextFallback},
      {"Word", true, kIntFallback, "short"},
      {"Missing", false, kIntFallback, kTextFallback},
      {"currentlevel", false, kIntFallback, kTextFallback},
      {"CurrentLevel ", false, kIntFallback, kTextFallback},
      {"Soundon", false, kIntFallback, kTextFallback},
  };
  return table;
}

// The typed reads run before HasKey, so a read that created its key would show up as present.
void CheckTypeTable(const StoredSettings& store) {
  for (const Expected& row : TypeTable()) {
    SCOPED_TRACE("key \"" + row.key + "\"");
    EXPECT_EQ(store.GetInt(row.key, kIntFallback), row.intRead);
    EXPECT_EQ(store.GetString(row.key, kTextFallback), row.textRead);
    EXPECT_EQ(store.HasKey(row.key), row.present);
  }
}

TEST_F(StoredSettingsTest, ReadsReturnTheStoredTypeOrTheFallback) {
  StoredSettings store(file_);
  WriteTypeTable(store);
  CheckTypeTable(store);
}

TEST_F(StoredSettingsTest, ValuesSurviveClosingAndReopening) {
  {
    StoredSettings store(file_);
    WriteTypeTable(store);
    CheckTypeTable(store);  // reads before closing must not leave keys behind either
  }
  StoredSettings reopened(file_);
  CheckTypeTable(reopened);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(StoredSettingsTest, APinnedKeyReadsItsPinForTheRunAndTheFileKeepsItsValue) {
  {
    StoredSettings store(file_);
    store.SetInt("CurrentLevel", 5);
    // From here on the pin answers reads, and writes to this key reach neither the pin nor the
    // file: 10 and "ten" are dropped, so reads give 9 now and 5 after reopening.
    store.Pin("CurrentLevel", 9);
    EXPECT_TRUE(store.IsPinned("CurrentLevel"));
    EXPECT_FALSE(store.IsPinned("Coins"));
    store.SetInt("CurrentLevel", 10);  // finishing the picked level
    store.SetString("CurrentLevel", "ten");
    store.SetInt("Coins", 30);  // other keys are written as ever
    EXPECT_EQ(store.GetInt("CurrentLevel"), 9);
    EXPECT_EQ(store.GetInt("Coins"), 30);
    // The pin alone doesn't create the key in the file, so the reopened store has no Fresh.
    store.Pin("Fresh", 2);  // a key the file does not hold yet
    EXPECT_EQ(store.GetInt("Fresh"), 2);
  }
  StoredSettings reopened(file_);
  EXPECT_EQ(reopened.GetInt("CurrentLevel"), 5);
  EXPECT_EQ(reopened.GetInt("Coins"), 30);
  EXPECT_FALSE(reopened.HasKey("Fresh"));
  EXPECT_FALSE(reopened.IsPinned("CurrentLevel"));
}

TEST_F(StoredSettingsTest, DefaultFallbacksAreZeroAndEmptyText) {
  StoredSettings store(file_);
  store.SetString("Text", "abc");
  store.SetInt("Number", 4);
  EXPECT_EQ(store.GetInt("Missing"), 0);
  // A value of the other type counts as no value: the int read of "abc" gives 0, not an error.
  EXPECT_EQ(store.GetInt("Text"), 0);
  EXPECT_EQ(store.GetString("Missing"), "");
  EXPECT_EQ(store.GetString("Number"), "");
  EXPECT_EQ(store.File(), file_);
}

TEST_F(StoredSettingsTest, CreatesMissingFolders) {
  const fs::path nested = dir_ / "a" / "b" / "settings.db";
  {
    StoredSettings store(nested);
    store.SetInt("CurrentLevel", 4);
  }
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_EQ(StoredSettings(nested).GetInt("CurrentLevel"), 4);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(StoredSettingsTest, ProcessKilledRightAfterWritesLosesNothing) {
  {
    // The file is created and closed before the fork, since an open SQLite connection must not be
    // carried into a child process.
    StoredSettings store(file_);
    store.SetInt("CurrentLevel", 1);
    store.SetString("LastClaimTime", "before");
  }

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // No Flush and no destructor: the process dies the moment the last write returns.
    auto* store = new StoredSettings(file_);
    store->SetInt("CurrentLevel", 12);
    store->SetString("LastClaimTime", "after");
    store->SetInt("SelectedCarIndex", 3);
    store->SetString("CurrentLevel", "thirteen");
    // SIGKILL can't be caught, so no destructor or exit handler gets a chance to save anything.
    kill(getpid(), SIGKILL);
    _exit(0);  // not reached
  }

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  // The writes were never checkpointed into the main file: they must come back from the log.
  EXPECT_TRUE(fs::exists(dir_ / "settings.db-wal"));

  StoredSettings reopened(file_);
  EXPECT_EQ(reopened.GetString("CurrentLevel"), "thirteen");
  // The last write made this key text, so the int read gives its fallback.
  EXPECT_EQ(reopened.GetInt("CurrentLevel", -1), -1);
  EXPECT_EQ(reopened.GetString("LastClaimTime"), "after");
  EXPECT_EQ(reopened.GetInt("SelectedCarIndex"), 3);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(StoredSettingsTest, ValuesWrittenTogetherAreInTheMainFileWhenTheProcessIsKilled) {
  {
    StoredSettings store(file_);
    store.SetInt("CurrentDay", 3);
    store.SetString("LastClaimTime", "2026-03-14T09:30:00.000");
  }
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto* store = new StoredSettings(file_);
    // Both writes run inside one call, and by the time it returns they must be in the main file,
    // not just in the log as in the test above.
    store->WriteTogether([store] {
      store->SetInt("CurrentDay", 4);
      store->SetString("LastClaimTime", "2026-03-15T09:30:00.000");
    });
    kill(getpid(), SIGKILL);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  // Both are in the main file already, without the write-ahead log.
  const fs::path copy = dir_ / "copy.db";
  // SQLite looks for the log under the name of the database plus -wal. The copy has none beside
  // it, so it shows the main file's content alone.
  fs::copy_file(file_, copy);
  StoredSettings reopened(copy);
  EXPECT_EQ(reopened.GetInt("CurrentDay"), 4);
  EXPECT_EQ(reopened.GetString("LastClaimTime"), "2026-03-15T09:30:00.000");
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(StoredSettingsTest, FlushCheckpointsTheLogIntoTheMainFile) {
  StoredSettings store(file_);
  store.SetString("FirstLaunchDate", "3/4/2024 9:15:00 PM");
  // The store is still open when the file is copied, so closing it can't be what moved the value.
  store.Flush();
  // Only the main file is read: with the log set aside the value must already be in it.
  const fs::path copy = dir_ / "copy.db";
  fs::copy_file(file_, copy);
  EXPECT_EQ(StoredSettings(copy).GetString("FirstLaunchDate"), "3/4/2024 9:15:00 PM");
}

struct BadFileCase {
  std::string name;
  std::function<void(const fs::path& file)> make;
};

class StoredSettingsBadFileTest : public StoredSettingsTest,
                                  public ::testing::WithParamInterface<BadFileCase> {};

// Each bad file must be kept byte for byte under a new name and replaced by a store that starts
// empty and works. The original is read before the store opens it, because afterwards the path
// holds another file.
TEST_P(StoredSettingsBadFileTest, IsMovedAsideAndReplacedByAnEmptyStore) {
  GetParam().make(file_);
  const std::string original = ReadBytes(file_);
  ASSERT_FALSE(original.empty());

  {
    StoredSettings store(file_);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];

    const std::vector<fs::path> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original);

    // CurrentLevel occurs in several of the bad files, player and points in the other program's
    // table; none may turn up in the new store.
    for (const char* key : {"CurrentLevel", "player", "points"}) {
      EXPECT_FALSE(store.HasKey(key)) << key;
    }
    store.SetInt("CurrentLevel", 8);
  }

  StoredSettings reopened(file_);
  EXPECT_EQ(reopened.GetInt("CurrentLevel"), 8);
  EXPECT_EQ(ErrorLines().size(), 1u) << "the fresh store must open cleanly";
}

// Gives the same bytes on each run, because the generator starts from a fixed state. A shorter
// result is the beginning of a longer one, so a caller that must tell two apart has to use
// different sizes.
std::string Garbage(std::size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23, since the lowest bits of such a generator repeat after a few steps.
    byte = static_cast<char>(state >> 16);
  }
  return bytes;
}

// Each maker breaks the file in a different way: not SQLite at all, SQLite by its header alone, a
// sound database of another program, the wrong schema version, or a damaged page. The case name
// becomes part of the test name, so it must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredSettingsBadFileTest,
    ::testing::Values(
        BadFileCase{"Garbage", [](const fs::path& file) { WriteBytes(file, Garbage(8192)); }},
        BadFileCase{"ShortText",
                    [](const fs::path& file) { WriteBytes(file, "CurrentLevel=3\n"); }},
        BadFileCase{"SqliteHeaderThenGarbage",
                    [](const fs::path& file) {
                      // The size 16 takes in the NUL that ends the literal, which is part of
                      // SQLite's file header. With 4080 bytes more the file is 4096 bytes long.
                      WriteBytes(file, std::string("SQLite format 3", 16) + Garbage(4080));
                    }},
        BadFileCase{"OtherProgramsDatabase",
                    [](const fs::path& file) {
                      RunSql(file,
                             "CREATE TABLE scores (player TEXT, points INTEGER);"
                             "INSERT INTO scores VALUES ('CurrentLevel', 3);");
                    }},
        BadFileCase{"SameTableAndVersionOfAnotherProgram",
                    [](const fs::path& file) {
                      // Everything like ours except the program's mark in the header.
                      const fs::path ours = file.parent_path() / "ours.db";
                      { StoredSettings store(ours); }
                      // Read from a store made just now, so the case stays right when the schema
                      // version changes.
                      const long long version = QueryInt(ours, "PRAGMA user_version");
                      fs::remove(ours);
                      RunSql(file,
                             "CREATE TABLE settings (key TEXT PRIMARY KEY, kind, value);"
                             "INSERT INTO settings VALUES ('CurrentLevel', 0, 3);"
                             "PRAGMA user_version = " +
                                 std::to_string(version) + ";");
                    }},
        BadFileCase{"OurStoreOfAnotherSchemaVersion",
                    [](const fs::path& file) {
                      { StoredSettings(file).SetInt("CurrentLevel", 3); }
                      RunSql(file, "PRAGMA user_version = 99;");
                    }},
        BadFileCase{"OurStoreWithADamagedPage",
                    [](const fs::path& file) {
                      {
                        StoredSettings store(file);
                        store.SetString("CurrentLevel", std::string(3000, 'x'));
                      }
                      std::string bytes = ReadBytes(file);
                      // The file must be longer than the stretch overwritten next, bytes 4096 to
                      // 4159, or replace would lengthen it or throw. With 4096-byte pages that is
                      // the start of the second page, so the header stays intact.
                      ASSERT_GT(bytes.size(), 4096u + 64u);
                      bytes.replace(4096, 64, Garbage(64));
                      WriteBytes(file, bytes);
                    }}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

// Two bad files can be set aside within the same second, when the time in the name is equal.
// Neither may overwrite the other.
TEST_F(StoredSettingsTest, RepeatedBadFilesGetTheirOwnAsideNames) {
  const std::string first = Garbage(2000);
  const std::string second = Garbage(3000);
  WriteBytes(file_, first);
  { StoredSettings store(file_); }
  WriteBytes(file_, second);
  { StoredSettings store(file_); }

  std::vector<std::string> contents;
  for (const fs::path& aside : AsideFiles())
    contents.push_back(ReadBytes(aside));
  ASSERT_EQ(contents.size(), 2u);
  // Folder entries come in no fixed order, so either order is accepted.
  EXPECT_TRUE((contents[0] == first && contents[1] == second) ||
              (contents[0] == second && contents[1] == first));
  EXPECT_EQ(ErrorLines().size(), 2u);
}

TEST_F(StoredSettingsTest, WriteAheadLogOfARejectedFileGoesAsideWithIt) {
  { StoredSettings store(file_); }
  // A later build left a value and its own schema number in the log only.
  RunSql(file_,
         "INSERT INTO settings (key, kind, value) VALUES ('CurrentLevel', 0, 41);"
         "PRAGMA user_version = 99;",
         OnClose::KeepLog);
  ASSERT_TRUE(fs::exists(dir_ / "settings.db-wal"));

  {
    StoredSettings store(file_);
    EXPECT_FALSE(store.HasKey("CurrentLevel"));
  }
  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  // The value was in the log alone, so reading 41 here shows the log was renamed along with the
  // file, to the name SQLite looks for.
  EXPECT_EQ(QueryInt(aside[0], "SELECT value FROM settings WHERE key = 'CurrentLevel'"), 41);
  EXPECT_EQ(QueryInt(aside[0], "PRAGMA user_version"), 99);
}

TEST_F(StoredSettingsTest, EmptyFileBecomesAStoreWithoutComplaint) {
  // SQLite treats a zero-length file as a new, empty database, so there is nothing to set aside.
  WriteBytes(file_, "");
  {
    StoredSettings store(file_);
    store.SetInt("Tutorial", 1);
  }
  EXPECT_EQ(StoredSettings(file_).GetInt("Tutorial"), 1);
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(StoredSettingsTest, UnwritableLocationKeepsSettingsInMemory) {
  // A regular file where a folder should be: no user, not even root, can create the store there.
  WriteBytes(dir_ / "blocker", "not a folder");
  const fs::path file = dir_ / "blocker" / "data" / "settings.db";

  StoredSettings store(file);
  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Not a directory"), std::string::npos) << "the system's reason";

  EXPECT_FALSE(store.HasKey("SoundOn"));
  store.SetInt("SoundOn", 0);
  store.SetString("LastClaimTime", "now");
  // Memory follows the same rule as the file: the new int replaces the text, so the text read
  // below gives its fallback.
  store.SetInt("LastClaimTime", 5);
  store.Flush();
  EXPECT_EQ(store.GetInt("SoundOn", 1), 0);
  EXPECT_EQ(store.GetInt("LastClaimTime"), 5);
  EXPECT_EQ(store.GetString("LastClaimTime", "fb"), "fb");
  EXPECT_EQ(ErrorLines().size(), 1u) << "writes in memory are not errors";
}

// A store with valid settings and one kind of row that no build of the game writes.
struct BadRowCase {
  std::string name;
  std::string sql;      // inserts the odd rows
  std::string warning;  // what the one warning says about them
};

class StoredSettingsBadRowTest : public StoredSettingsTest,
                                 public ::testing::WithParamInterface<BadRowCase> {};

TEST_P(StoredSettingsBadRowTest, KeepsEveryValidRowAndNamesTheOddOnes) {
  {
    StoredSettings store(file_);
    store.SetInt("CurrentLevel", 4);
    store.SetString("LastClaimTime", "1/2/2024 10:00:00 AM");
  }
  RunSql(file_, "PRAGMA ignore_check_constraints = ON;" + GetParam().sql);

  StoredSettings store(file_);
  EXPECT_EQ(store.GetInt("CurrentLevel"), 4);
  EXPECT_EQ(store.GetString("LastClaimTime"), "1/2/2024 10:00:00 AM");
  // Unlocked is inserted in the same statement as the odd rows, so this shows that a valid row
  // beside them is still read.
  EXPECT_EQ(store.GetInt("Unlocked"), 2);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
  EXPECT_TRUE(AsideFiles().empty());
  std::vector<std::string> warnings;
  for (const engine::LogRecord& record : log_.Records()) {
    if (record.level == engine::LogLevel::Warning) warnings.push_back(record.text);
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(file_.string()), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(GetParam().warning), std::string::npos) << warnings[0];

  // The odd rows stay in the file; writing the valid ones goes on as before.
  store.SetInt("CurrentLevel", 5);
  EXPECT_EQ(StoredSettings(file_).GetInt("CurrentLevel"), 5);
}

// Kind 0 goes with an integer and kind 1 with text. 4294967296 is 2 to the power 32 and would turn
// into 0 if cut to 32 bits; -2147483649 is one below INT_MIN and would wrap to 2147483647. In the
// mixed case, A to E each break the pairing: text as kind 0, an integer as kind 1, a real number,
// a blob, and a kind 7. In the last case 1e99 is a real number, so seven rows are counted.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoredSettingsBadRowTest,
    ::testing::Values(
        BadRowCase{"IntegerAbove32Bits",
                   "INSERT INTO settings VALUES ('Unlocked', 0, 2), ('Coins', 0, 4294967296);",
                   "ignored 1 invalid entries: \"Coins\" (integer 4294967296 out of range)"},
        BadRowCase{"IntegerBelow32Bits",
                   "INSERT INTO settings VALUES ('Unlocked', 0, 2), ('Coins', 0, -2147483649);",
                   "\"Coins\" (integer -2147483649 out of range)"},
        BadRowCase{"KeyThatIsNotText",
                   "INSERT INTO settings VALUES ('Unlocked', 0, 2), (x'00ff', 0, 1);",
                   "ignored 1 invalid entries: a key that is not text"},
        BadRowCase{"KindAndValueDisagree",
                   "INSERT INTO settings VALUES ('Unlocked', 0, 2), ('A', 0, 'text'), "
                   "('B', 1, 5), ('C', 0, 1.5), ('D', 1, x'01'), ('E', 7, 1);",
                   "ignored 5 invalid entries: \"A\" (neither integer nor text), \"B\""},
        BadRowCase{
            "ManyOddRowsAreCountedAndTheFirstNamed",
            "INSERT INTO settings VALUES ('Unlocked', 0, 2), ('a', 0, 1e99), ('b', 0, 1e99), "
            "('c', 0, 1e99), ('d', 0, 1e99), ('e', 0, 1e99), ('f', 0, 1e99), ('g', 0, 1e99);",
            "ignored 7 invalid entries: \"a\""}),
    [](const ::testing::TestParamInfo<BadRowCase>& info) { return info.param.name; });

// A file whose pages are damaged (here: rows out of their key order) reads back fine but can lose
// what is written to it. Its settings are carried over to a fresh store; the file goes aside.
TEST_F(StoredSettingsTest, DamagedFileIsCarriedOverToAFreshStore) {
  {
    StoredSettings store(file_);
    // The two keys are chosen for their order: by bytes CurrentLevel comes before apple, since 'C'
    // is 0x43 and 'a' is 0x61, but without case apple comes first.
    store.SetInt("CurrentLevel", 7);
    store.SetString("apple", "green");
  }
  // Telling SQLite the keys sort without case puts the two stored rows out of order.
  RunSql(file_,
         "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, "
         "'key TEXT PRIMARY KEY', 'key TEXT COLLATE NOCASE PRIMARY KEY') WHERE name = 'settings';");

  {
    StoredSettings store(file_);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 7);
    EXPECT_EQ(store.GetString("apple"), "green");
    ASSERT_EQ(AsideFiles().size(), 1u);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("is damaged (row not in PRIMARY KEY order"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("carried the 2 settings"), std::string::npos) << errors[0];
    store.SetInt("CurrentLevel", 8);
  }
  StoredSettings reopened(file_);
  EXPECT_EQ(reopened.GetInt("CurrentLevel"), 8);
  EXPECT_EQ(reopened.GetString("apple"), "green");
  // integrity_check gives a single row saying ok for a sound database, so the count is 1; problems
  // would give other rows and a count of 0.
  EXPECT_EQ(QueryInt(file_,
                     "SELECT count(*) FROM pragma_integrity_check WHERE "
                     "integrity_check = 'ok'"),
            1);
}

// Drops root's power to write anywhere for as long as it lives, so a folder's permissions bind
// this process as they bind a player's. Does nothing for an ordinary user.
class Unprivileged {
 public:
  Unprivileged() : wasRoot_(geteuid() == 0) {
    if (wasRoot_) {
      // Only the effective user changes. The real user stays root, which is what lets the
      // destructor switch back.
      EXPECT_EQ(seteuid(kNobody), 0);
    }
  }
  ~Unprivileged() {
    if (wasRoot_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  bool wasRoot_;
};

struct ReadOnlyCase {
  std::string name;
  bool folderReadOnly;
  bool fileReadOnly;
  bool logLeftBehind;  // a run was killed before the log reached the main file
};

class StoredSettingsReadOnlyTest : public StoredSettingsTest,
                                   public ::testing::WithParamInterface<ReadOnlyCase> {};

// The settings file must be byte for byte the same afterwards: changes live in the store until it
// closes, and being read-only isn't treated as damage.
TEST_P(StoredSettingsReadOnlyTest, ReadsEverySettingAndKeepsChangesInMemory) {
  const ReadOnlyCase& param = GetParam();
  {
    StoredSettings store(file_);
    store.SetInt("CurrentLevel", 6);
    store.SetString("LastClaimTime", "before");
  }
  if (param.logLeftBehind) {
    // The main file still says "before"; the newer text is in the log alone, so the store must
    // read the log even though the folder is read-only.
    RunSql(file_, "UPDATE settings SET value = 'in the log' WHERE key = 'LastClaimTime';",
           OnClose::KeepLog);
    ASSERT_TRUE(fs::exists(dir_ / "settings.db-wal"));
  }
  const std::string before = ReadBytes(file_);
  // 0555 allows listing and entering the folder but not creating files in it. The other choice is
  // 0777 because mkdtemp makes a folder only its owner can enter, and the store is opened as
  // another user below when the tests run as root.
  fs::permissions(dir_, param.folderReadOnly ? fs::perms(0555) : fs::perms(0777));
  for (const auto& entry : fs::directory_iterator(dir_)) {
    fs::permissions(entry.path(), param.fileReadOnly ? fs::perms(0444) : fs::perms(0666));
  }
  {
    // Declared before the store, so the store is also closed without root's rights.
    Unprivileged asPlayer;
    StoredSettings store(file_);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 6);
    EXPECT_EQ(store.GetString("LastClaimTime"), param.logLeftBehind ? "in the log" : "before");
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file_.string() + " is read-only"), std::string::npos) << errors[0];
    store.SetInt("CurrentLevel", 7);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 7);
  }
  fs::permissions(dir_, fs::perms(0700));
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_TRUE(AsideFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, StoredSettingsReadOnlyTest,
    ::testing::Values(ReadOnlyCase{"Folder", true, false, false},
                      ReadOnlyCase{"File", false, true, false},
                      ReadOnlyCase{"FolderAndFile", true, true, false},
                      ReadOnlyCase{"FolderWithLogLeftBehind", true, false, true}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) { return info.param.name; });

}  // namespace
