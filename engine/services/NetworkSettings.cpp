/*
 * Builds the simulated network's conditions in layers: the struct's defaults, then the settings
 * file, then the overrides. The file is taken whole or not at all, so a bad one leaves the
 * defaults in place. The overrides are applied either way.
 */
#include "engine/services/NetworkSettings.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
}  // namespace

bool ReadNetworkSettings(const std::filesystem::path& file, NetworkConditions& conditions,
                         std::string& error) {
  std::error_code problem;
  if (!std::filesystem::exists(file, problem)) return true;
  const std::string name = file.string();
  // A failed size query sets the code, so such a file is refused here, before any parsing.
  if (std::filesystem::file_size(file, problem) > kMaxFileBytes || problem) {
    error = fmt::format("{}: unreadable or larger than {} bytes", name, kMaxFileBytes);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  // With exceptions turned off, malformed text gives a discarded value, which the next check
  // refuses.
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = fmt::format("{}: not a JSON object", name);
    return false;
  }
  // Filled as a copy because a later key can still fail: with failureRate 0.5 and latencySeconds
  // 60, the 0.5 is taken before the 60 is refused, yet the caller's values stay as they were.
  NetworkConditions read = conditions;
  for (const auto& [key, value] : json.items()) {
    if (key == "offline" && value.is_boolean()) {
      read.offline = value.get<bool>();
    } else if (key == "latencySeconds" && value.is_number() && value.get<double>() >= 0.0 &&
               value.get<double>() <= kMaxLatencySeconds) {
      read.latencySeconds = value.get<float>();
    } else if (key == "failureRate" && value.is_number() && value.get<double>() >= 0.0 &&
               value.get<double>() <= 1.0) {
      read.failureRate = value.get<float>();
    } else {
      error = fmt::format(
          "{}: /{} is not a setting (offline: true or false, latencySeconds: 0 to {}, "
          "failureRate: 0 to 1)",
          name, key, kMaxLatencySeconds);
      return false;
    }
  }
  conditions = read;
  return true;
}

NetworkConditions NetworkConditionsFor(const std::filesystem::path& dataDirectory,
                                       const NetworkOverrides& overrides) {
  NetworkConditions conditions;
  std::string error;
  if (!dataDirectory.empty() &&
      !ReadNetworkSettings(dataDirectory / kNetworkSettingsName, conditions, error)) {
    Log::Error("{}; the network keeps its defaults", error);
  }
  // Tests whether a value was given, not what it is: an explicit false replaces the file's true.
  if (overrides.offline) conditions.offline = *overrides.offline;
  if (overrides.latencySeconds) conditions.latencySeconds = *overrides.latencySeconds;
  if (overrides.failureRate) conditions.failureRate = *overrides.failureRate;
  return conditions;
}

}  // namespace engine
