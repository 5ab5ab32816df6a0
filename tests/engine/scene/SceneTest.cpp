/*
 * Checks scene loading and object lookup against a build list of four scenes. Building a scene
 * creates one root object named after it, with a recorder attached, so the objects present and the
 * shared journal tell which scenes were built or torn down and in what order. The loading tests
 * put a first scene in place with LoadSceneNow, which acts at once. LoadScene only files a
 * request, and the following Step carries it out.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Log.h"

namespace engine::testing {
namespace {

using Journal = std::vector<std::string>;

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    // The order of registration gives the build index, from Loading at 0 to Gameplay at 3.
    for (const char* name : {"Loading", "Toboggan", "PlayerSelection", "Gameplay"}) {
      // name points at a string literal, so the copy held by the builder stays valid after the
      // loop. The builder also holds this, because it writes to the fixture's journal.
      world.scenes().AddToBuildList(name, [this, name](World& w) {
        AddRecorder(w.CreateObject(std::string(name) + "Root"), journal, name);
      });
    }
  }
  Journal journal;  // outlives the world, whose teardown still writes to it
  World world;
};

TEST_F(SceneTest, LoadsByIndexOrNameIgnoringCaseAtTheEndOfTheFrame) {
  world.LoadSceneNow(0);
  EXPECT_EQ(world.scenes().GetActiveScene().name, "Loading");
  struct Case {
    std::function<bool(SceneManager&)> request;
    const char* expected;
    int expectedIndex;
  };
  const Case cases[] = {
      {[](SceneManager& s) { return s.LoadScene("GamePlay"); }, "Gameplay", 3},
      {[](SceneManager& s) { return s.LoadScene(2); }, "PlayerSelection", 2},
      {[](SceneManager& s) { return s.LoadScene("toboggan"); }, "Toboggan", 1},
  };
  // Each case starts in the scene the one before it left, so `before` goes from Loading to
  // Gameplay to PlayerSelection.
  for (const Case& c : cases) {
    const std::string before = world.scenes().GetActiveScene().name;
    ASSERT_TRUE(c.request(world.scenes()));
    // Nothing changes until the frame ends.
    EXPECT_EQ(world.scenes().GetActiveScene().name, before);
    EXPECT_NE(world.Find(before + "Root"), nullptr);
    world.Step(0.02f);
    EXPECT_EQ(world.scenes().GetActiveScene().name, c.expected);
    EXPECT_EQ(world.scenes().GetActiveScene().buildIndex, c.expectedIndex);
    // Inactive objects are included in this search, so an old root that was merely switched off
    // would still be found.
    EXPECT_EQ(world.Find(before + "Root", true), nullptr);
    EXPECT_NE(world.Find(std::string(c.expected) + "Root"), nullptr);
  }
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithAnError) {
  world.LoadSceneNow(0);
  LogCapture capture;
  EXPECT_FALSE(world.scenes().LoadScene("Credits"));
  // Four scenes are listed, so 4 is the first index past the end.
  EXPECT_FALSE(world.scenes().LoadScene(4));
  EXPECT_FALSE(world.scenes().LoadScene(-1));
  world.Step(0.02f);
  EXPECT_EQ(world.scenes().GetActiveScene().name, "Loading");
  EXPECT_EQ(capture.Records().size(), 3u);
  for (const LogRecord& r : capture.Records())
    EXPECT_EQ(r.level, LogLevel::Error);
}

TEST_F(SceneTest, PersistentObjectsSurviveLoadsWithTheirChildren) {
  world.LoadSceneNow(0);
  GameObject& keeper = world.CreateObject("LevelLoader");
  GameObject& child = world.CreateObject("Timer", &keeper.transform());
  world.DontDestroyOnLoad(child);  // marks the whole tree from its root
  // A Ref turns false once its object is destroyed, which a plain C++ reference cannot show.
  Ref<GameObject> keeperRef(keeper), childRef(child);
  Ref<GameObject> sceneRoot(world.Find("LoadingRoot"));
  world.scenes().LoadScene("Gameplay");
  world.Step(0.02f);
  EXPECT_TRUE(keeperRef);
  EXPECT_TRUE(childRef);
  EXPECT_TRUE(child.persistent());
  EXPECT_FALSE(sceneRoot);
}

TEST_F(SceneTest, OldSceneIsTornDownBeforeTheNewOneWakes) {
  world.LoadSceneNow(2);
  journal.clear();
  std::vector<std::string> loaded;
  world.scenes().sceneLoaded.push_back([&](const SceneInfo& s) { loaded.push_back(s.name); });
  world.scenes().LoadScene("Gameplay");
  world.Step(0.02f);
  // Only the last four entries count, because the old scene can journal other hooks earlier in the
  // same step. The new root has been woken and enabled by then but has no Start entry yet.
  const Journal tail(journal.end() - 4, journal.end());
  EXPECT_EQ(tail, (Journal{"PlayerSelection.OnDisable", "PlayerSelection.OnDestroy",
                           "Gameplay.Awake", "Gameplay.OnEnable"}));
  EXPECT_EQ(loaded, (std::vector<std::string>{"Gameplay"}));
}

TEST_F(SceneTest, FindSkipsInactiveObjectsUnlessAsked) {
  GameObject& hidden = world.CreateObject("Panel");
  hidden.SetActive(false);
  hidden.SetTag("UI");
  EXPECT_EQ(world.Find("Panel"), nullptr);
  EXPECT_EQ(world.Find("Panel", true), &hidden);
  EXPECT_EQ(world.FindWithTag("UI"), nullptr);
  hidden.SetActive(true);
  EXPECT_EQ(world.FindWithTag("UI"), &hidden);
  AddRecorder(hidden, journal, "P");
  // No scene was loaded in this test, so this is the only Recorder in the world.
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), hidden.GetComponent<Recorder>());
}

}  // namespace
}  // namespace engine::testing
