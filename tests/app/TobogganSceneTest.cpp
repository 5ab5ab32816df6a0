/*
 * Runs the toboggan scene from the game's own content in a real runtime and checks the generated
 * track, the sleds' starting places, the camera and the way back to the menu. TobogganScene links
 * the content into a scratch folder, points an environment variable at it, installs the game,
 * loads the scene and steps one frame. The tests then find objects by name and read their
 * components. The track itself is read from the static TotalPath, which outlives a runtime, so the
 * fixture empties it on the way out.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/Text.h"
#include "game/flow/GameConstants.h"
#include "game/toboggan/Movements.h"
#include "game/toboggan/TobogganGenerator.h"
#include "game/toboggan/TobogganRun.h"

namespace {

using engine::Vector3;

namespace fs = std::filesystem;

// The toboggan scene and the templates from the game's content, in a content folder of their own
// (so the rest of the build list has no files), started with `seed` and run for one frame.
class TobogganScene {
 public:
  explicit TobogganScene(std::uint32_t seed)
      : runtime_(std::make_unique<engine::Runtime>(
            engine::RuntimeOptions{.seed = seed, .dataDirectory = data_.path()})) {
    // Asked for before the variable is set below, so that the links lead to the content in use
    // until now and not back into the scratch folder.
    const fs::path source = app::ContentDirectory();
    fs::create_directories(content_.path() / "scenes");
    fs::create_symlink(source / "scenes" / "toboggan.json",
                       content_.path() / "scenes" / "toboggan.json");
    fs::create_directory_symlink(source / "prefabs", content_.path() / "prefabs");
    setenv("TOBOGGAN_CONTENT_DIR", content_.path().c_str(), 1);
    // The variable has to be set by now, and the game installed before its scene can be loaded by
    // build index.
    app::InstallGame(*runtime_);
    world().LoadSceneNow(game::kTobogganBuildIndex);
    world().RunFrames(1, 1.0f / 60.0f);
  }
  ~TobogganScene() {
    unsetenv("TOBOGGAN_CONTENT_DIR");
    game::TobogganGenerator::TotalPath.clear();
  }

  engine::World& world() { return runtime_->world(); }
  engine::GameObject& Object(const std::string& name) {
    engine::GameObject* found = world().Find(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

 private:
  // Both folders are declared before the runtime: data_ is read while runtime_ is built, and
  // members are destroyed in reverse order, so the runtime is gone before its folders are.
  engine::ScratchDirectory data_{"toboggan-scene-data"};
  engine::ScratchDirectory content_{"toboggan-scene-content"};
  std::unique_ptr<engine::Runtime> runtime_;
};

TEST(TobogganSceneTest, TheSeedDecidesTheTrack) {
  std::vector<Vector3> first;
  {
    // The inner block ends this scene, and its destructor empties TotalPath, so the second track
    // can't match merely by being left over.
    TobogganScene scene(7);
    first = game::TobogganGenerator::TotalPath;
  }
  TobogganScene again(7);
  EXPECT_EQ(game::TobogganGenerator::TotalPath, first) << "the same seed builds the same track";
  // A copy, because TotalPath is static and holds the next scene's track once `other` has started.
  std::vector<Vector3> again7 = game::TobogganGenerator::TotalPath;
  TobogganScene other(8);
  EXPECT_NE(game::TobogganGenerator::TotalPath, again7) << "another seed builds another track";
}

TEST(TobogganSceneTest, SledsShareTheFirstStretchInLanesAndTheCameraFollowsTheFirst) {
  TobogganScene scene(3);
  const auto& generator =
      *scene.Object("TobogganGenerator").GetComponent<game::TobogganGenerator>();
  const auto& run = *scene.Object("TobogganRun").GetComponent<game::TobogganRun>();
  const std::vector<Vector3>& path = game::TobogganGenerator::TotalPath;
  ASSERT_GE(path.size(), 2u);
  const int sleds = generator.AINumber + 1;
  ASSERT_GT(sleds, 1) << "the scene places more than one sled";
  for (int i = 0; i < sleds; ++i) {
    // With four sleds, Sled1 to Sled4 start at 0, 1/4, 1/2 and 3/4 of the first stretch.
    const std::string name = "Sled" + std::to_string(i + 1);
    const auto* sled = scene.Object(name).GetComponent<game::Movements>();
    ASSERT_NE(sled, nullptr) << name;
    // Placed at i / sleds of the first stretch and moved on by one frame at most.
    const Vector3 placed =
        path[0] + (path[1] - path[0]) * (static_cast<float>(i) / static_cast<float>(sleds));
    // One frame of 1/60 s has run, so a sled has covered about speed / 60; the bound is twice
    // that.
    EXPECT_LT(Vector3::Distance(sled->posOnPath, placed), sled->speed / 30.0f) << name;
    // Facing down the first stretch, each in a lane of its own.
    EXPECT_GT(Vector3::Dot(sled->transform().forward(), (path[1] - path[0]).normalized()), 0.999f)
        << name;
    ASSERT_LT(static_cast<std::size_t>(i), run.lanes.size());
    EXPECT_FLOAT_EQ(sled->deviation, run.lanes[static_cast<std::size_t>(i)]) << name;
  }
  const auto* camera = scene.Object("TobogganCamera").GetComponent<engine::VirtualCamera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->follow.get(), &scene.Object("Sled1").transform());
  EXPECT_EQ(camera->lookAt.get(), scene.Object("Sled1").transform().Find("LookAhead"));
  // Without this, a LookAhead that wasn't found would match an unset lookAt, null against null.
  EXPECT_NE(camera->lookAt.get(), nullptr);
  const auto* seed = scene.Object("TobogganCanvas").transform().Find("SeedBadge/Label");
  ASSERT_NE(seed, nullptr);
  EXPECT_EQ(seed->gameObject().GetComponent<engine::Text>()->text, "seed 3");
}

TEST(TobogganSceneTest, TheMenuButtonAsksForTheMainMenu) {
  TobogganScene scene(3);
  engine::LogCapture log;
  scene.Object("TobogganRun").GetComponent<game::TobogganRun>()->BackToMenu();
  scene.world().RunFrames(1, 1.0f / 60.0f);
  // The menu becomes the active scene even though its load fails, as the log shows below.
  EXPECT_EQ(scene.world().scenes().GetActiveScene().name, "PlayerSelection");
  EXPECT_EQ(scene.world().Find("TobogganGenerator"), nullptr) << "the toboggan scene is gone";
  // The menu has no scene file here: its load says which scene and file it missed.
  const std::string file = (app::ContentDirectory() / "scenes" / "player_selection.json").string();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Scene 'PlayerSelection' couldn't be loaded: " +
                                                        file + ": no such file"));
}

}  // namespace
