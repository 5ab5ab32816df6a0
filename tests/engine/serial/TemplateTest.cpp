/*
 * Checks how template files are loaded once, kept dormant on a shelf object inside the World and
 * copied into scenes as instances. The fixture writes one scene and two templates, one referring
 * to the other; the tests load them and follow the references by address to see whether they lead
 * into the template, into the copy or to an object outside both. Waker's static counter shows that
 * copies wake and templates don't. The shelf is inactive and persistent, which keeps templates
 * asleep and carries them from one scene load to the next.
 */
#include <gtest/gtest.h>

#include "engine/serial/ObjectPath.h"
#include "engine/serial/SceneLoader.h"
#include "engine/serial/SceneWriter.h"
#include "engine/serial/TemplateShelf.h"
#include "tests/engine/serial/SerialTestComponents.h"

namespace engine::serial_test {
namespace {

// A sled whose parts point at each other, and at another template (a flag) outside its tree.
constexpr const char* kSled = R"({"object": {
  "name": "Sled",
  "components": [
    {"type": "Everything", "fields": {"other": "/Sled/Body", "mover": "/Sled/Body",
                                      "prefab": {"template": "Flag.json"}}},
    {"type": "Waker"}],
  "children": [{"name": "Body", "components": [
    {"type": "Mover", "fields": {"speed": 2, "target": "/Sled"}}]}]}})";

constexpr const char* kFlag = R"({"object": {"name": "Flag"}})";

constexpr const char* kScene = R"({"objects": [
  {"name": "Goal", "components": [{"type": "Follower", "fields": {
    "lookAt": {"template": "prefabs/Flag.json"}, "car": {"template": "prefabs/Sled.json"}}}]},
  {"name": "Car1", "template": "prefabs/Sled.json", "tag": "Player", "layer": 2,
   "transform": {"position": [5, 0, 0]},
   "overrides": [
     {"path": "Body", "type": "Mover", "fields": {"speed": 9, "target": "/Goal"}},
     {"path": "", "type": "Everything", "enabled": false, "fields": {"label": "first"}},
     {"path": "Body", "active": false}],
   "components": [{"type": "Follower", "fields": {"lookAt": "/Car1/Body"}}],
   "children": [{"name": "Pennant"}]},
  {"name": "Car2", "template": "prefabs/../prefabs/Sled.json"}]})";

class TemplateTest : public ::testing::Test {
 protected:
  TemplateTest() {
    RegisterTestComponents(registry);
    files.Write("prefabs/Sled.json", kSled);
    files.Write("prefabs/Flag.json", kFlag);
    scene = files.Write("scene.json", kScene);
    // Reset here because the counter outlives the fixture and the tests compare it with exact
    // numbers.
    Waker::awakes = 0;
  }
  // Gives the form of a path under which the shelf files a template and the writer names it. Links
  // and ".." are resolved, so the path the test itself uses may differ from it, for example where
  // the temporary directory is reached through a link.
  std::string CanonicalPath(const std::string& relative) const {
    return std::filesystem::weakly_canonical(files.Name(relative)).string();
  }
  GameObject& At(std::string_view path) {
    GameObject* found = FindObjectByPath(world, path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }
  ComponentRegistry registry;
  FileTree files;
  std::string scene;
  World world;
};

TEST_F(TemplateTest, InstancesAreCopiesWithOverridesAndTheTemplateStaysDormant) {
  LoadError error;
  ASSERT_TRUE(SceneLoader(world, registry).LoadFile(scene, error)) << error.ToString();

  // One shelf, inactive and kept across scene loads, holding each template once.
  TemplateShelf* shelf = TemplateShelf::Of(world);
  ASSERT_NE(shelf, nullptr);
  GameObject& shelfObject = shelf->gameObject();
  EXPECT_EQ(shelfObject.name(), "__templates");
  EXPECT_FALSE(shelfObject.activeSelf());
  EXPECT_TRUE(shelfObject.persistent());
  ASSERT_EQ(shelfObject.transform().childCount(), 2);  // Sled (named two ways) and Flag
  GameObject& sled = shelfObject.transform().GetChild(0)->gameObject();
  GameObject& flag = shelfObject.transform().GetChild(1)->gameObject();
  ASSERT_EQ(sled.name(), "Sled");
  ASSERT_EQ(flag.name(), "Flag");
  // The template's root is active in itself and sleeps only because its parent, the shelf, is
  // inactive. A copy placed outside the shelf is therefore active at once, with no flag to change.
  EXPECT_TRUE(sled.activeSelf());
  EXPECT_FALSE(sled.activeInHierarchy());
  EXPECT_EQ(Waker::awakes, 2);  // the two instances; the template never woke
  const Follower& goal = *At("/Goal").GetComponent<Follower>();
  EXPECT_EQ(goal.car.get(), &sled);
  EXPECT_EQ(goal.lookAt.get(), &flag.transform());  // a component field takes the root's transform

  // The template itself is untouched by the overrides.
  GameObject& sledBody = *FindBelow(sled, "Body");
  // Read after Car1's override set 9 on its own copy; a 2 here shows that the override didn't
  // write through to the template.
  EXPECT_EQ(sledBody.GetComponent<Mover>()->speed, 2.0f);
  EXPECT_EQ(sledBody.GetComponent<Mover>()->target.get(), &sled.transform());
  EXPECT_TRUE(sledBody.activeSelf());
  EXPECT_TRUE(sled.GetComponent<Everything>()->enabled());
  EXPECT_EQ(sled.GetComponent<Everything>()->other.get(), &sledBody);

  // First instance: placed and renamed, overrides applied, extras added.
  GameObject& car1 = At("/Car1");
  // A full path finds Body although an override made it inactive; the search by name further down
  // passes over it.
  GameObject& body1 = At("/Car1/Body");
  EXPECT_EQ(car1.tag(), "Player");
  EXPECT_EQ(car1.layer(), 2);
  EXPECT_EQ(car1.transform().localPosition(), (Vector3{5, 0, 0}));
  EXPECT_TRUE(car1.activeInHierarchy());
  const Everything& e1 = *car1.GetComponent<Everything>();
  EXPECT_EQ(e1.other.get(), &body1);  // internal: into the copy
  EXPECT_EQ(e1.mover.get(), body1.GetComponent<Mover>());
  EXPECT_EQ(e1.prefab.get(), &flag);  // external: kept
  EXPECT_FALSE(e1.enabled());
  EXPECT_EQ(e1.label, "first");
  EXPECT_EQ(body1.GetComponent<Mover>()->speed, 9.0f);
  EXPECT_EQ(body1.GetComponent<Mover>()->target.get(), &At("/Goal").transform());
  EXPECT_FALSE(body1.activeSelf());
  EXPECT_EQ(car1.GetComponent<Follower>()->lookAt.get(), &body1.transform());
  // The template's own Body comes first and the scene's extra Pennant after it.
  ASSERT_EQ(car1.transform().childCount(), 2);
  EXPECT_EQ(car1.transform().GetChild(1)->gameObject().name(), "Pennant");

  // Second instance: the template as it is.
  GameObject& car2 = At("/Car2");
  GameObject& body2 = At("/Car2/Body");
  // Car2 is copied after Car1 was changed, so the values of the template show that nothing leaked
  // from one instance to the next.
  EXPECT_EQ(body2.GetComponent<Mover>()->speed, 2.0f);
  EXPECT_EQ(body2.GetComponent<Mover>()->target.get(), &car2.transform());
  EXPECT_EQ(car2.GetComponent<Everything>()->other.get(), &body2);
  EXPECT_TRUE(car2.GetComponent<Everything>()->enabled());

  // Templates are never found by name, and never written as scene objects.
  EXPECT_EQ(FindObjectByPath(world, "//Sled"), nullptr);
  EXPECT_EQ(FindObjectByPath(world, "//Body"), &body2);  // body1 is inactive
  const std::string written = WriteScene(world);
  EXPECT_EQ(written.find("__templates"), std::string::npos);
  // The sled's file says just "Flag.json", which would mean another place when read from the
  // scene's directory. The writer puts the full canonical path instead.
  EXPECT_NE(written.find(R"("prefab": {"template": ")" + CanonicalPath("prefabs/Flag.json")),
            std::string::npos)
      << written;
}

TEST_F(TemplateTest, LoadTemplateIsCachedAndInstantiatesActiveCopies) {
  SceneLoader loader(world, registry);
  LoadError error;
  GameObject* root = loader.LoadTemplate(files.Name("prefabs/Sled.json"), error);
  ASSERT_NE(root, nullptr) << error.ToString();
  // The second spelling must return the same object, not merely an equal one.
  EXPECT_EQ(loader.LoadTemplate(files.Name("prefabs/../prefabs/Sled.json"), error), root);
  EXPECT_EQ(Waker::awakes, 0);

  // The copy has no scene file behind it. It is active and awake as soon as the call returns, and
  // the references inside it lead to its own Body and root, not to the template's.
  GameObject& copy = world.Instantiate(*root);
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(Waker::awakes, 1);
  EXPECT_EQ(copy.GetComponent<Everything>()->other.get(), FindBelow(copy, "Body"));
  EXPECT_EQ(FindBelow(copy, "Body")->GetComponent<Mover>()->target.get(), &copy.transform());
}

TEST_F(TemplateTest, NamePathsInsideATemplatePreferItsActiveObjects) {
  // The shelf above every template is inactive; activity counts from the template's root.
  const std::string file = files.Write("prefabs/Rack.json", R"({"object": {"name": "Rack",
    "components": [{"type": "Follower", "fields": {"car": "//Ski"}}],
    "children": [{"name": "Ski", "active": false}, {"name": "Ski"}]}})");
  LoadError error;
  GameObject* rack = SceneLoader(world, registry).LoadTemplate(file, error);
  ASSERT_NE(rack, nullptr) << error.ToString();
  // Of the two objects named Ski the first is inactive, so the search by name has to pass over it
  // and take Ski#1. Counted from the World, both would be inactive because of the shelf and
  // nothing would favour the second.
  EXPECT_EQ(rack->GetComponent<Follower>()->car.get(), FindBelow(*rack, "Ski#1"));
  GameObject& copy = world.Instantiate(*rack);
  // Instantiating carries the choice over: the reference now leads to the copy's own Ski#1.
  EXPECT_EQ(copy.GetComponent<Follower>()->car.get(), FindBelow(copy, "Ski#1"));
}

TEST_F(TemplateTest, ShelfSurvivesSceneLoadsAndTemplatesLoadOnce) {
  AddSceneFile(world, registry, "Race", scene);
  world.LoadSceneNow(0);
  TemplateShelf* shelf = TemplateShelf::Of(world);
  ASSERT_NE(shelf, nullptr);
  GameObject* sled = shelf->Find(CanonicalPath("prefabs/Sled.json"));
  ASSERT_NE(sled, nullptr);

  // Loads the same scene again. The pointers from the first load remain valid because the shelf is
  // persistent, and comparing them shows that neither the shelf nor the sled was built anew.
  world.LoadSceneNow(0);
  EXPECT_EQ(TemplateShelf::Of(world), shelf);
  EXPECT_EQ(shelf->Find(CanonicalPath("prefabs/Sled.json")), sled);
  EXPECT_EQ(shelf->transform().childCount(), 2);
  // The objects of the first load were replaced. Had they stayed there would be seven roots: the
  // shelf and two sets of three.
  EXPECT_EQ(world.RootObjects().size(), 4u);  // the shelf, Goal, Car1, Car2
}

}  // namespace
}  // namespace engine::serial_test
