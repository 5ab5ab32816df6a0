#include "app/RaceCommand.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/app/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/storage/DataDirectory.h"
#include "game/race/Finish.h"
#include "game/race/GameManager.h"

namespace {

// A race still running at its limit either was cut there on request, or cannot end: the one is
// reported and succeeds, the other fails with its cause.
TEST(RaceRunTest, ARaceThatOutlivesItsLimitFailsUnlessTheLimitWasAskedFor) {
  struct Case {
    bool cutAtSeconds;
    int exitCode;
    const char* error;
  };
  const Case cases[] = {
      {true, 0, ""},
      {false, 1, "toboggan: race 1 did not end within 3.0 s of game time\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cutAtSeconds ? "cut" : "not cut");
    engine::ScratchDirectory data("toboggan-race-test");
    app::RaceOptions options;
    options.seconds = 3.0f;
    options.cutAtSeconds = c.cutAtSeconds;
    options.dataDirectory = data.path();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(app::RunRace(options, out, err), c.exitCode);
    EXPECT_EQ(err.str(), c.error);
    EXPECT_NE(out.str().find("result: timed out after 3.0 s of game time"), std::string::npos)
        << out.str();
  }
}

// A finish that misses the cars (its trigger and its own check off) lets them drive past the line
// unfinished: the run fails at once, naming them.
TEST(RaceRunTest, ACarPastTheLineWithoutFinishingFailsTheRun) {
  engine::ScratchDirectory data("toboggan-race-test");
  app::RaceOptions options;
  options.dataDirectory = data.path();
  options.install = [](engine::Runtime& runtime) {
    app::InstallGame(runtime);
    engine::World& world = runtime.world();
    world.scenes().sceneLoaded.push_back([&world](const engine::SceneInfo&) {
      // Every level's finish, while the levels still wait to be picked.
      std::vector<game::Finish*> finishes;
      world.FindObjectsOfType(finishes, true);
      for (game::Finish* finish : finishes) {
        finish->SetEnabled(false);
        if (auto* trigger = finish->gameObject().GetComponent<engine::BoxCollider>())
          trigger->SetEnabled(false);
      }
    });
  };
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(app::RunRace(options, out, err), 1);
  EXPECT_TRUE(std::regex_match(
      err.str(),
      std::regex(R"((toboggan: race 1: \w+ passed the finish line without finishing\n)+)")))
      << err.str();
}

}  // namespace
