#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>

#include "engine/services/LocalAdNetwork.h"

namespace engine {

class Runtime;

// Exit codes of a scenario run.
inline constexpr int kScenarioPassed = 0;
inline constexpr int kScenarioFailed = 1;     // an expect or until did not hold
inline constexpr int kScenarioMalformed = 2;  // the file could not be understood

// Runs a scenario file (see engine/app/README.md for the format) in a fresh runtime with a fresh
// temporary data directory. `setup` installs the program's content into the runtime (component
// types, build list, services) before the scene loads. Printed steps and failures go to `out` as
// one JSON object per line; a malformed scenario is reported on `err`.
// The ad network starts from `ads` (the command line's); the file's "ads" object changes it for
// that scenario.
struct ScenarioServices {
  AdNetworkSettings ads{};
};
int RunScenario(const std::filesystem::path& file, const std::function<void(Runtime&)>& setup,
                std::ostream& out, std::ostream& err, const ScenarioServices& services = {});

}  // namespace engine
