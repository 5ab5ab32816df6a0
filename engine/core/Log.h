#pragma once

#include <fmt/core.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogRecord {
  LogLevel level;
  std::string text;
};

// The game's log. Lines go to the console (stderr, so stdout stays free for the machine-readable
// output of the headless commands), or to a file instead, and to every LogCapture alive at the
// time.
namespace Log {

void Write(LogLevel level, std::string_view text);

inline void Info(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }

// Formats into storage of its own on the stack (a line longer than that spills onto the heap),
// so a log line written during a race allocates nothing.
void WriteFormatted(LogLevel level, fmt::string_view format, fmt::format_args args);

// The formatting overloads only take part when there are arguments, so a plain text that happens
// to contain braces is written as it is instead of being parsed as a format string.
template <typename... A>
requires(sizeof...(A) > 0) void Info(fmt::format_string<A...> format, A&&... args) {
  WriteFormatted(LogLevel::Info, format, fmt::make_format_args(args...));
}

template <typename... A>
requires(sizeof...(A) > 0) void Warning(fmt::format_string<A...> format, A&&... args) {
  WriteFormatted(LogLevel::Warning, format, fmt::make_format_args(args...));
}

template <typename... A>
requires(sizeof...(A) > 0) void Error(fmt::format_string<A...> format, A&&... args) {
  WriteFormatted(LogLevel::Error, format, fmt::make_format_args(args...));
}

// Console output is on by default; captures keep recording while it is off.
void SetConsoleEnabled(bool enabled);

// From now on every line goes to `file` instead of the console. When the file grows past
// `maxBytes` it is moved aside ("game.log" to "game.1.log", replacing the one before) and a fresh
// file begins, so the
// log never takes more than twice `maxBytes`. Each line is written through at once, so a crash
// loses nothing. False with `error` set when the file cannot be opened; the console stays then.
bool WriteToFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& error);
// Back to the console (the file is closed).
void StopWritingToFile();

// "info", "warning", "error".
const char* LevelName(LogLevel level);

}  // namespace Log

// While at least one LogCapture lives, every logged line is also recorded into each live capture.
// Tests and the scenario runner read the log through it. Captures are meant for the main thread;
// lines logged from other threads are still recorded safely.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogRecord>& Records() const { return records_; }
  // The records added since the previous TakeNew (or since the capture began or was cleared).
  std::vector<LogRecord> TakeNew();
  // Exact matches of level and whole text.
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level, std::string_view text) const;
  void Clear();

 private:
  friend void Log::Write(LogLevel level, std::string_view text);

  std::vector<LogRecord> records_;
  std::size_t taken_ = 0;
};

}  // namespace engine
