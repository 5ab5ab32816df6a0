#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/services/NetworkConditions.h"

namespace engine {

// Bounds of the simulated network's settings, wherever they come from.
inline constexpr float kMaxLatencySeconds = 30.0f;

// The settings given on the command line; each one given replaces the settings file's.
struct NetworkOverrides {
  std::optional<bool> offline;
  std::optional<float> latencySeconds;
  std::optional<float> failureRate;
};

// The name of the settings file in the data folder: a JSON object with any of "offline" (bool),
// "latencySeconds" (0 to 30) and "failureRate" (0 to 1).
inline constexpr const char* kNetworkSettingsName = "network.json";

// Reads the settings file into `conditions` (absent: unchanged). False with `error` naming the
// file and the field when it is not a valid one; `conditions` is then unchanged.
bool ReadNetworkSettings(const std::filesystem::path& file, NetworkConditions& conditions,
                         std::string& error);

// The file's settings (when valid; a bad file is logged as an error and ignored) with the
// overrides on top.
NetworkConditions NetworkConditionsFor(const std::filesystem::path& dataDirectory,
                                       const NetworkOverrides& overrides);

}  // namespace engine
