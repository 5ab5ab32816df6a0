/*
 * Checks that JSON scene files become live objects in a World and survive being written out again.
 * A test writes its files into a temporary directory, loads them through a SceneLoader or a scene
 * added with AddSceneFile, then looks objects up by path and compares fields, references and
 * active state. The component types must be in the registry before a load names them, which the
 * fixture's constructor sees to. Waker's counter is static and shared by the whole process, so the
 * test that reads it sets it to zero first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/ObjectPath.h"
#include "engine/serial/SceneLoader.h"
#include "engine/serial/SceneWriter.h"
#include "engine/serial/TemplateShelf.h"
#include "tests/engine/serial/SerialTestComponents.h"

namespace engine::serial_test {
namespace {

// The paths begin at the template's own root, /Sled, although the scene names its instance Racer.
// An instance therefore has to end up with /Racer/Body where the template says /Sled/Body. The
// same path fills an object, a transform and a Mover field; the field's type decides what is taken
// from the object.
constexpr const char* kSledTemplate = R"({"object": {
  "name": "Sled",
  "components": [{"type": "Everything", "fields": {
    "other": "/Sled/Body", "anchor": "/Sled/Body", "mover": "/Sled/Body", "label": "template"}}],
  "children": [{"name": "Body", "components": [
    {"type": "Mover", "fields": {"speed": 2, "target": "/Sled"}}]}]}})";

// Three siblings share one name, so only the index tells them apart: Gate#0 and Gate#1 are active,
// Gate#2 is not.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Track", "layer": 4, "children": [
    {"name": "Gate"}, {"name": "Gate"}, {"name": "Gate", "active": false}]}]})";

// Every kind of field, nested children, a template instance with overrides, extra components and
// children, and a template reference.
constexpr const char* kScene = R"({
  // Scene files may carry comments.
  "include": ["../levels/level1.json"],
  "objects": [
    {"name": "Player", "tag": "Player", "layer": 3, "active": true,
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "Everything", "enabled": false, "fields": {
        "flag": true, "count": -7, "speed": 0.1, "precise": 0.125, "label": "fast \"one\"",
        "size": [1, 2], "offset": [1, 2, 3], "weights": [1, 2, 3, 4],
        "turn": [0, 0, 0.7071068, 0.7071068], "tint": [1, 0.5, 0.25], "drive": "Remote",
        "other": "/Track/Gate#1", "anchor": "//Gate", "mover": "/Racer/Body",
        "prefab": {"template": "../prefabs/Sled.json"},
        "numbers": [1, 2.5], "pair": [3, 4], "grid": [[1], [2, 3]],
        "route": [{"point": [0, 0, 1], "wait": 1, "marker": "/Track"}, {"point": [0, 0, 2]}],
        "home": {"point": [5, 5, 5], "wait": 2},
        "onDone": [{"target": "/Racer/Body", "component": "Mover", "method": "Ping"},
                   {"target": "/Racer/Body", "method": "PingBy", "argument": 3},
                   {"target": "/Track/Gate#1", "component": "GameObject", "method": "SetActive",
                    "argument": false}]}}],
     "children": [{"name": "Camera", "components": [
        {"type": "Follower", "fields": {"lookAt": "/Player", "car": "/Racer"}}]}]},
    {"template": "../prefabs/Sled.json", "name": "Racer", "transform": {"position": [0, 0, 10]},
     "overrides": [{"path": "Body", "type": "Mover",
                    "fields": {"speed": 5, "target": "/Track/Gate#2"}}],
     "components": [{"type": "Follower", "fields": {"car": "/Player"}}],
     "children": [{"name": "Flag", "active": false}]}
  ]})";

class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() { RegisterTestComponents(registry); }
  ComponentRegistry registry;
  // gtest builds a new fixture for each test, so the tests don't see each other's files, and the
  // directory goes away with the fixture.
  FileTree files;
};

// Looks a component up by object path and type name, for example "/Racer/Body:Mover". The cast
// relies on that name: the lookup is made with T's own kTypeName.
template <class T>
T& ComponentAt(const World& world, const std::string& path) {
  Component* found = FindComponentByPath(world, path + ":" + T::kTypeName);
  EXPECT_NE(found, nullptr) << path;
  return *static_cast<T*>(found);
}

// Returns a reference so that callers can compare addresses. Most reference checks below are about
// identity, as an object of the same name elsewhere would be the wrong one.
GameObject& ObjectAt(const World& world, std::string_view path) {
  GameObject* found = FindObjectByPath(world, path);
  EXPECT_NE(found, nullptr) << path;
  return *found;
}

// Goes from file to World to text, and from that text to a second World and text. Nearly all
// checks run on the second World, so a value has to pass the loader twice and the writer once to
// get there.
TEST_F(SceneLoaderTest, WrittenSceneLoadsBackFieldForField) {
  files.Write("prefabs/Sled.json", kSledTemplate);
  files.Write("levels/level1.json", kLevel);
  const std::string scene = files.Write("scenes/main.json", kScene);

  World first;
  LoadError error;
  ASSERT_TRUE(SceneLoader(first, registry).LoadFile(scene, error)) << error.ToString();
  const std::string written = WriteScene(first);

  World second;
  // The text is loaded from memory. scenes/copy.json is only a name given to it; no such file is
  // written.
  ASSERT_TRUE(
      SceneLoader(second, registry).LoadText(written, files.Name("scenes/copy.json"), error))
      << error.ToString();
  EXPECT_EQ(WriteScene(second), written);

  // The copy holds the values of the original file, not merely the same text twice.
  const auto doc = nlohmann::json::parse(written);
  ASSERT_EQ(doc["objects"].size(), 3u);  // the included level first; no template shelf
  EXPECT_EQ(doc["objects"][0]["name"], "Track");
  // The include is written out flat, giving Track, Player and Racer in that order, so index 2 is
  // the template instance.
  EXPECT_EQ(doc["objects"][2]["children"].size(), 2u);  // the template's Body and the extra Flag

  const Everything& e = ComponentAt<Everything>(second, "/Player");
  EXPECT_FALSE(e.enabled());
  EXPECT_TRUE(e.flag);
  EXPECT_EQ(e.count, -7);
  // 0.1 has no exact binary form, so this equality holds only if the written digits round back to
  // the very same float. The double below, 0.125, is exact.
  EXPECT_EQ(e.speed, 0.1f);
  EXPECT_EQ(e.precise, 0.125);
  EXPECT_EQ(e.label, "fast \"one\"");
  EXPECT_EQ(e.size, (Vector2{1, 2}));
  EXPECT_EQ(e.weights, (Vector4{1, 2, 3, 4}));
  // Four numbers are the quaternion's own components and come back unchanged, while the "rotation"
  // of a transform is given as three angles.
  EXPECT_EQ(e.turn, (Quaternion{0, 0, 0.7071068f, 0.7071068f}));
  // The file gives three numbers for the tint; the fourth component comes out as 1.
  EXPECT_EQ(e.tint, (Color{1, 0.5f, 0.25f, 1}));
  // Enums are named in the file. Remote is the third entry of its table but has the value 5, so
  // taking the entry's position for the value would fail here.
  EXPECT_EQ(e.drive, Drive::Remote);
  EXPECT_EQ(e.other.get(), &ObjectAt(second, "/Track/Gate#1"));
  // The scene file says "//Gate", a search by name that gives no index and no parent. It must
  // settle on the first of the three gates and still mean that one after the round trip.
  EXPECT_EQ(e.anchor.get(), &ObjectAt(second, "/Track/Gate#0").transform());
  EXPECT_EQ(e.mover.get(), &ComponentAt<Mover>(second, "/Racer/Body"));
  // A template reference leads to the template's root itself, not to a copy. Its parent is
  // therefore the shelf object, and the second World has to have a shelf of its own.
  ASSERT_TRUE(e.prefab);
  EXPECT_EQ(e.prefab->name(), "Sled");
  EXPECT_TRUE(TemplateShelf::IsShelf(e.prefab->transform().parent()->gameObject()));
  EXPECT_EQ(e.numbers, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(e.pair, (std::array<int, 2>{3, 4}));
  EXPECT_EQ(e.grid, (std::vector<std::vector<int>>{{1}, {2, 3}}));
  ASSERT_EQ(e.route.size(), 2u);
  EXPECT_EQ(e.route[0].marker.get(), &ObjectAt(second, "/Track").transform());
  EXPECT_EQ(e.route[1].point, (Vector3{0, 0, 2}));
  EXPECT_EQ(e.home.point, (Vector3{5, 5, 5}));
  EXPECT_EQ(e.home.wait, 2.0f);
  ASSERT_EQ(e.onDone.calls.size(), 3u);
  EXPECT_EQ(e.onDone.calls[0].target.get(), &ObjectAt(second, "/Racer/Body"));
  EXPECT_EQ(e.onDone.calls[0].component, "Mover");
  EXPECT_EQ(e.onDone.calls[0].method, "Ping");
  // A call that gives no argument in the file keeps a null one.
  EXPECT_TRUE(e.onDone.calls[0].argument.isNull());
  // The second call carries its argument through the round trip and hands it to the method.
  EXPECT_EQ(e.onDone.calls[1].method, "PingBy");
  // The third hides an object that has no component at all.
  EXPECT_TRUE(ObjectAt(second, "/Track/Gate#1").activeSelf());
  // Ping adds 1 and PingBy adds its argument 3, so pings goes from 0 to 4. pings isn't a reflected
  // field, so no earlier value can come in through the file.
  e.onDone.Invoke();
  EXPECT_EQ(ComponentAt<Mover>(second, "/Racer/Body").pings, 4);
  EXPECT_FALSE(ObjectAt(second, "/Track/Gate#1").activeSelf());

  const GameObject& player = ObjectAt(second, "/Player");
  EXPECT_EQ(player.tag(), "Player");
  EXPECT_EQ(player.layer(), 3);
  EXPECT_EQ(player.transform().localPosition(), (Vector3{1, 2, 3}));
  // The angles are turned into a quaternion, which brings rounding, so the test measures the angle
  // between both rotations and allows a small difference.
  EXPECT_LT(Quaternion::Angle(player.transform().localRotation(), Quaternion::Euler(0, 90, 0)),
            1e-3f);
  EXPECT_EQ(player.transform().localScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(ComponentAt<Follower>(second, "/Player/Camera").lookAt.get(), &player.transform());
  EXPECT_FALSE(ObjectAt(second, "/Track/Gate#2").activeSelf());
  EXPECT_EQ(ObjectAt(second, "/Track").layer(), 4);

  // The instance: overrides applied, internal references into the copy, extras added.
  const Mover& racerMover = ComponentAt<Mover>(second, "/Racer/Body");
  // The template says 2 and the override 5. The target below is overridden too, from the
  // template's own root to an object of the included level.
  EXPECT_EQ(racerMover.speed, 5.0f);
  EXPECT_EQ(racerMover.target.get(), &ObjectAt(second, "/Track/Gate#2").transform());
  EXPECT_EQ(ComponentAt<Everything>(second, "/Racer").other.get(),
            &ObjectAt(second, "/Racer/Body"));
  EXPECT_EQ(ComponentAt<Follower>(second, "/Racer").car.get(), &player);
  EXPECT_FALSE(ObjectAt(second, "/Racer/Flag").activeSelf());
  EXPECT_EQ(ObjectAt(second, "/Racer").transform().localPosition(), (Vector3{0, 0, 10}));
}

// Tests includes within includes. race.json names track.json, which names props.json relative to
// its own directory, levels/. The innermost file's objects come first, giving Tree, Track, Player.
TEST_F(SceneLoaderTest, IncludedLevelsJoinTheSceneBeforeItsOwnObjects) {
  files.Write("levels/props.json", R"({"objects": [{"name": "Tree"}]})");
  files.Write("levels/track.json", R"({
    "include": ["props.json"],
    "objects": [{"name": "Track", "children": [{"name": "Gate"}, {"name": "Gate"}],
                 "components": [{"type": "Follower", "fields": {"car": "/Player"}}]}]})");
  const std::string scene = files.Write("scenes/race.json", R"({
    "include": ["../levels/track.json"],
    "objects": [{"name": "Player", "components": [
      {"type": "Follower", "fields": {"lookAt": "/Track/Gate#1", "car": "//Tree"}}]}]})");

  World world;
  LoadError error;
  ASSERT_TRUE(SceneLoader(world, registry).LoadFile(scene, error)) << error.ToString();
  std::vector<std::string> order;
  for (GameObject* root : world.RootObjects())
    order.push_back(root->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Tree", "Track", "Player"}));
  // References cross between the scene and its levels in both directions.
  const Follower& player = ComponentAt<Follower>(world, "/Player");
  EXPECT_EQ(player.lookAt.get(), &ObjectAt(world, "/Track/Gate#1").transform());
  EXPECT_EQ(player.car.get(), &ObjectAt(world, "/Tree"));
  // Track comes before Player in the World, so this reference points forward, to an object from
  // the file that included the level. It can't be bound while Track's own file is all that has
  // been read.
  EXPECT_EQ(ComponentAt<Follower>(world, "/Track").car.get(), &ObjectAt(world, "/Player"));
}

TEST_F(SceneLoaderTest, SceneObjectsWakeTogetherOnceTheLoadEnds) {
  const std::string scene = files.Write("scene.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Waker"}]},
    {"name": "B", "active": false, "components": [{"type": "Waker"}]}]})");
  World world;
  // The counter is static and may hold the calls of an earlier test in the same process.
  Waker::awakes = 0;
  LoadError error;
  ASSERT_TRUE(SceneLoader(world, registry).LoadFile(scene, error)) << error.ToString();
  EXPECT_EQ(Waker::awakes, 1);  // the inactive object wakes when it is activated
  EXPECT_TRUE(ObjectAt(world, "/A").activeInHierarchy());
  // Activating B brings the one Awake it still owed, taking the count from 1 to 2; A isn't woken
  // again.
  ObjectAt(world, "/B").SetActive(true);
  EXPECT_EQ(Waker::awakes, 2);
}

TEST_F(SceneLoaderTest, BuildListSceneLoadsItsFileOrLogsOneErrorLine) {
  const std::string good = files.Write("good.json", R"({"objects": [{"name": "Start"}]})");
  const std::string bad =
      files.Write("bad.json", R"({"objects": [{"name": "Start", "layer": 99}]})");
  World world;
  // LoadSceneNow takes the position in the build list, which follows the order of these calls:
  // Good is 0, Bad is 1.
  AddSceneFile(world, registry, "Good", good);
  AddSceneFile(world, registry, "Bad", bad);

  world.LoadSceneNow(0);
  EXPECT_NE(world.Find("Start"), nullptr);

  // The capture starts after the good load, so the single record counted below belongs to the
  // failed one.
  LogCapture capture;
  world.LoadSceneNow(1);
  // A failed load still switches scenes: Bad becomes the active one, and the Start object of the
  // Good scene is gone as well.
  EXPECT_EQ(world.scenes().GetActiveScene().name, "Bad");
  EXPECT_TRUE(world.objects().empty());
  ASSERT_EQ(capture.Records().size(), 1u);
  EXPECT_EQ(capture.Records()[0].level, LogLevel::Error);
  EXPECT_EQ(capture.Records()[0].text,
            "Scene 'Bad' couldn't be loaded: " + bad +
                ": /objects/0/layer: expected an integer from 0 to 31, got 99");
  // The commands that open the scene read why it failed; the next load that builds forgets it.
  EXPECT_EQ(world.scenes().loadError(),
            bad + ": /objects/0/layer: expected an integer from 0 to 31, got 99");
  world.LoadSceneNow(0);
  EXPECT_EQ(world.scenes().loadError(), "");
}

// The loader keeps what it parsed for the next load of the same file; a file changed on disk since,
// however quickly and however it changed, must be read again. Every change below keeps the size,
// so only the bytes tell the versions apart.
TEST_F(SceneLoaderTest, AFileChangedOnDiskIsReadAgain) {
  namespace fs = std::filesystem;
  const auto scene = [](char name) {
    return std::string(R"({"objects": [{"name": ")") + name + R"("}]})";
  };
  // Loads the file with a new World and a new SceneLoader on each call, so a stale result can only
  // come from something that outlives both. An empty World gives "(nothing)", which reads better
  // in a failure than a crash would.
  const auto loadedName = [&](const std::string& file) {
    World world;
    LoadError error;
    EXPECT_TRUE(SceneLoader(world, registry).LoadFile(file, error)) << error.ToString();
    const GameObject* only = world.objects().empty() ? nullptr : world.objects().front().get();
    return only ? only->name() : std::string("(nothing)");
  };
  const std::string file = files.Write("scene.json", scene('A'));
  EXPECT_EQ(loadedName(file), "A");
  // The unchanged file is loaded a second time so that a kept parse, if used, is shown to give the
  // same scene.
  EXPECT_EQ(loadedName(file), "A");

  struct Change {
    const char* how;
    char name;
    std::function<void()> write;
  };
  const Change changes[] = {
      {"rewritten in place", 'B', [&] { files.Write("scene.json", scene('B')); }},
      {"rewritten with its old modification time put back", 'C',
       [&] {
         // The time has to be read before the write, which would replace it. With size and time
         // both equal to the previous version, neither can reveal the change.
         const fs::file_time_type before = fs::last_write_time(file);
         files.Write("scene.json", scene('C'));
         fs::last_write_time(file, before);
       }},
      {"replaced by another file moved over it", 'D',
       [&] {
         // After the rename the path leads to a different file, written under another name,
         // instead of new bytes in the old one.
         const std::string other = files.Write("other.json", scene('D'));
         fs::rename(other, file);
       }},
  };
  // The changes build on each other, A to B to C to D, so each load follows one that has just read
  // the previous version. A stale result would show the earlier letter.
  for (const Change& change : changes) {
    change.write();
    EXPECT_EQ(loadedName(file), std::string(1, change.name)) << change.how;
  }
}
}  // namespace
}  // namespace engine::serial_test
