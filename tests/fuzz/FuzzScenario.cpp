// Feeds arbitrary bytes to the scenario runner as a scenario file beside the test scenarios, with
// the game installed, so that "Gameplay" and "scenes/playground.json" both load. A malformed
// scenario must be refused with a message, never crash.
//
// Only the run length is shaped: a valid scenario may ask for a hundred million frames, which
// is a slow input rather than a fault, so the frames a document asks for (frames, until's max,
// seconds at its dt) are capped in total before the runner reads it. Everything else reaches the
// runner as the fuzzer wrote it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "app/GameSetup.h"
#include "engine/app/ScenarioRunner.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr long long kFrameBudget = 240;  // frames one input may run, over all its steps
constexpr int kMaxShapedDepth = 64;      // deeper documents are passed on untouched

const fs::path& ScenarioFile() {
  static const engine::ScratchDirectory folder("toboggan-fuzz-scenario");
  static const fs::path file = [] {
    std::error_code ignored;
    fs::create_directory_symlink(fs::path(TOBOGGAN_SCENARIO_DIR) / "scenes",
                                 folder.path() / "scenes", ignored);
    return folder.path() / "fuzzed.json";
  }();
  return file;
}

// Deepest bracket nesting outside strings: re-serialising a very deep document would recurse
// in the fuzzer itself.
int NestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Caps one whole-number run length to what is left of the budget.
bool CapFrames(json& value, long long& budget) {
  if (!value.is_number_integer()) return false;
  const long long asked = value.get<long long>();
  if (asked < 0) return false;  // the runner refuses it
  const long long granted = std::min(asked, budget);
  budget -= granted;
  if (granted == asked) return false;
  value = granted;
  return true;
}

// The document with its run lengths capped, or empty when it needs no change (or is not JSON).
std::string Shaped(std::string_view text) {
  if (NestingDepth(text) > kMaxShapedDepth) return {};
  json scenario = json::parse(text.begin(), text.end(), nullptr, false);
  if (!scenario.is_object() || !scenario.contains("steps") || !scenario["steps"].is_array())
    return {};
  double dt = 1.0 / 60.0;
  if (scenario.contains("dt") && scenario["dt"].is_number()) dt = scenario["dt"].get<double>();
  long long budget = kFrameBudget;
  bool changed = false;
  for (json& step : scenario["steps"]) {
    if (!step.is_object()) continue;
    if (step.contains("frames")) changed |= CapFrames(step["frames"], budget);
    if (step.contains("max")) changed |= CapFrames(step["max"], budget);
    if (step.contains("seconds") && step["seconds"].is_number() && dt > 0) {
      const double asked = step["seconds"].get<double>();
      const double granted = std::min(asked, static_cast<double>(budget) * dt);
      budget -= static_cast<long long>(std::max(0.0, granted / dt));
      if (granted < asked) {
        step["seconds"] = granted;
        changed = true;
      }
    }
  }
  return changed ? scenario.dump() : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Scene loads and failed expects log freely; the fuzzer's own report is what matters.
  engine::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string shaped = Shaped(text);
  {
    std::ofstream out(ScenarioFile(), std::ios::binary | std::ios::trunc);
    const std::string_view written = shaped.empty() ? text : shaped;
    out.write(written.data(), static_cast<std::streamsize>(written.size()));
  }
  std::ostringstream out;
  std::ostringstream err;
  engine::RunScenario(ScenarioFile(), app::InstallGame, out, err);
  return 0;
}
