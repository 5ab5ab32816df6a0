#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/services/NetworkConditions.h"

namespace engine {

// The network behind the local stand-ins for online services. A request completes in the event
// phase of a later frame, on the main thread, after the latency in real time; it fails when the
// device is offline (at once) or by the failure rate (drawn from a source seeded by the run's
// seed, so a run repeats). Local completions (work the device does itself) arrive in the next
// event phase.
class SimulatedNetwork final : public FrameSystem {
 public:
  // `done` receives an empty text on success, else why the request failed.
  using Completion = std::function<void(std::string_view error)>;

  SimulatedNetwork(NetworkConditions conditions, std::uint32_t seed);

  const NetworkConditions& conditions() const { return conditions_; }
  void SetConditions(const NetworkConditions& conditions) { conditions_ = conditions; }

  void Request(Completion done);
  void Soon(std::function<void()> done);
  // Requests and local completions not yet delivered.
  std::size_t pending() const { return pending_.size(); }

  void PollEvents(World& world) override;

  static constexpr std::string_view kOfflineError = "the network is unreachable (offline)";
  static constexpr std::string_view kFailedError = "the request failed (simulated network fault)";

 private:
  NetworkConditions conditions_;
  Random random_;
  double now_ = 0.0;  // real time of the latest event phase
  // Completions by the real time they are due; equal times keep their order.
  std::multimap<double, std::function<void()>> pending_;
};

}  // namespace engine
