/*
 * Tests LocalCloud, which plays the part of a remote configuration and messaging service using
 * files in a data folder. Its answers travel through a SimulatedNetwork that is a system of the
 * test's World, so nothing arrives until Run steps frames. A test writes a document, asks for it
 * and runs long enough for the latency; a fetched document counts only after activation, and the
 * activated one is remembered in the folder. GetDouble then looks in the activated document, next
 * in the defaults, and last falls back to zero.
 */
#include "engine/services/LocalCloud.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

constexpr float kFrame = 0.05f;

// A data folder with the local cloud behind a simulated network driven by a world's frames.
class LocalCloudTest : public ::testing::Test {
 protected:
  void SetUp() override { world.AddSystem(network); }
  // Members are destroyed in reverse order, the network before the world, so the world has to let
  // go of it first.
  void TearDown() override { world.RemoveSystem(network); }

  void WriteDocument(const std::string& text) {
    std::ofstream(folder.path() / LocalCloud::kDocumentName, std::ios::binary) << text;
  }
  // Rounds to the nearest frame, as a plain cast would turn 3.9999 into 3. One frame short of zero
  // gives -1 + 0.5 = -0.5, which the cast makes 0, so a slightly negative time runs nothing.
  void Run(float seconds) { world.RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }

  struct Outcome {
    std::string error;
    bool activated = false;
  };
  // Fetches and activates, waiting for the answer.
  std::optional<Outcome> FetchAndActivate() {
    // Stays empty if no answer comes within the second, which tells silence apart from an empty
    // error. The callback refers to this local, so the answer has to arrive before the function
    // returns.
    std::optional<Outcome> outcome;
    cloud.FetchAndActivate([&outcome](std::string_view error, bool activated) {
      outcome = Outcome{std::string(error), activated};
    });
    Run(1.0f);
    return outcome;
  }

  ScratchDirectory folder{"toboggan-cloud-test"};
  World world{1};
  SimulatedNetwork network{
      NetworkConditions{.offline = false, .latencySeconds = 0.2f, .failureRate = 0.0f}, 1};
  LocalCloud cloud{folder.path(), network};
};

TEST_F(LocalCloudTest, RemoteDocumentsActivateOnceAndBadOnesAreErrors) {
  struct Case {
    const char* document;  // null: no file
    bool activated;
    const char* errorPart;  // empty: no error
  };
  const Case cases[] = {
      {nullptr, false, ""},
      {R"({"Ads_DelayTimer": 4.5})", true, ""},
      {"{not json", false, "remote_config.json: not a JSON object"},
      {"[1, 2]", false, "remote_config.json: not a JSON object"},
      {R"({"Ads_DelayTimer": [1]})", false, "/Ads_DelayTimer must be a number"},
      {R"({"Ads_DelayTimer": null})", false, "/Ads_DelayTimer must be a number"},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left on disk, so that no case is compared with an earlier
    // document. Removing a file that isn't there is no error.
    std::filesystem::remove(folder.path() / LocalCloud::kDocumentName);
    std::filesystem::remove(folder.path() / LocalCloud::kActivatedName);
    if (c.document) WriteDocument(c.document);
    const std::optional<Outcome> outcome = FetchAndActivate();
    ASSERT_TRUE(outcome) << (c.document ? c.document : "no document");
    EXPECT_EQ(outcome->activated, c.activated) << (c.document ? c.document : "no document");
    if (*c.errorPart) {
      EXPECT_NE(outcome->error.find(c.errorPart), std::string::npos) << outcome->error;
    } else {
      EXPECT_EQ(outcome->error, "");
    }
  }
}

TEST_F(LocalCloudTest, TheSameDocumentBringsNoNewDataAgainEvenAfterARestart) {
  WriteDocument(R"({"Ads_DelayTimer": 7})");
  EXPECT_TRUE(FetchAndActivate()->activated);
  EXPECT_FALSE(FetchAndActivate()->activated);

  // The next launch remembers what was active.
  LocalCloud relaunched(folder.path(), network);
  std::optional<bool> activated;
  relaunched.FetchAndActivate([&](std::string_view, bool a) { activated = a; });
  Run(1.0f);
  // An empty optional isn't equal to false, so this also fails if the callback never ran.
  EXPECT_EQ(activated, false);

  WriteDocument(R"({"Ads_DelayTimer": 8})");
  EXPECT_TRUE(FetchAndActivate()->activated);
}

TEST_F(LocalCloudTest, ValuesComeFromTheActivatedDocumentThenTheDefaultsThenZero) {
  const RemoteDefault defaults[] = {{"inactivity_threshold", 15LL},
                                    {"Ads_DelayTimer", 3.0},
                                    {"test", std::string_view("default_value")}};
  bool defaultsSet = false;
  cloud.SetDefaults(defaults, [&] { defaultsSet = true; });
  Run(kFrame);
  EXPECT_TRUE(defaultsSet);

  const auto number = [this](const char* key) {
    // Starts at -1 so that the zero expected for a missing key must have been written by
    // GetDouble, which reports success for it.
    double value = -1.0;
    std::string error;
    EXPECT_TRUE(cloud.GetDouble(key, value, error)) << key << ": " << error;
    return value;
  };
  EXPECT_EQ(number("Ads_DelayTimer"), 3.0);
  EXPECT_EQ(number("inactivity_threshold"), 15.0);
  EXPECT_EQ(number("missing"), 0.0);

  // A fetched document is not used before it is activated.
  WriteDocument(R"({"Ads_DelayTimer": 0.1, "flag": true})");
  cloud.Fetch([](std::string_view) {});
  Run(1.0f);
  EXPECT_EQ(number("Ads_DelayTimer"), 3.0);
  // The same document was fetched just before but not activated, so it still counts as new data
  // here.
  ASSERT_TRUE(FetchAndActivate()->activated);
  EXPECT_EQ(number("Ads_DelayTimer"), 0.1);

  // One value is a text from the defaults, the other a boolean from the document. Both exist, so
  // they are refused with an error instead of falling back to zero.
  for (const char* key : {"test", "flag"}) {
    double value = 0.0;
    std::string error;
    EXPECT_FALSE(cloud.GetDouble(key, value, error)) << key;
    EXPECT_NE(error.find("is not a number"), std::string::npos) << error;
  }
}

TEST_F(LocalCloudTest, AnswersTakeTheLatencyAndFailAsTheNetworkSays) {
  struct Case {
    NetworkConditions conditions;
    float seconds;  // when the answer arrives
    std::string_view error;
  };
  const Case cases[] = {
      {{.offline = false, .latencySeconds = 0.5f, .failureRate = 0.0f}, 0.5f, ""},
      {{.offline = false, .latencySeconds = 0.2f, .failureRate = 1.0f},
       0.2f,
       SimulatedNetwork::kFailedError},
      {{.offline = true, .latencySeconds = 2.0f, .failureRate = 0.0f},
       kFrame,
       SimulatedNetwork::kOfflineError},
  };
  WriteDocument(R"({"Ads_DelayTimer": 1})");
  for (const Case& c : cases) {
    network.SetConditions(c.conditions);
    std::optional<std::string> answer;
    cloud.Fetch([&answer](std::string_view error) { answer = std::string(error); });
    // Looks two frames early, then runs three. For 0.2 seconds that is 2 frames of silence and an
    // answer by frame 5; for the offline case the first run has no frames.
    Run(c.seconds - 2 * kFrame);
    EXPECT_FALSE(answer) << c.seconds;
    Run(3 * kFrame);
    ASSERT_TRUE(answer) << c.seconds;
    EXPECT_EQ(*answer, c.error);
  }
}

TEST_F(LocalCloudTest, MessagingIssuesATokenOnlineThatIsNeverLoggedAndDeliversTestMessages) {
  LogCapture log;
  std::string token;
  std::vector<std::string> senders;
  // Without a subscriber the message is dropped, not kept: the list of senders below holds only
  // the later one.
  EXPECT_FALSE(cloud.DeliverTestMessage({"early", "nobody listens"}));
  cloud.Subscribe([&token](const std::string& t) { token = t; },
                  [&senders](const CloudMessage& m) { senders.push_back(m.from); });
  EXPECT_TRUE(cloud.DeliverTestMessage({"test-sender", "hello"}));
  Run(1.0f);
  // Must come before the search through the log, because an empty token would be found in every
  // record.
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(senders, std::vector<std::string>{"test-sender"});
  for (const LogRecord& record : log.Records())
    EXPECT_EQ(record.text.find(token), std::string::npos) << record.text;

  // Offline, the token never comes.
  network.SetConditions(
      NetworkConditions{.offline = true, .latencySeconds = 0.2f, .failureRate = 0.0f});
  std::string offlineToken;
  cloud.Subscribe([&offlineToken](const std::string& t) { offlineToken = t; },
                  [](const CloudMessage&) {});
  Run(1.0f);
  EXPECT_EQ(offlineToken, "");
}

}  // namespace
}  // namespace engine
