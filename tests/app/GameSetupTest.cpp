#include "app/GameSetup.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/DataDirectory.h"

namespace {

// Points the game at a content folder holding only the scene files named, for one test.
class ContentFolder {
 public:
  explicit ContentFolder(std::initializer_list<const char*> scenes) {
    std::filesystem::create_directories(folder_.path() / "scenes");
    for (const char* scene : scenes)
      std::ofstream(folder_.path() / "scenes" / scene) << "{\"objects\": []}\n";
    setenv("TOBOGGAN_CONTENT_DIR", folder_.path().c_str(), 1);
  }
  ~ContentFolder() { unsetenv("TOBOGGAN_CONTENT_DIR"); }

 private:
  engine::ScratchDirectory folder_{"toboggan-content"};
};

TEST(GameSetupTest, TheGameOpensWithTheFirstBuiltSceneOfTheBuildList) {
  struct Case {
    std::initializer_list<const char*> files;
    const char* start;
  };
  const Case cases[] = {
      {{"gameplay.json"}, "Gameplay"},
      {{"gameplay.json", "player_selection.json"}, "PlayerSelection"},
      {{"gameplay.json", "loading.json", "toboggan.json"}, "Loading"},
      // Nothing built: the first scene, whose load then says which file is missing.
      {{}, "Loading"},
  };
  for (const Case& c : cases) {
    ContentFolder content(c.files);
    EXPECT_EQ(app::StartScene(), c.start) << c.files.size() << " files";
  }
}

TEST(GameSetupTest, TheGameItselfOpensOnTheLoadingScreen) {
  EXPECT_EQ(app::StartScene(), "Loading");
}

}  // namespace
