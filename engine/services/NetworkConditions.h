#pragma once

namespace engine {

// How the simulated network behind the local stand-ins for online services behaves: an offline
// device fails every request at once; otherwise a request completes after the latency and fails
// with the given chance. The program fills it from the command line and provides it to the world.
struct NetworkConditions {
  bool offline = false;
  float latencySeconds = 0.3f;  // from a request to its completion, in real time
  float failureRate = 0.0f;     // chance in [0, 1] that a request fails
};

}  // namespace engine
