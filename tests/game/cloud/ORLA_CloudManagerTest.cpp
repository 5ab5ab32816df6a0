/*
 * Starts the cloud manager on a local cloud behind a simulated network and judges it by its log
 * lines, the delays it leaves in the strings component and the recorded analytics calls. CloudRig
 * writes the remote document, provides the services and then creates the manager object; Run
 * advances game time in fixed frames. After about a second the manager checks its dependencies,
 * collects the modules on its object and initializes them, and the remote configuration module
 * then fetches, activates and copies the delays. A failure along the way leaves the affected
 * delays at their local values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>

#include "../GameWorld.h"
#include "engine/core/Log.h"
#include "engine/services/LocalCloud.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/SimulatedNetwork.h"
#include "game/cloud/ICloudModule.h"
#include "game/cloud/ORLA_AnalyticsModule.h"
#include "game/cloud/ORLA_CloudManager.h"
#include "game/cloud/ORLA_RemoteConfigModule.h"
#include "game/cloud/ORLA_RemoteConfigStrings.h"
#include "game/ports/AnalyticsPort.h"

namespace game {
namespace {

using engine::DependencyStatus;
using engine::LogLevel;

constexpr float kFrame = 0.05f;
constexpr const char* kDependencyError =
    "[ORLA_CloudManager] Could not resolve all cloud dependencies: UnavailableMissing";

// A module whose start-up fails.
class ThrowingModule final : public engine::Component, public ICloudModule {
  TOBOGGAN_COMPONENT(ThrowingModule)
 public:
  // The manager's error line carries both the class name and this text, as "ThrowingModule ->
  // boom".
  void Initialize() override { throw std::runtime_error("boom"); }
};

// The loading scene's service manager object, on the local cloud behind a simulated network.
class CloudRig {
 public:
  // The defaults describe a healthy start-up with nothing remote, so a test names only what
  // differs from that.
  struct Options {
    const char* document = nullptr;  // the remote document; null for none
    DependencyStatus dependencies = DependencyStatus::Available;
    bool offline = false;
    bool analytics = true;
    bool throwing = false;  // a failing module between analytics and remote configuration
    bool remoteConfig = true;
    bool strings = true;  // the remote configuration module's remoteConfigStrings is set
  };

  explicit CloudRig(const Options& options)
      : network(
            engine::NetworkConditions{
                .offline = options.offline, .latencySeconds = 0.3f, .failureRate = 0.0f},
            1),
        cloud(game.folder(), network) {
    // Written before any frame runs, so the document is in place by the time the module fetches
    // it.
    if (options.document)
      std::ofstream(game.folder() / engine::LocalCloud::kDocumentName) << options.document;
    cloud.SetDependencyStatus(options.dependencies);
    engine::World& world = *game.world;
    world.AddSystem(network);
    world.Provide<engine::AnalyticsService>(analytics);
    world.Provide<engine::CloudPlatform>(cloud);
    world.Provide<engine::RemoteConfigService>(cloud);
    world.Provide<engine::MessagingService>(cloud);
    // Created last because the analytics module must reach its service at once: one test logs an
    // event before any frame has run.
    object = &MakeManagerObject(options);
  }
  // The network is declared after the game and so is destroyed first; the world has to let go of
  // it before that.
  ~CloudRig() { game.world->RemoveSystem(network); }

  // Points manager and strings at the newest object, while the rig's object pointer is set by the
  // constructor alone. After a second call, reach the first manager through object, since manager
  // refers to the second.
  engine::GameObject& MakeManagerObject(const Options& options) {
    engine::GameObject& o = game.world->CreateObject("CloudManager");
    manager = &o.AddComponent<ORLA_CloudManager>();
    if (options.analytics) o.AddComponent<ORLA_AnalyticsModule>();
    if (options.throwing) o.AddComponent<ThrowingModule>();
    // Added even without the remote configuration module, so a test can still check that the local
    // delays are untouched.
    strings = &o.AddComponent<ORLA_RemoteConfigStrings>();
    if (options.remoteConfig) {
      auto& module = o.AddComponent<ORLA_RemoteConfigModule>();
      if (options.strings)
        module.remoteConfigStrings = engine::Ref<ORLA_RemoteConfigStrings>(strings);
    }
    return o;
  }

  // Adding a half rounds to the nearest frame count. 0.9 s gives 18 frames even if the float
  // division lands just under 18.
  void Run(float seconds) {
    game.world->RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
  }
  bool Logged(LogLevel level, std::string_view text) const { return log.Contains(level, text); }
  // Matches the start of a line at any level, for lines that must be absent altogether or whose
  // ending varies.
  bool LoggedStartingWith(std::string_view start) const {
    for (const engine::LogRecord& r : log.Records())
      if (r.text.starts_with(start)) return true;
    return false;
  }

  // The member order matters: the log opens before the world so that it sees construction too, and
  // the cloud is built from the game's folder and the network, so both must exist first.
  engine::LogCapture log;
  testing::GameWorld game;
  engine::SimulatedNetwork network;
  engine::LocalCloud cloud;
  engine::RecordingAnalytics analytics;
  engine::GameObject* object = nullptr;
  ORLA_CloudManager* manager = nullptr;
  ORLA_RemoteConfigStrings* strings = nullptr;
};

// The local delays are 10 and 30, so a row that expects them shows nothing was copied for that
// key. The two keys are handled apart: a missing Ads_DelayTimer gives 0 while a missing
// First_Inter_Timer keeps 30, and a refused negative First_Inter_Timer does not undo the 5 already
// taken for the other.
TEST(CloudManagerTest, StartUpCopiesTheRemoteDelaysOnlyAfterAnActivationWithNewData) {
  struct Case {
    const char* what;
    CloudRig::Options options;
    float adsDelay;
    float firstInter;
    const char* line;  // a line that must be logged (at warning or error level when `failure`)
    bool failure;
  };
  // In the first row the expected delay is the float nearest to 0.1, because the comparison is
  // exact and the double 0.1 is a different number.
  const Case cases[] = {
      {"new data, narrowed to single precision",
       {.document = R"({"Ads_DelayTimer": 0.1})"},
       static_cast<float>(0.1),
       30.0f,
       "[RemoteConfig] Data fetched and activated.",
       false},
      {"the first-launch pause's own key",
       {.document = R"({"Ads_DelayTimer": 4, "First_Inter_Timer": 12.5})"},
       4.0f,
       12.5f,
       "[RemoteConfig] Data fetched and activated.",
       false},
      {"new data without the key: the value of a key without one",
       {.document = R"({"other": 1})"},
       0.0f,
       30.0f,
       "[RemoteConfig] Data fetched and activated.",
       false},
      {"nothing remote",
       {},
       10.0f,
       30.0f,
       "[RemoteConfig] Activation returned false (no new data).",
       true},
      {"offline",
       {.document = R"({"Ads_DelayTimer": 2})", .offline = true},
       10.0f,
       30.0f,
       "[RemoteConfig] Fetch error: the network is unreachable (offline)",
       true},
      {"a broken document", {.document = "{"}, 10.0f, 30.0f, "[RemoteConfig] Fetch error: ", true},
      {"no remoteConfigStrings",
       {.document = R"({"Ads_DelayTimer": 2})", .strings = false},
       10.0f,
       30.0f,
       "[RemoteConfig] remoteConfigStrings is null.",
       true},
      {"a text where a number belongs",
       {.document = R"({"Ads_DelayTimer": "soon"})"},
       10.0f,
       30.0f,
       "[RemoteConfig] Error reading key: the value of \"Ads_DelayTimer\" is not a number",
       true},
      {"a delay past the bound",
       {.document = R"({"Ads_DelayTimer": 1e9})"},
       10.0f,
       30.0f,
       "[RemoteConfig] Error reading key: ",
       true},
      {"a negative delay",
       {.document = R"({"Ads_DelayTimer": 5, "First_Inter_Timer": -1})"},
       5.0f,
       30.0f,
       "[RemoteConfig] Error reading key: ",
       true},
  };
  for (const Case& c : cases) {
    CloudRig rig(c.options);
    // Three seconds cover the manager's one-second wait and the 0.3 s network latency, with time
    // to spare.
    rig.Run(3.0f);
    // Holds in the failing rows too: trouble in remote configuration does not undo the manager's
    // own start-up.
    EXPECT_TRUE(ORLA_CloudManager::IsInitialized()) << c.what;
    EXPECT_EQ(rig.strings->Ads_DelayTimer, c.adsDelay) << c.what;
    EXPECT_EQ(rig.strings->First_Inter_Timer, c.firstInter) << c.what;
    bool found = false;
    // Compares by prefix because some error lines end in details the row does not fix. Each
    // matching line must have the right level, and found tells a missing line from one at the
    // wrong level.
    for (const engine::LogRecord& r : rig.log.Records()) {
      if (!r.text.starts_with(c.line)) continue;
      found = true;
      EXPECT_EQ(r.level != LogLevel::Info, c.failure) << c.what << ": " << r.text;
    }
    EXPECT_TRUE(found) << c.what << ": no line " << c.line;
  }
}

// Brackets the wait: 18 frames (0.9 s) must be too early, and 22 frames (1.1 s) enough.
TEST(CloudManagerTest, InitialisationWaitsASecondOfGameTimeThenFindsTheModules) {
  CloudRig rig({});
  EXPECT_FALSE(rig.manager->remoteConfigModule);
  rig.Run(0.9f);
  EXPECT_FALSE(rig.LoggedStartingWith("[ORLA_CloudManager] Cloud services initialized."));
  rig.Run(0.2f);
  EXPECT_TRUE(rig.Logged(LogLevel::Info, "[ORLA_CloudManager] Cloud services initialized."));
  EXPECT_TRUE(ORLA_CloudManager::IsInitialized());
  EXPECT_TRUE(
      rig.Logged(LogLevel::Info, "[ORLA_CloudManager] Discovered 2 modules. Initializing..."));
  EXPECT_TRUE(rig.Logged(LogLevel::Info, "[Analytics] Cloud analytics initialized."));
  // The object also holds the strings component, which is not a module and is not counted.
  EXPECT_EQ(rig.manager->registeredModules.size(), 2u);
  EXPECT_EQ(rig.manager->remoteConfigModule.get(),
            rig.object->GetComponent<ORLA_RemoteConfigModule>());
  EXPECT_EQ(rig.manager->analyticsModule.get(), rig.object->GetComponent<ORLA_AnalyticsModule>());
}

TEST(CloudManagerTest, UnavailableDependenciesStartNothingAndKeepTheLocalDelays) {
  CloudRig rig({.document = R"({"Ads_DelayTimer": 2})",
                .dependencies = DependencyStatus::UnavailableMissing});
  rig.Run(3.0f);
  EXPECT_TRUE(rig.Logged(LogLevel::Error, kDependencyError));
  EXPECT_FALSE(ORLA_CloudManager::IsInitialized());
  EXPECT_TRUE(rig.manager->registeredModules.empty());
  EXPECT_FALSE(rig.LoggedStartingWith("[RemoteConfig]"));
  EXPECT_FALSE(rig.LoggedStartingWith("[Analytics]"));
  // The document offers 2, so the local 10 shows that nothing was fetched and applied.
  EXPECT_EQ(rig.strings->Ads_DelayTimer, 10.0f);
  // The references are still taken from the object, and analytics still reaches the SDK.
  ASSERT_TRUE(rig.manager->analyticsModule);
  rig.manager->analyticsModule->LogEvent("MainMenu");
  EXPECT_EQ(rig.analytics.Names("analytics"), std::vector<std::string>{"MainMenu"});
}

// The failing module sits between the other two on the object. The analytics line and the delay of
// 6 show that both the one before it and the one after it started, and the count of 3 includes the
// failing one.
TEST(CloudManagerTest, AFailingModuleIsLoggedAndTheOthersStillStart) {
  CloudRig rig({.document = R"({"Ads_DelayTimer": 6})", .throwing = true});
  rig.Run(3.0f);
  EXPECT_TRUE(rig.Logged(LogLevel::Error,
                         "[ORLA_CloudManager] Failed to initialize module ThrowingModule -> boom"));
  EXPECT_TRUE(
      rig.Logged(LogLevel::Info, "[ORLA_CloudManager] Discovered 3 modules. Initializing..."));
  EXPECT_TRUE(rig.Logged(LogLevel::Info, "[Analytics] Cloud analytics initialized."));
  EXPECT_EQ(rig.strings->Ads_DelayTimer, 6.0f);
}

// The document is there to be read, so a delay still at 10 shows that nothing but the module
// applies it.
TEST(CloudManagerTest, WithOnlyTheAnalyticsModuleRemoteConfigurationNeverRuns) {
  CloudRig rig({.document = R"({"Ads_DelayTimer": 6})", .remoteConfig = false});
  rig.Run(3.0f);
  EXPECT_TRUE(
      rig.Logged(LogLevel::Info, "[ORLA_CloudManager] Discovered 1 modules. Initializing..."));
  EXPECT_FALSE(rig.LoggedStartingWith("[RemoteConfig]"));
  EXPECT_FALSE(rig.manager->remoteConfigModule);
  EXPECT_EQ(rig.strings->Ads_DelayTimer, 10.0f);
}

TEST(CloudManagerTest, ASecondManagerRemovesItsOwnObjectAndTheFirstStays) {
  CloudRig rig({});
  // One frame lets the first manager take its place before the second appears.
  rig.Run(kFrame);
  engine::GameObject& second = rig.MakeManagerObject({});
  const engine::Ref<engine::GameObject> secondRef(&second);
  rig.Run(3.0f);
  // The reference reads as null once its object is destroyed, so the whole object has gone and not
  // just its manager component.
  EXPECT_FALSE(secondRef);
  ASSERT_TRUE(rig.object->persistent());
  EXPECT_EQ(ORLA_CloudManager::Instance(), rig.object->GetComponent<ORLA_CloudManager>());
  // One start-up only, by the first manager.
  EXPECT_EQ(rig.log.Count(LogLevel::Info, "[ORLA_CloudManager] Cloud services initialized."), 1);
  // The screens' analytics still reach the first manager's module.
  Analytics::Get("test").LogEvent("Lvl_Start_3");
  // Exactly one entry: the event was neither lost with the second object nor sent twice.
  EXPECT_EQ(rig.analytics.Names("analytics"), std::vector<std::string>{"Lvl_Start_3"});
}

TEST(CloudManagerTest, AnEventGoesUnchangedToAnalyticsAndAttributionFromTheStart) {
  CloudRig rig({});
  // Spaces and a colon are kept on purpose: the name must reach both destinations without being
  // cleaned up or shortened.
  const std::string name = "Index 2 Name: Snow Fox";
  // Before the SDK is ready, the screens already reach the module through the port.
  Analytics::Get("test").LogEvent(name);
  EXPECT_EQ(rig.analytics.Names("analytics"), std::vector<std::string>{name});
  EXPECT_EQ(rig.analytics.Names("attribution"), std::vector<std::string>{name});
  EXPECT_TRUE(rig.analytics.calls()[0].parameters.empty());
  EXPECT_TRUE(rig.Logged(LogLevel::Info, "[CloudAnalytics] " + name));
}

TEST(CloudManagerTest, MessagingIsSubscribedWithoutLoggingTheToken) {
  CloudRig rig({});
  rig.Run(3.0f);
  EXPECT_TRUE(rig.Logged(LogLevel::Info, "[ORLA_CloudManager] Received a registration token."));
  // The token is a long run of hex digits: none may show in the log.
  const std::regex token("[0-9a-f]{32}");
  for (const engine::LogRecord& r : rig.log.Records())
    EXPECT_FALSE(std::regex_search(r.text, token)) << r.text;
  // The assert stops the test if the message is not accepted; the frames after it give the manager
  // time to log the sender.
  ASSERT_TRUE(rig.cloud.DeliverTestMessage({"designer", "hi"}));
  rig.Run(kFrame * 2);
  EXPECT_TRUE(rig.Logged(LogLevel::Info, "Received a new message from: designer"));
}

}  // namespace
}  // namespace game
