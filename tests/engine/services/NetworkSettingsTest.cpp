/*
 * Checks how network conditions are put together from defaults, a JSON file and the command line,
 * each going over the one before. Reading is all or nothing: one bad value or unknown key leaves
 * the caller's values untouched and gives an error that names the file. The second test goes
 * through the function that combines the three, where a bad file is logged and the defaults are
 * used.
 */
#include "engine/services/NetworkSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

TEST(NetworkSettingsTest, TheFileSetsBoundedValuesAndABadOneChangesNothing) {
  struct Case {
    const char* text;
    bool ok;
    NetworkConditions expected;  // what the defaults become
  };
  const NetworkConditions defaults;
  // The ends of the ranges, 0 seconds and a rate of 1, are accepted. In the 1.5 case the valid
  // offline beside it must not be applied either.
  const Case cases[] = {
      {R"({})", true, defaults},
      {R"({"offline": true})",
       true,
       {.offline = true, .latencySeconds = 0.3f, .failureRate = 0.0f}},
      {R"({"latencySeconds": 2.5, "failureRate": 0.25})",
       true,
       {.offline = false, .latencySeconds = 2.5f, .failureRate = 0.25f}},
      {R"({"latencySeconds": 0, "failureRate": 1})",
       true,
       {.offline = false, .latencySeconds = 0.0f, .failureRate = 1.0f}},
      {R"({"latencySeconds": 31})", false, defaults},
      {R"({"latencySeconds": -1})", false, defaults},
      {R"({"failureRate": 1.5, "offline": true})", false, defaults},
      {R"({"offline": "yes"})", false, defaults},
      {R"({"speed": 3})", false, defaults},
      {R"([true])", false, defaults},
      {"{broken", false, defaults},
  };
  ScratchDirectory folder("toboggan-network-test");
  const std::filesystem::path file = folder.path() / kNetworkSettingsName;
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the text is written before it is
    // read.
    std::ofstream(file, std::ios::trunc) << c.text;
    NetworkConditions read;
    std::string error;
    EXPECT_EQ(ReadNetworkSettings(file, read, error), c.ok) << c.text;
    EXPECT_EQ(read.offline, c.expected.offline) << c.text;
    EXPECT_EQ(read.latencySeconds, c.expected.latencySeconds) << c.text;
    EXPECT_EQ(read.failureRate, c.expected.failureRate) << c.text;
    if (!c.ok) {
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
  }
}

TEST(NetworkSettingsTest, TheCommandLineGoesOverTheFileAndABadFileIsLogged) {
  ScratchDirectory folder("toboggan-network-test");
  std::ofstream(folder.path() / kNetworkSettingsName)
      << R"({"latencySeconds": 4, "failureRate": 0.5})";
  // Latency 4 from the file gives way to 1; the rate has no value on the command line, so the
  // file's 0.5 stays.
  const NetworkConditions over = NetworkConditionsFor(
      folder.path(), {.offline = true, .latencySeconds = 1.0f, .failureRate = std::nullopt});
  EXPECT_TRUE(over.offline);
  EXPECT_EQ(over.latencySeconds, 1.0f);
  EXPECT_EQ(over.failureRate, 0.5f);

  std::ofstream(folder.path() / kNetworkSettingsName, std::ios::trunc) << "{";
  LogCapture log;
  const NetworkConditions bad = NetworkConditionsFor(folder.path(), {});
  EXPECT_EQ(bad.latencySeconds, NetworkConditions{}.latencySeconds);
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Records()[0].level, LogLevel::Error);
  EXPECT_NE(log.Records()[0].text.find("network.json"), std::string::npos);
}

}  // namespace
}  // namespace engine
