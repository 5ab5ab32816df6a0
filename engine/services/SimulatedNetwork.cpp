#include "engine/services/SimulatedNetwork.h"

#include <utility>
#include <vector>

namespace engine {

SimulatedNetwork::SimulatedNetwork(NetworkConditions conditions, std::uint32_t seed)
    : conditions_(conditions), random_(seed ^ 0x6e657477u) {}

void SimulatedNetwork::Request(Completion done) {
  if (conditions_.offline) {
    pending_.emplace(now_, [done = std::move(done)] { done(kOfflineError); });
    return;
  }
  // Drawn when the request is made, so the outcome does not depend on when frames fall.
  const bool fails = random_.Value() < conditions_.failureRate;
  pending_.emplace(now_ + conditions_.latencySeconds, [done = std::move(done), fails] {
    done(fails ? kFailedError : std::string_view());
  });
}

void SimulatedNetwork::Soon(std::function<void()> done) { pending_.emplace(now_, std::move(done)); }

void SimulatedNetwork::PollEvents(World& world) {
  now_ = world.time().unscaledTime();
  if (pending_.empty()) return;
  // A completion may make new requests; those wait for a later frame.
  std::vector<std::function<void()>> due;
  while (!pending_.empty() && Time::Reached(now_, pending_.begin()->first)) {
    due.push_back(std::move(pending_.begin()->second));
    pending_.erase(pending_.begin());
  }
  for (auto& completion : due)
    completion();
}

}  // namespace engine
