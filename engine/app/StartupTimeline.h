#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the time of one launch went, from the moment the process was created to the first
// picture on screen: a list of steps, each ending where the next begins. The launch marks the
// end of each step as it passes it; the report lists them in order with their share of the total.
class StartupTimeline {
 public:
  using Clock = std::chrono::steady_clock;

  struct Step {
    std::string name;
    double milliseconds = 0.0;
  };

  // `origin` is where the first step begins: the process's creation when the system tells it
  // (ProcessStartTime), else the moment the timeline is made.
  explicit StartupTimeline(Clock::time_point origin);

  // Ends the step running now, naming it; the next one begins at once.
  void Mark(std::string_view name);
  // Ends it at a moment already passed (`main` reached before the timeline existed).
  void MarkAt(std::string_view name, Clock::time_point end);

  // Ends a step that follows the measured launch (work put off until after the first frame):
  // reported after the total, and not part of it.
  void MarkAfterward(std::string_view name);

  const std::vector<Step>& steps() const { return steps_; }
  const std::vector<Step>& afterward() const { return afterward_; }
  double totalMilliseconds() const;

  // One line per step, then the total against `goalMilliseconds`:
  //   startup: window and GL context          41.2 ms  22 %
  //   startup: total                         183.0 ms within the goal of at most 300 ms
  void Report(std::ostream& out, double goalMilliseconds) const;

 private:
  Clock::time_point origin_;
  Clock::time_point end_;  // of the last step of the launch
  Clock::time_point last_;
  std::vector<Step> steps_;
  std::vector<Step> afterward_;
};

// When this process was created, on the steady clock, from the kernel's record of it in
// /proc/self/stat. The kernel keeps it in clock ticks (10 ms on most systems) and rounds it down,
// so the time since then reads up to one tick long, never short. Absent where /proc is not there.
std::optional<StartupTimeline::Clock::time_point> ProcessStartTime();

// The start time field of a /proc/<pid>/stat line, in clock ticks since boot; absent when the
// line is not one. The command name in parentheses may hold spaces and parentheses of its own.
std::optional<unsigned long long> StartTicksFromStat(std::string_view statLine);

// The names of the steps of a launch, in order, as the report prints them.
namespace startup_step {
inline constexpr std::string_view kToMain = "process start to main";
inline constexpr std::string_view kWindow = "window and GL context";
inline constexpr std::string_view kRuntime = "game runtime and stored settings";
inline constexpr std::string_view kAudio = "audio";
inline constexpr std::string_view kContent = "content and fonts";
inline constexpr std::string_view kRenderer = "renderer and shaders";
inline constexpr std::string_view kScene = "scene load";
inline constexpr std::string_view kFirstFrame = "first frame drawn and presented";
inline constexpr std::string_view kSoundDevice = "sound device opened";
}  // namespace startup_step

}  // namespace engine
