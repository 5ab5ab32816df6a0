/*
 * Checks that the runtime's ads obey the same network conditions as the rest of the runtime. The
 * network starts offline from a settings file, where a load must fail, and is then switched online
 * in place, where the same load must succeed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

constexpr float kDt = 0.05f;

// The runtime's ad network answers through the network every online service shares: the data
// folder's network settings, and later changes to that network, decide what its requests meet.
TEST(RuntimeAds, FollowTheSharedNetwork) {
  ScratchDirectory data("toboggan-runtime-ads");
  ASSERT_FALSE(data.path().empty());
  // Written before the Runtime is built, which reads it; the temporary stream closes the file at
  // the end of the statement.
  std::ofstream(data.path() / kNetworkSettingsName) << R"({"offline": true})";
  RuntimeOptions options;
  options.dataDirectory = data.path();
  // With every request filled and an answer due after 0.2 s, well inside each 1 s run, only the
  // network decides the outcome.
  options.ads.fillRate = 1.0f;
  options.ads.loadLatencySeconds = 0.2f;
  Runtime runtime(options);
  ASSERT_TRUE(runtime.network().conditions().offline);

  std::vector<std::string> log;
  AdFormatEvents& events = runtime.ads().events(AdFormat::Interstitial);
  const AdSubscription loaded = events.loaded.Subscribe(
      [&log](const std::string&, const AdInfo&) { log.push_back("loaded"); });
  const AdSubscription failed =
      events.loadFailed.Subscribe([&log](const std::string&, AdErrorCode code) {
        log.push_back("loadFailed " + std::string(AdErrorCodeName(code)));
      });
  const auto run = [&runtime](float seconds) {
    for (float t = 0; t < seconds; t += kDt)
      runtime.world().Step(kDt);
  };
  runtime.ads().Initialize();
  run(1.0f);

  runtime.ads().Load(AdFormat::Interstitial, "unit-1");
  run(1.0f);
  EXPECT_EQ(log, std::vector<std::string>{"loadFailed NoNetwork"});

  // Changes a copy of the current conditions, so everything but offline stays as it was.
  NetworkConditions online = runtime.network().conditions();
  online.offline = false;
  runtime.network().SetConditions(online);
  log.clear();
  runtime.ads().Load(AdFormat::Interstitial, "unit-1");
  run(1.0f);
  EXPECT_EQ(log, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(runtime.ads().IsReady(AdFormat::Interstitial, "unit-1"));
}

}  // namespace
}  // namespace engine
