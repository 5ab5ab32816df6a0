#include "engine/app/StartupTimeline.h"

#include <fmt/core.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <ostream>

namespace engine {

StartupTimeline::StartupTimeline(Clock::time_point origin)
    : origin_(origin), end_(origin), last_(origin) {}

void StartupTimeline::Mark(std::string_view name) { MarkAt(name, Clock::now()); }

void StartupTimeline::MarkAt(std::string_view name, Clock::time_point end) {
  // A moment before the last mark (a start time rounded the other way) counts as no time.
  if (end < last_) end = last_;
  steps_.push_back(
      {std::string(name), std::chrono::duration<double, std::milli>(end - last_).count()});
  last_ = end;
  end_ = end;
}

void StartupTimeline::MarkAfterward(std::string_view name) {
  const Clock::time_point end = std::max(Clock::now(), last_);
  afterward_.push_back(
      {std::string(name), std::chrono::duration<double, std::milli>(end - last_).count()});
  last_ = end;
}

double StartupTimeline::totalMilliseconds() const {
  return std::chrono::duration<double, std::milli>(end_ - origin_).count();
}

void StartupTimeline::Report(std::ostream& out, double goalMilliseconds) const {
  const double total = totalMilliseconds();
  for (const Step& step : steps_) {
    const double share = total > 0.0 ? 100.0 * step.milliseconds / total : 0.0;
    out << fmt::format("startup: {:<34}{:>8.1f} ms {:>3.0f} %\n", step.name, step.milliseconds,
                       share);
  }
  out << fmt::format("startup: {:<34}{:>8.1f} ms {} the goal of at most {:.0f} ms\n", "total",
                     total, total <= goalMilliseconds ? "within" : "OVER", goalMilliseconds);
  for (const Step& step : afterward_)
    out << fmt::format("startup: then, {:<28}{:>8.1f} ms (after the first frame)\n", step.name,
                       step.milliseconds);
}

std::optional<unsigned long long> StartTicksFromStat(std::string_view statLine) {
  // "pid (comm) state ppid ..." : the fields after the command name start with the third one,
  // the state, and the start time is the 22nd.
  const size_t close = statLine.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = statLine.substr(close + 1);
  constexpr int kStartTimeField = 22;
  int field = 2;
  while (!rest.empty()) {
    const size_t begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) break;
    rest.remove_prefix(begin);
    const size_t end = std::min(rest.find(' '), rest.size());
    ++field;
    if (field == kStartTimeField) {
      unsigned long long ticks = 0;
      const std::string_view text = rest.substr(0, end);
      const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
      if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
      return ticks;
    }
    rest.remove_prefix(end);
  }
  return std::nullopt;
}

std::optional<StartupTimeline::Clock::time_point> ProcessStartTime() {
  std::ifstream file("/proc/self/stat");
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  const std::optional<unsigned long long> ticks = StartTicksFromStat(line);
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec sinceBoot{};
  if (!ticks || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
    return std::nullopt;
  // The start time counts from boot, suspended time included; read the boot clock and the steady
  // clock together and carry the age of the process over.
  const StartupTimeline::Clock::time_point now = StartupTimeline::Clock::now();
  const double nowSeconds = static_cast<double>(sinceBoot.tv_sec) + sinceBoot.tv_nsec * 1e-9;
  const double startSeconds = static_cast<double>(*ticks) / static_cast<double>(ticksPerSecond);
  const double age = nowSeconds - startSeconds;
  // A start in the future or more than a day ago is not this launch's.
  if (age < 0.0 || age > 86400.0) return std::nullopt;
  return now - std::chrono::duration_cast<StartupTimeline::Clock::duration>(
                   std::chrono::duration<double>(age));
}

}  // namespace engine
