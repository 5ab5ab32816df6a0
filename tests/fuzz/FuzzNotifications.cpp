// Opens arbitrary bytes as the notification schedule of the data folder: a damaged or hand-edited
// file must be read whole or set aside, never half-trusted, and the schedule must stay usable
// either way. The same bytes, read as a date text, must either be refused or name a moment that
// the game's own date form carries unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/services/LocalNotifications.h"
#include "engine/storage/DataDirectory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

const engine::ScratchDirectory& Scratch() {
  static const engine::ScratchDirectory folder("toboggan-fuzz-notifications");
  return folder;
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "notifications: %s\n", what);
  std::abort();
}

// What every schedule holds, however it was read: the soonest first, within its bounds.
void CheckShape(const engine::NotificationSchedule& schedule) {
  const auto& pending = schedule.pending();
  if (pending.size() > engine::NotificationSchedule::kMaxPending) Finding("over the bound");
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].identifier.empty()) Finding("an empty identifier was kept");
    if (pending[i].text.size() > engine::NotificationSchedule::kMaxTextBytes)
      Finding("an oversized text was kept");
    if (i > 0 && pending[i].fireTime < pending[i - 1].fireTime) Finding("not soonest first");
  }
}

void CheckDate(std::string_view text) {
  const std::optional<engine::WallTime> moment = engine::ParseDateTime(text);
  if (!moment) return;
  if (engine::ParseDateTime(engine::FormatIsoUtc(*moment)) != moment)
    Finding("a date read from a text does not survive the game's own form");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every damaged file logs an error line; the fuzzer's report is what matters here.
  engine::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckDate(std::string_view(reinterpret_cast<const char*>(data), size));

  // A fresh folder per input: aside copies of the previous input must not change this one.
  const fs::path folder = Scratch().path() / "data";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder, ignored);
  const fs::path file = folder / "notifications.json";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::LogCapture capture;
  engine::NotificationSchedule schedule(file);
  CheckShape(schedule);
  // Kept whole or set aside: a schedule read from the file has nothing to report, and one that
  // reported trouble starts empty.
  const bool troubled = !capture.TakeNew().empty();
  if (troubled && !schedule.pending().empty()) Finding("a damaged file was partly kept");

  engine::LocalNotification reminder;
  reminder.identifier = "min1_1";
  reminder.title = "Toboggan";
  reminder.text = "Come back and race!";
  reminder.fireTime = engine::WallTime{seconds{1798200000}};
  schedule.Add(reminder);
  CheckShape(schedule);
  const bool saved = capture.TakeNew().empty();
  engine::NotificationSchedule again(file);
  if (saved && again.pending() != schedule.pending())
    Finding("a schedule written without error reads back different");
  again.Clear();
  if (!engine::NotificationSchedule(file).pending().empty()) Finding("cancel-all did not last");
  return 0;
}
