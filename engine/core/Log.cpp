/*
 * Sends each line to one output, the file logger if set or else the enabled console, and then
 * copies it into every registered capture. Formatted lines are built first and join the same path
 * through Write. One mutex guards the loggers, the console switch, the capture list and the writes
 * to the captures' records. Captures register themselves on construction and leave the list on
 * destruction.
 */
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;  // replaces the console once set
  bool consoleEnabled = true;
  std::vector<LogCapture*> captures;
};

// Never destroyed: objects destroyed at exit may still log, and must find the log alive.
LogState& State() {
  static LogState* state = [] {
    auto* created = new LogState;
    // Our own logger, not registered with spdlog, so no other code can replace or drop it.
    created->console = std::make_shared<spdlog::logger>(
        "toboggan", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    created->console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    created->console->set_level(spdlog::level::trace);
    return created;
  }();
  return *state;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  // Reached only by a value outside the enum, which is then treated as an error.
  return spdlog::level::err;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  // Held until the captures are filled, so lines from several threads have the same order in the
  // output and in each capture, and no capture can finish its destructor halfway through.
  std::lock_guard lock(state.mutex);
  if (state.file) {
    state.file->log(ToSpdlog(level), text);
  } else if (state.consoleEnabled) {
    state.console->log(ToSpdlog(level), text);
  }
  for (LogCapture* capture : state.captures) {
    capture->records_.push_back(LogRecord{level, std::string(text)});
  }
}

void WriteFormatted(LogLevel level, fmt::string_view format, fmt::format_args args) {
  // Up to 512 characters stay in this buffer. Formatting happens before Write takes the lock, so a
  // slow format holds up no other thread.
  fmt::basic_memory_buffer<char, 512> line;
  fmt::vformat_to(fmt::appender(line), format, args);
  Write(level, std::string_view(line.data(), line.size()));
}

void SetConsoleEnabled(bool enabled) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.consoleEnabled = enabled;
}

bool WriteToFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& error) {
  // The logger is fully set up before the lock is taken and the state changed, so a failed open
  // leaves the current output as it was, be it the console or an earlier file.
  std::shared_ptr<spdlog::logger> logger;
  try {
    // One earlier file is kept beside the current one.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), maxBytes, 1);
    logger = std::make_shared<spdlog::logger>("toboggan", std::move(sink));
  } catch (const spdlog::spdlog_ex& e) {
    error = e.what();
    return false;
  }
  logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  logger->set_level(spdlog::level::trace);
  // Trace is the lowest level, so this flushes after every line.
  logger->flush_on(spdlog::level::trace);
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.file = std::move(logger);
  return true;
}

void StopWritingToFile() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.file.reset();
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "error";
}

}  // namespace Log

LogCapture::LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Must happen under the lock and before the records go, or Write could append to a dead capture.
  std::erase(state.captures, this);
}

std::vector<LogRecord> LogCapture::TakeNew() {
  std::lock_guard lock(State().mutex);
  // With five records and `taken_` at 3, this copies the last two and then moves `taken_` to 5;
  // the records themselves stay for Count and Contains.
  std::vector<LogRecord> fresh(records_.begin() + static_cast<std::ptrdiff_t>(taken_),
                               records_.end());
  taken_ = records_.size();
  return fresh;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return Count(level, text) > 0;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
  std::lock_guard lock(State().mutex);
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const LogRecord& r) {
    return r.level == level && r.text == text;
  }));
}

void LogCapture::Clear() {
  std::lock_guard lock(State().mutex);
  records_.clear();
  // Goes back together with the records; a stale count would make TakeNew start past the end.
  taken_ = 0;
}

}  // namespace engine
