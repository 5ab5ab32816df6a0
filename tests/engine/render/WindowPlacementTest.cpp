/*
 * Checks how a window placement is read from JSON text and how it is kept in a file between runs.
 * The first test hands text straight to the parser and looks at the result or at the reason for
 * refusal. The second works in a scratch directory: it loads before anything is stored, saves and
 * loads again, then overwrites the file with bad content and reads the captured log.
 */
#include "engine/app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

TEST(WindowPlacementTest, ParsesAStoredPlacementAndRefusesDamagedOnes) {
  struct Case {
    const char* text;
    bool ok;
    const char* problem;  // a part of the reason, when refused
  };
  // The rows sit on both sides of the limits: width 200 passes and 199 is refused, while x may be
  // -40 but not 70000. The height 99999999999 does not fit a 32-bit int, so it has to be refused
  // rather than wrapped into some other number.
  const Case cases[] = {
      {R"({"x": -40, "y": 25, "width": 600, "height": 1000})", true, ""},
      {R"({"x": 0, "y": 0, "width": 200, "height": 16384})", true, ""},
      {"", false, "not a JSON object"},
      {"[1, 2, 3, 4]", false, "not a JSON object"},
      {R"({"x": 0, "y": 0, "width": 600})", false, "'height' is missing"},
      {R"({"x": 0, "y": 0, "width": 600.5, "height": 900})", false, "'width' is missing or not"},
      {R"({"x": "0", "y": 0, "width": 600, "height": 900})", false, "'x'"},
      {R"({"x": 0, "y": 0, "width": 199, "height": 900})", false, "'width' is 199, outside"},
      {R"({"x": 0, "y": 0, "width": 600, "height": 99999999999})", false, "'height' is"},
      {R"({"x": 70000, "y": 0, "width": 600, "height": 900})", false, "'x' is 70000"},
      {R"({"x": 0, "y": -70000, "width": 600, "height": 900})", false, "'y' is -70000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    const std::optional<WindowPlacement> parsed = ParseWindowPlacement(c.text, problem);
    EXPECT_EQ(parsed.has_value(), c.ok);
    if (!c.ok) {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
  }
  std::string problem;
  // Dereferencing without a check relies on the first row being an accepted one, so it must stay
  // first.
  const WindowPlacement p = *ParseWindowPlacement(cases[0].text, problem);
  EXPECT_EQ(p.x, -40);
  EXPECT_EQ(p.y, 25);
  EXPECT_EQ(p.width, 600);
  EXPECT_EQ(p.height, 1000);
}

TEST(WindowPlacementTest, KeepsThePlacementBetweenRunsAndIgnoresABadFileWithOneLine) {
  ScratchDirectory data("toboggan-window");
  ASSERT_FALSE(data.path().empty());
  const std::filesystem::path file = data.path() / kWindowPlacementFile;
  LogCapture log;
  // The first run has nothing stored, and says nothing about it.
  EXPECT_FALSE(LoadWindowPlacement(file));
  EXPECT_TRUE(log.Records().empty());

  std::string error;
  ASSERT_TRUE(SaveWindowPlacement(file, {120, 80, 700, 1100}, error)) << error;
  const std::optional<WindowPlacement> loaded = LoadWindowPlacement(file);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->x, 120);
  EXPECT_EQ(loaded->y, 80);
  EXPECT_EQ(loaded->width, 700);
  EXPECT_EQ(loaded->height, 1100);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));

  const auto expectIgnored = [&](const std::string& content, const char* why) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the load opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    log.Clear();
    EXPECT_FALSE(LoadWindowPlacement(file)) << why;
    // A failed ASSERT leaves just this lambda, so it guards the indexing below while the later
    // calls still run.
    ASSERT_EQ(log.Records().size(), 1u) << why;
    EXPECT_EQ(log.Records()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Records()[0].text.find(file.string()), std::string::npos);
    EXPECT_NE(log.Records()[0].text.find(why), std::string::npos) << log.Records()[0].text;
  };
  expectIgnored(R"({"x": 0, "y": 0, "width": 20, "height": 900})", "'width' is 20");
  // The spaces alone fill the limit, so the text around them takes the file over it, and the
  // expected reason speaks of bytes rather than of a field.
  expectIgnored("{\"x\": 0," + std::string(kMaxPlacementFileBytes, ' ') + "}", "bytes");
  expectIgnored("\x01\x02garbage", "not a JSON object");
}

}  // namespace
}  // namespace engine
