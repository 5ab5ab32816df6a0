/*
 * Runs JSON scenarios through RunScenario and checks the exit code, the JSON lines on the output
 * stream and the text on the error stream. RunText does the common work: it writes the scenario,
 * runs it, removes the file and splits the output into lines. The tests cover three outcomes: a
 * run that passes, a run whose expectations fail but which carries on through its steps, and a
 * malformed scenario, refused with a single line of error. Steps are numbered from 0 in the
 * output, and steps that pass without printing leave no line.
 */
#include "engine/app/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/serial/SceneLoader.h"

namespace engine {
namespace {

// Set by the build. Scenarios and broken scenes are written into this folder as well, so it has to
// be writable.
const std::filesystem::path kData = TOBOGGAN_TEST_DATA;

// The output is split because each report is one line of JSON; the error text stays whole so that
// tests can count its line breaks.
struct RunResult {
  int exitCode;
  std::vector<std::string> lines;
  std::string err;
};

// Writes a scenario next to the test scene and runs it.
RunResult RunText(const std::string& name, const std::string& scenario) {
  const std::filesystem::path file = kData / (name + ".scenario.json");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // run.
  std::ofstream(file) << scenario;
  std::ostringstream out, err;
  // The null argument is the set-up callback, which these scenarios do without; the build-list
  // test below passes one.
  const int code = RunScenario(file, nullptr, out, err);
  std::filesystem::remove(file);
  RunResult run{code, {}, err.str()};
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);)
    run.lines.push_back(line);
  return run;
}

TEST(ScenarioRunnerTest, DrivesASceneEndToEnd) {
  // The frame numbers checked below add up as follows: the click takes the count from 0 to 2,
  // three frames make 5, and 0.1 s at 0.02 s a frame is five more, which makes 10. An until with
  // max 0 tests its condition without running a frame.
  const RunResult run = RunText("end_to_end", R"({
    "scene": "panel.json", "seed": 3, "dt": 0.02,
    "settings": {"SoundOn": 0, "Name": "Pip"},
    "steps": [
      {"print": ["settings:SoundOn", "settings:Name", "settings:Missing", "time:frameCount"]},
      {"call": "//Effect:ParticleEffect.isPlaying", "expect": false},
      {"click": "/Canvas/PlayButton"},
      {"call": "//Effect:ParticleEffect.isPlaying", "expect": true},
      {"set": {"//Mover:Transform.position": [4, 5, 6], "settings:SoundOn": 1}},
      {"frames": 3},
      {"expect": {"//Mover:Transform.position": [4, 5, 6.00001], "settings:SoundOn": 1}, "tol": 1e-3},
      {"until": {"//Effect:ParticleEffect.enabled": true}, "max": 0},
      {"seconds": 0.1},
      {"print": ["time:frameCount", "//Mover:GameObject.name", "scene:active"]}
    ]})");
  EXPECT_EQ(run.exitCode, kScenarioPassed) << run.err;
  // Only the two prints and the two calls write a line; the set, the waits and the expectations
  // that hold are silent.
  ASSERT_EQ(run.lines.size(), 4u);
  // Keys come out in alphabetical order, not in the order the step lists them, and a setting that
  // doesn't exist prints as null.
  EXPECT_EQ(run.lines[0],
            R"({"frame":0,"step":0,"values":{"settings:Missing":null,"settings:Name":"Pip",)"
            R"("settings:SoundOn":0,"time:frameCount":0}})");
  EXPECT_EQ(run.lines[1], R"({"frame":0,"result":false,"step":1})");
  EXPECT_EQ(run.lines[2], R"({"frame":2,"result":true,"step":3})");
  EXPECT_EQ(run.lines[3], R"({"frame":10,"step":9,"values":{"//Mover:GameObject.name":"Mover",)"
                          R"("scene:active":"","time:frameCount":10}})");
}

TEST(ScenarioRunnerTest, FailedExpectationsAreReportedAndExitOne) {
  // Each of the five steps fails in its own way, and the run goes on after each, so there are five
  // lines and not just the first.
  const RunResult run = RunText("failing", R"({
    "scene": "panel.json",
    "steps": [
      {"expect": {"//Mover:Transform.position": [0, 0, 0]}},
      {"until": {"//Effect:ParticleEffect.enabled": false}, "max": 2},
      {"call": "//Effect:ParticleEffect.Fly"},
      {"set": {"//Nobody:Transform.position": [0, 0, 0]}},
      {"print": ["//Mover:Transform.nothing"]}
    ]})");
  EXPECT_EQ(run.exitCode, kScenarioFailed);
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_EQ(run.lines[0],
            R"({"failed":{"//Mover:Transform.position":{"actual":[1,2,3],"expected":[0,0,0]}},)"
            R"("frame":0,"step":0})");
  // The condition doesn't come true, so the wait uses up its two frames before it is reported.
  EXPECT_NE(run.lines[1].find(R"("frame":2,"step":1)"), std::string::npos) << run.lines[1];
  EXPECT_NE(run.lines[2].find("has no method 'Fly'"), std::string::npos) << run.lines[2];
  EXPECT_NE(run.lines[3].find("no object at //Nobody"), std::string::npos) << run.lines[3];
  // A print that can't read a ref counts as a failure too, and names it under "errors".
  EXPECT_NE(run.lines[4].find(R"("errors")"), std::string::npos) << run.lines[4];
}

TEST(ScenarioRunnerTest, AnExpectedValueCanBeWhatAnotherRefHolds) {
  // Step 2 passes because Effect was just given the position Mover has in the scene. Step 4
  // compares with Canvas, which is at the origin, and step 5 with an object that doesn't exist, so
  // those two are reported.
  const RunResult run = RunText("compare", R"({
    "scene": "panel.json",
    "steps": [
      {"set": {"//Effect:Transform.position": [1, 2, 3]}},
      {"frames": 1},
      {"expect": {"//Mover:Transform.position": {"ref": "//Effect:Transform.position"}}},
      {"until": {"//Effect:ParticleEffect.loop": {"ref": "//Effect:ParticleEffect.playOnAwake"}},
       "max": 0},
      {"expect": {"//Mover:Transform.position": {"ref": "//Canvas:Transform.position"}}},
      {"expect": {"//Mover:Transform.position": {"ref": "//Nobody:Transform.position"}}}
    ]})");
  EXPECT_EQ(run.exitCode, kScenarioFailed);
  ASSERT_EQ(run.lines.size(), 2u);
  // The report shows the value the ref held, not the ref itself.
  EXPECT_EQ(run.lines[0],
            R"({"failed":{"//Mover:Transform.position":{"actual":[1,2,3],"expected":[0,0,0]}},)"
            R"("frame":1,"step":4})");
  EXPECT_NE(run.lines[1].find("no object at //Nobody"), std::string::npos) << run.lines[1];
}

TEST(ScenarioRunnerTest, TheWallClockMovesWithinTenYears) {
  // The limit is 316224000 s, which is 3660 days of 86400 s. Step 3 sets exactly the lower limit
  // and is accepted; step 4 is one second past the upper one and step 5 is not a number. The last
  // step passes, so a refused set leaves the earlier offset in place.
  const RunResult run = RunText("clock", R"({
    "scene": "panel.json",
    "steps": [
      {"expect": {"clock:offset": 0}},
      {"set": {"clock:offset": 86400.5}},
      {"expect": {"clock:offset": 86400.5}},
      {"set": {"clock:offset": -316224000}},
      {"set": {"clock:offset": 316224001}},
      {"set": {"clock:offset": "tomorrow"}},
      {"expect": {"clock:offset": -316224000}}
    ]})");
  EXPECT_EQ(run.exitCode, kScenarioFailed);
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_NE(run.lines[0].find(R"("step":4)"), std::string::npos) << run.lines[0];
  EXPECT_NE(run.lines[1].find(R"("step":5)"), std::string::npos) << run.lines[1];
}

TEST(ScenarioRunnerTest, MalformedScenariosExitTwoWithWhereAndWhat) {
  struct Case {
    const char* scenario;
    const char* message;
  };
  // Where the file parses, most messages open with the path of the bad value, so /steps/0 is the
  // first step. Text that isn't JSON has no such path: a list cut short, or 1e999, which is too
  // large for a double.
  const Case cases[] = {
      {R"({"scene": "panel.json", "steps": [{"jump": 3}]})", "/steps/0: unknown step 'jump'"},
      {R"({"scene": "panel.json", "steps": [{"frames": -1}]})",
       "/steps/0: frames must be a whole number from 0"},
      {R"({"scene": "panel.json", "steps": [{"print": ["nonsense"]}]})",
       "/steps/0: unknown ref 'nonsense'"},
      {R"({"scene": "panel.json", "steps": [{"pointer": "tap", "x": 1, "y": 1}]})",
       "pointer must be"},
      {R"({"scene": "panel.json", "steps": [{"key": "home"}]})", "/steps/0: key must be \"back\""},
      {R"({"scene": "panel.json", "steps": [{"until": {"time:time": 1}}]})", "until needs max"},
      {R"({"scene": "panel.json", "steps": [], "speed": 2})", "/speed: unexpected key"},
      {R"({"steps": []})", "/scene: missing"},
      {R"({"scene": "missing.json", "steps": []})",
       "/scene: scene 'missing.json' is not in the build list"},
      {R"({"scene": "panel.json", "dt": 0, "steps": []})",
       "/dt: must be a number of seconds from 0.0001 to 1"},
      // Frames too short for the clock to move (1e-40 is 0 as a float) or too long to mean
      // anything; a wait longer than any run.
      {R"({"scene": "panel.json", "dt": 1e-40, "steps": [{"seconds": 1}]})",
       "/dt: must be a number of seconds from 0.0001 to 1"},
      {R"({"scene": "panel.json", "dt": 2, "steps": []})",
       "/dt: must be a number of seconds from 0.0001 to 1"},
      {R"({"scene": "panel.json", "fixedDt": 1e-9, "steps": []})",
       "/fixedDt: must be a number of seconds from 0.0001 to 1"},
      {R"({"scene": "panel.json", "steps": [{"seconds": 1e30}]})",
       "/steps/0: seconds must be a number from 0 to 3600"},
      {R"({"scene": "panel.json", "steps": [)", "not valid JSON"},
      {R"({"scene": 1e999, "steps": []})", "not valid JSON"},
      {R"({"scene": "panel.json", "steps": [{"frames": 1.5}]})",
       "/steps/0: frames must be a whole number from 0"},
      {R"({"scene": "panel.json", "ads": {"watch": "soon"}, "steps": []})",
       "/ads/watch: expects 'end' or a number of seconds"},
      {R"({"scene": "panel.json", "ads": {"fill": 1.5}, "steps": []})",
       "/ads/fill: must be a number from 0 to 1"},
      {R"({"scene": "panel.json", "ads": {"latency": -1}, "steps": []})",
       "/ads/latency: must be a number from 0 to 30"},
      {R"({"scene": "panel.json", "ads": {"consentRequired": 1}, "steps": []})",
       "/ads/consentRequired: must be true or false"},
      {R"({"scene": "panel.json", "ads": {"preview": "popup"}, "steps": []})",
       "/ads/preview: expects interstitial"},
      {R"({"scene": "panel.json", "ads": {"speed": 1}, "steps": []})",
       "/ads/speed: unexpected key"},
      {R"({"scene": "panel.json", "steps": [{"print": ["ads:popups"]}]})",
       "/steps/0: unknown ref 'ads:popups'"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunText("malformed", c.scenario);
    EXPECT_EQ(run.exitCode, kScenarioMalformed) << c.scenario;
    // Only part of the text is compared, since the error also names the scenario file, whose
    // folder differs between machines.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// An ad on screen takes the pointer: the close button closes it once it shows, and a headless
// viewer closes a rewarded ad by itself at the end. The close button of a 1080 x 1920 screen is
// centred at (984, 108).
TEST(ScenarioRunnerTest, AdOverlaysCloseByTapOrByTheHeadlessViewer) {
  // At 0.05 s a frame, the first tap comes after 0.1 s, before the close button shows, and must
  // leave the ad open. The second comes more than 6 s later and closes it. That tap has a frame
  // between down and up.
  const RunResult tapped = RunText("ad_tap", R"({
    "scene": "panel.json", "dt": 0.05, "ads": {"preview": "interstitial"},
    "steps": [
      {"frames": 2},
      {"print": ["ads:showing"]},
      {"pointer": "down", "x": 984, "y": 108}, {"pointer": "up", "x": 984, "y": 108},
      {"frames": 2},
      {"print": ["ads:showing"]},
      {"seconds": 6},
      {"pointer": "down", "x": 984, "y": 108}, {"frames": 1},
      {"pointer": "up", "x": 984, "y": 108}, {"frames": 1},
      {"print": ["ads:showing", "ads:consentDialog", "ads:views"]}
    ]})");
  EXPECT_EQ(tapped.exitCode, kScenarioPassed) << tapped.err;
  ASSERT_EQ(tapped.lines.size(), 3u);
  EXPECT_NE(tapped.lines[0].find(R"("ads:showing":"INTER")"), std::string::npos) << tapped.lines[0];
  EXPECT_NE(tapped.lines[1].find(R"("ads:showing":"INTER")"), std::string::npos) << tapped.lines[1];
  // The keys are sorted here as well, so consentDialog comes before showing although the step asks
  // for showing first.
  EXPECT_NE(tapped.lines[2].find(R"("ads:consentDialog":false,"ads:showing":null,"ads:views":[])"),
            std::string::npos)
      << tapped.lines[2];

  // The ad is still up after 14 s and gone by 16 s, with no pointer event in between, so its end
  // lies within those two seconds.
  const RunResult watched = RunText("ad_watch", R"({
    "scene": "panel.json", "dt": 0.05, "ads": {"preview": "rewarded", "watch": "end"},
    "steps": [
      {"seconds": 14}, {"expect": {"ads:showing": "REWARDED"}},
      {"seconds": 2}, {"expect": {"ads:showing": null}}
    ]})");
  EXPECT_EQ(watched.exitCode, kScenarioPassed) << watched.err;
  // Expectations that hold print nothing. The message after << is evaluated only when the check
  // fails, so front() isn't called on an empty list.
  EXPECT_TRUE(watched.lines.empty()) << watched.lines.front();
}

// Files no scenario could be: each is refused with one line and exit code 2, never a crash.
TEST(ScenarioRunnerTest, HostileFilesAreRefusedWithOneLine) {
  // The folder carries a scenario's file name, so its kind is the only thing wrong with it.
  const std::filesystem::path folder = kData / "folder.scenario.json";
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    std::string scenario;  // written to a file; empty: the folder above is run instead
    const char* message;
  };
  // The nested value is 150 lists deep and the limit is 100, so its path gains a /0 for each list
  // entered. The blank file is one byte over the limit: 16 x 1048576 + 1 = 16777217.
  const Case cases[] = {
      {"a folder", "", "folder.scenario.json: is a folder, not a file"},
      {"nesting far past the limit", std::string(100000, '[') + std::string(100000, ']'),
       "nested deeper than 100 lists and objects"},
      {"an expected value nested too deep",
       R"({"scene": "panel.json", "steps": [{"expect": {"time:time": )" + std::string(150, '[') +
           std::string(150, ']') + "}}]}",
       "deep.scenario.json: /steps/0/expect/time:time/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"},
      {"a file past the size limit", std::string((16u << 20) + 1, ' '),
       "is 16777217 bytes, more than the 16777216 a content file may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, err;
    int code = -1;
    if (c.scenario.empty()) {
      code = RunScenario(folder, nullptr, out, err);
    } else {
      const std::filesystem::path file = kData / "deep.scenario.json";
      std::ofstream(file) << c.scenario;
      code = RunScenario(file, nullptr, out, err);
      std::filesystem::remove(file);
    }
    const std::string error = err.str();
    EXPECT_EQ(code, kScenarioMalformed);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  }
  // The folder is still empty, which is what lets a plain remove delete it.
  std::filesystem::remove(folder);
}

// A build-list scene whose file does not load fails the run with the loader's own message.
TEST(ScenarioRunnerTest, ABuildListSceneThatDoesNotLoadIsMalformed) {
  const std::filesystem::path broken = kData / "broken.scene.json";
  // Valid JSON with a layer outside 0 to 31, so it is the scene loader that objects and not the
  // parser.
  std::ofstream(broken) << R"({"objects": [{"name": "A", "layer": 99}]})";
  const std::filesystem::path file = kData / "broken.scenario.json";
  std::ofstream(file) << R"({"scene": "Broken", "steps": [{"frames": 1}]})";
  std::ostringstream out, err;
  // The callback registers the broken file under the name the scenario asks for. It captures by
  // reference, which is fine because `broken` lives past the call.
  const int code = RunScenario(
      file,
      [&](Runtime& runtime) {
        AddSceneFile(runtime.world(), runtime.registry(), "Broken", broken);
      },
      out, err);
  std::filesystem::remove(file);
  std::filesystem::remove(broken);
  EXPECT_EQ(code, kScenarioMalformed);
  // The error nests from the outside in: the scenario file, the place in it, then the loader's
  // message with the scene file and the place in that.
  EXPECT_EQ(err.str(), "toboggan: " + file.string() +
                           ": /scene: scene 'Broken' did not load: " + broken.string() +
                           ": /objects/0/layer: expected an integer from 0 to 31, got 99\n");
  EXPECT_EQ(out.str(), "");
}

TEST(ScenarioRunnerTest, SameSeedSameOutput) {
  const std::string scenario = R"({"scene": "panel.json", "seed": 9,
    "steps": [{"frames": 5}, {"print": ["time:time", "//Mover:Transform.position"]}]})";
  // Both runs use the same file name. The two calls can't overlap, so each writes and removes its
  // file before the other starts.
  EXPECT_EQ(RunText("seed", scenario).lines, RunText("seed", scenario).lines);
}

}  // namespace
}  // namespace engine
