/*
 * Looks objects and components up by path in one small world and checks that paths made from them
 * lead back. "/" starts at a top-level object, "//" searches by name, "#n" picks among siblings of
 * one name counting from 0, and ":" names a component type. The same notation is then tried below
 * a single object and within a chosen set of roots, where failures also carry a message.
 */
#include <gtest/gtest.h>

#include "engine/serial/ObjectPath.h"
#include "tests/engine/serial/SerialTestComponents.h"

namespace engine::serial_test {
namespace {

// Two cars of the same name, the first inactive; repeated wheel names; a name that looks indexed.
class ObjectPathTest : public ::testing::Test {
 protected:
  ObjectPathTest() {
    a.AddComponent<Mover>();
    b.AddComponent<Mover>();
    b.AddComponent<Follower>();
    parkedCar.SetActive(false);
  }
  // The references are bound in declaration order, so world must come first and a parent before
  // its children. The order of creation also decides which Wheel or Car is #0.
  World world;
  GameObject& a = world.CreateObject("A");
  GameObject& b = world.CreateObject("B", &a.transform());
  GameObject& wheel0 = world.CreateObject("Wheel", &a.transform());
  GameObject& wheel1 = world.CreateObject("Wheel", &a.transform());
  GameObject& parkedCar = world.CreateObject("Car");
  GameObject& parkedBody = world.CreateObject("Body", &parkedCar.transform());
  GameObject& car = world.CreateObject("Car");
  GameObject& body = world.CreateObject("Body", &car.transform());
  GameObject& nose = world.CreateObject("Nose", &body.transform());
  GameObject& gate = world.CreateObject("Gate#2");
};

TEST_F(ObjectPathTest, FindsObjectsByAbsoluteAndNamePaths) {
  struct Case {
    const char* path;
    GameObject* expected;
  };
  // Only the last "#n" is an index: "/Gate#2#0" asks for number 0 among the objects named
  // "Gate#2". "//Body" passes over parkedBody because its parent is inactive.
  const Case cases[] = {
      {"/A", &a},
      {"/A/B", &b},
      {"/A/Wheel", &wheel0},
      {"/A/Wheel#0", &wheel0},
      {"/A/Wheel#1", &wheel1},
      {"/A/Wheel#2", nullptr},
      {"/Car", &parkedCar},  // an absolute path does not care about activity
      {"/Car#1/Body/Nose", &nose},
      {"//Car", &car},  // the first *active* one
      {"//Body", &body},
      {"//Car/Body/Nose", &nose},
      {"//Nose", &nose},
      {"//Wheel", &wheel0},
      {"/Gate#2#0", &gate},
      {"/Gate#2", nullptr},  // the third "Gate", not the object named "Gate#2"
      {"//Nobody", nullptr},
      {"/A/Nobody", nullptr},
      {"A/B", nullptr},
      {"/", nullptr},
      {"//", nullptr},
      {"/A//B", nullptr},
      {"/A/", nullptr},
      {"//Car/", nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindObjectByPath(world, c.path), c.expected) << c.path;
}

TEST_F(ObjectPathTest, NamePathFallsBackToTheFirstInactiveObject) {
  car.SetActive(false);
  EXPECT_EQ(FindObjectByPath(world, "//Car"), &parkedCar);
  EXPECT_EQ(FindObjectByPath(world, "//Body"), &parkedBody);
  // An active object inside an inactive parent is inactive.
  car.SetActive(true);
  parkedCar.SetActive(true);
  // The own flag of body is still on here while that of parkedBody is off, so a search that read
  // only this flag would return body.
  parkedBody.SetActive(false);
  car.SetActive(false);
  EXPECT_EQ(FindObjectByPath(world, "//Body"), &parkedBody);
}

// An index appears where siblings share a name (Wheel#0) or the name itself looks indexed
// (Gate#2#0). Body needs none, as the other Body has a different parent.
TEST_F(ObjectPathTest, PathOfIsUniqueAndLeadsBack) {
  EXPECT_EQ(PathOf(b), "/A/B");
  EXPECT_EQ(PathOf(wheel0), "/A/Wheel#0");
  EXPECT_EQ(PathOf(wheel1), "/A/Wheel#1");
  EXPECT_EQ(PathOf(nose), "/Car#1/Body/Nose");
  EXPECT_EQ(PathOf(gate), "/Gate#2#0");
  EXPECT_EQ(PathOf(*b.GetComponent<Follower>()), "/A/B:Follower");
  for (const auto& object : world.objects())
    EXPECT_EQ(FindObjectByPath(world, PathOf(*object)), object.get()) << PathOf(*object);
}

TEST_F(ObjectPathTest, FindsComponentsByTypeAfterTheColon) {
  EXPECT_EQ(FindComponentByPath(world, "/A/B:Follower"), b.GetComponent<Follower>());
  EXPECT_EQ(FindComponentByPath(world, "/A/B:Mover"), b.GetComponent<Mover>());
  EXPECT_EQ(FindComponentByPath(world, "/A:Transform"), &a.transform());
  EXPECT_EQ(FindComponentByPath(world, "/A:Follower"), nullptr);
  EXPECT_EQ(FindComponentByPath(world, "/A/B"), nullptr);
  EXPECT_EQ(FindComponentByPath(world, "//Body:Transform"), &body.transform());
}

TEST_F(ObjectPathTest, RelativePathsStartBelowAnObject) {
  EXPECT_EQ(FindBelow(a, ""), &a);
  EXPECT_EQ(FindBelow(a, "Wheel#1"), &wheel1);
  EXPECT_EQ(FindBelow(car, "Body/Nose"), &nose);
  // Nose is a grandchild, and a relative path goes down one level per name without searching
  // deeper.
  EXPECT_EQ(FindBelow(car, "Nose"), nullptr);
  EXPECT_EQ(FindBelow(car, "Body//Nose"), nullptr);
}

TEST_F(ObjectPathTest, ScopeErrorsSayWhatIsWrong) {
  const ObjectPathScope scope({&a, &car});
  std::string error;
  EXPECT_EQ(scope.Find("/Car", error), &car);  // only the scope's own top-level objects count
  // The object exists in the world, but this scope has neither it as a root nor a world to fall
  // back on.
  EXPECT_EQ(scope.Find("/Gate#2#0", error), nullptr);
  EXPECT_EQ(error, "no object at \"/Gate#2#0\"");
  EXPECT_EQ(scope.Find("A/B", error), nullptr);
  EXPECT_EQ(error, "\"A/B\" is not an object path (paths start with \"/\" or \"//\")");
  EXPECT_EQ(scope.Find("/A//B", error), nullptr);
  EXPECT_EQ(error, "malformed object path \"/A//B\"");
  // With the world as fallback, a name missing from the scope is looked for elsewhere.
  EXPECT_EQ(scope.Find("//Gate#2", error), nullptr);
  EXPECT_EQ(ObjectPathScope({&a}, &world).Find("//Gate#2", error), &gate);
  EXPECT_EQ(ObjectPathScope({&a}, &world).Find("//B", error), &b);
}

}  // namespace
}  // namespace engine::serial_test
