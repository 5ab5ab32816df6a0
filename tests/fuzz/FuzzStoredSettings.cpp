// Opens arbitrary bytes as the stored-settings file: a damaged, foreign or hand-edited database
// must be read as far as it is ours, or moved aside and replaced, and the store must stay usable
// either way. Each input is written into a folder of its own, opened, changed and reopened; what
// the first store held after writes that logged no trouble must be what the second one reads.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/StoredSettings.h"

namespace {

namespace fs = std::filesystem;

const engine::ScratchDirectory& Scratch() {
  static const engine::ScratchDirectory folder("toboggan-fuzz-settings");
  return folder;
}

// The keys the game reads at start-up, so that lookups of present, absent and mistyped values
// all happen.
constexpr const char* kKeys[] = {"CurrentLevel", "Tutorial", "SoundOn", "LastClaimTime", ""};

using Snapshot = std::vector<std::optional<engine::StoredSettings::StoredValue>>;

Snapshot Read(const engine::StoredSettings& settings) {
  Snapshot values;
  for (const char* key : kKeys) {
    settings.GetInt(key, -1);
    settings.GetString(key, "fallback");
    const auto* value = settings.Find(key);
    values.push_back(value ? std::optional(*value) : std::nullopt);
  }
  return values;
}

void Write(engine::StoredSettings& settings) {
  const int level = settings.GetInt("CurrentLevel");
  settings.SetInt("CurrentLevel", level == INT_MAX ? 0 : level + 1);
  settings.SetString("LastClaimTime", "2026-01-01 00:00:00");
  settings.Flush();
}

bool LoggedTrouble(engine::LogCapture& capture) {
  for (const engine::LogRecord& record : capture.TakeNew()) {
    if (record.level != engine::LogLevel::Info) return true;
  }
  return false;
}

// A store that could not be kept on disk (a file SQLite will only read, one it could neither
// read nor replace) says so when it opens, and then its writes rightly vanish with it.
bool KeptInMemoryOnly(engine::LogCapture& capture) {
  for (const engine::LogRecord& record : capture.TakeNew()) {
    if (record.text.find("kept in memory only") != std::string::npos) return true;
  }
  return false;
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "stored settings: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every rejected file logs an error line; the fuzzer's report is what matters here.
  engine::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh folder per input: aside copies and side files of the previous input must not
  // change how this one is read.
  const fs::path folder = Scratch().path() / "store";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder, ignored);
  const fs::path file = folder / "settings.db";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::LogCapture capture;
  Snapshot written;
  bool quiet = false;
  {
    engine::StoredSettings settings(file);
    const bool persistent = !KeptInMemoryOnly(capture);
    Write(settings);
    written = Read(settings);
    quiet = persistent && !LoggedTrouble(capture);
  }
  // Whatever the first open made of the file (kept, repaired or replaced) opens again, and
  // writes that reported no trouble are there.
  engine::StoredSettings again(file);
  if (quiet && Read(again) != written) Finding("a write that reported no error was lost");
  Write(again);
  return 0;
}
