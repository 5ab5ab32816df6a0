/*
 * Checks reading and writing the fields of components and game objects through text paths such as
 * "route[1].point.y". The fixture fills a small scene with known values; tables of paths drive the
 * reads, and most writes are checked on the C++ objects themselves. A reference is read and
 * written as an object path such as "/Track/Car:Mover", while a field path that continues past a
 * reference carries on inside its target. Refused calls are checked by their exact message and,
 * for writes, by reading the field before and after.
 */
#include <gtest/gtest.h>

#include "engine/serial/FieldAccess.h"
#include "engine/serial/ObjectPath.h"
#include "tests/engine/serial/SerialTestComponents.h"

namespace engine::serial_test {
namespace {

using List = Value::List;

// Numbers compared with a tolerance, everything else exactly.
::testing::AssertionResult Near(const Value& actual, const Value& expected) {
  const bool same = [&] {
    if (actual.isNumber() && expected.isNumber())
      return std::abs(actual.asNumber() - expected.asNumber()) < 1e-4;
    if (actual.isList() && expected.isList()) {
      // Sizes are compared first, so the loop cannot run past the end of the expected list.
      if (actual.asList().size() != expected.asList().size()) return false;
      for (std::size_t i = 0; i < actual.asList().size(); ++i) {
        if (!Near(actual.asList()[i], expected.asList()[i])) return false;
      }
      return true;
    }
    return actual == expected;
  }();
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "values differ";
}

// A camera that follows a car on a track turned a quarter to the right.
class FieldAccessTest : public ::testing::Test {
 protected:
  FieldAccessTest() {
    track.transform().SetLocalPosition({10, 0, 0});
    track.transform().SetLocalEulerAngles({0, 90, 0});
    // Turned by the track's yaw, (0, 0, 1) becomes (1, 0, 0); with the track's position added, the
    // car stands at (11, 0, 0) in the world.
    car.transform().SetLocalPosition({0, 0, 1});
    mover.speed = 4;
    follower.lookAt = &car.transform();
    follower.car = &car;
    everything.flag = true;
    everything.speed = 0.1f;
    everything.label = "fast";
    everything.offset = {1, 2, 3};
    everything.tint = {1, 1, 1, 0.5f};
    everything.drive = Drive::Remote;
    everything.mover = &mover;
    everything.numbers = {1, 2.5f};
    everything.pair = {3, 4};
    everything.grid = {{1}, {2, 3}};
    // The first waypoint has an empty marker and the second refers to the track, which covers a
    // null and a set reference inside records.
    everything.route = {Waypoint{{0, 0, 0}, 1, {}}, Waypoint{{5, 6, 7}, 2, &track.transform()}};
    everything.home = Waypoint{{1, 2, 3}, 4, {}};
    everything.onDone.calls.push_back(MethodCall{&car, "Mover", "Ping"});
  }

  // A failed read is reported with its path and error but does not end the test, so the remaining
  // rows of a table still run.
  Value Read(Component& c, std::string_view path) {
    Value out;
    std::string error;
    EXPECT_TRUE(ReadField(c, path, out, error)) << path << ": " << error;
    return out;
  }
  // Writing takes the world, which reading does not: a reference is given as a path that names an
  // object in that world.
  void Write(Component& c, std::string_view path, const Value& value) {
    std::string error;
    EXPECT_TRUE(WriteField(world, c, path, value, error)) << path << ": " << error;
  }

  World world;
  // The order of these members matters: the car is created under the track, and each component is
  // added to an object declared above it.
  GameObject& track = world.CreateObject("Track");
  GameObject& car = world.CreateObject("Car", &track.transform());
  GameObject& camera = world.CreateObject("Camera");
  Mover& mover = car.AddComponent<Mover>();
  Follower& follower = camera.AddComponent<Follower>();
  Everything& everything = camera.AddComponent<Everything>();
};

// A path that ends on a reference yields the target's path, with ":Type" added for a component and
// nothing added for a game object. A path that goes on past the reference reads from the target.
// After a game object the next name may be a component type, as in "car.Mover.speed".
TEST_F(FieldAccessTest, ReadsFieldsListsRecordsAndThroughReferences) {
  struct Case {
    Component* component;
    const char* path;
    Value expected;
  };
  // Indices count from zero: grid is {{1}, {2, 3}}, so "grid[1][0]" is 2. A record reads as a list
  // of its field values in order, so home gives its point, its wait of 4 and an empty Value for
  // the unset marker.
  const Case cases[] = {
      {&everything, "speed", Value(0.1)},  // the float's shortest decimal, not 0.100000001
      {&everything, "flag", Value(true)},
      {&everything, "label", Value("fast")},
      {&everything, "drive", Value("Remote")},
      {&everything, "offset", Value(List{1.0, 2.0, 3.0})},
      {&everything, "offset.z", Value(3.0)},
      {&everything, "tint.a", Value(0.5)},
      {&everything, "numbers", Value(List{1.0, 2.5})},
      {&everything, "numbers[1]", Value(2.5)},
      {&everything, "pair", Value(List{3.0, 4.0})},
      {&everything, "grid[1][0]", Value(2.0)},
      {&everything, "route[1].point.y", Value(6.0)},
      {&everything, "route[1].marker", Value("/Track:Transform")},
      {&everything, "home", Value(List{List{1.0, 2.0, 3.0}, 4.0, Value()})},
      {&everything, "other", Value()},
      {&everything, "mover", Value("/Track/Car:Mover")},
      {&everything, "mover.speed", Value(4.0)},
      {&everything, "onDone", Value(List{List{"/Track/Car", "Mover", "Ping"}})},
      {&everything, "enabled", Value(true)},
      {&everything, "gameObject.name", Value("Camera")},
      {&follower, "lookAt", Value("/Track/Car:Transform")},
      {&follower, "lookAt.localPosition", Value(List{0.0, 0.0, 1.0})},
      {&follower, "lookAt.position", Value(List{11.0, 0.0, 0.0})},
      {&follower, "lookAt.position.x", Value(11.0)},
      {&follower, "lookAt.gameObject.name", Value("Car")},
      {&follower, "car", Value("/Track/Car")},
      {&follower, "car.activeSelf", Value(true)},
      {&follower, "car.Mover.speed", Value(4.0)},
      {&follower, "car.transform.localPosition", Value(List{0.0, 0.0, 1.0})},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Near(Read(*c.component, c.path), c.expected)) << c.path;
}

TEST_F(FieldAccessTest, TransformExposesLocalAndWorldPlacement) {
  Transform& t = car.transform();
  // With no turn of its own, the car's world rotation is the track's yaw of 90. That makes
  // rotation.y the sine of 45 degrees, or sqrt(0.5), and points the car's forward axis at world
  // right.
  t.SetLocalEulerAngles({0, 0, 0});
  struct Case {
    const char* path;
    Value expected;
  };
  const Case cases[] = {
      {"position", Value(List{11.0, 0.0, 0.0})},
      {"localPosition", Value(List{0.0, 0.0, 1.0})},
      {"eulerAngles", Value(List{0.0, 90.0, 0.0})},
      {"localEulerAngles", Value(List{0.0, 0.0, 0.0})},
      {"localRotation", Value(List{0.0, 0.0, 0.0, 1.0})},
      {"rotation.y", Value(std::sqrt(0.5))},
      {"forward", Value(List{1.0, 0.0, 0.0})},
      {"right", Value(List{0.0, 0.0, -1.0})},
      {"up", Value(List{0.0, 1.0, 0.0})},
      {"localScale", Value(List{1.0, 1.0, 1.0})},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Near(Read(t, c.path), c.expected)) << c.path;

  Write(t, "position", Value(List{10.0, 0.0, 5.0}));
  // Less the track's position, (10, 0, 5) is (0, 0, 5), and undoing the yaw turns that into (-5,
  // 0, 0).
  EXPECT_TRUE(Near(Value(t.localPosition()), Value(List{-5.0, 0.0, 0.0})));
  // Writing one member keeps the other two, so x stays 10 and z stays 5.
  Write(t, "position.y", Value(7.0));
  EXPECT_TRUE(Near(Value(t.position()), Value(List{10.0, 7.0, 5.0})));
  // A world yaw of 180 less the track's 90 leaves a local yaw of 90.
  Write(t, "eulerAngles", Value(List{0.0, 180.0, 0.0}));
  EXPECT_TRUE(Near(Value(t.localEulerAngles()), Value(List{0.0, 90.0, 0.0})));
  // The four numbers are in x, y, z, w order, so a final 1 means no rotation.
  Write(t, "localRotation", Value(List{0.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(t.localRotation(), Quaternion::identity());
  Write(t, "localScale", Value(List{2.0, 2.0, 2.0}));
  EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
}

TEST_F(FieldAccessTest, WritesFieldsAndThroughReferences) {
  // The path starts at the camera's follower, but the write lands on the car it refers to.
  Write(follower, "lookAt.localPosition", Value(List{1.0, 2.0, 3.0}));
  EXPECT_EQ(car.transform().localPosition(), (Vector3{1, 2, 3}));
  Write(follower, "car.Mover.speed", Value(9.0));
  EXPECT_EQ(mover.speed, 9.0f);

  Write(everything, "drive", Value("Auto"));
  EXPECT_EQ(everything.drive, Drive::Auto);
  // An enum takes an entry's name or its number. The number is the entry's value and not its
  // position: 5 selects the last of three entries, and 3 is refused in the table of bad values
  // below.
  Write(everything, "drive", Value(5));
  EXPECT_EQ(everything.drive, Drive::Remote);
  Write(everything, "numbers[0]", Value(7));
  Write(everything, "route[1].point.y", Value(-2));
  EXPECT_EQ(everything.numbers, (std::vector<float>{7, 2.5f}));
  EXPECT_EQ(everything.route[1].point, (Vector3{5, -2, 7}));
  // Writing a whole vector replaces its contents and may change its length, here from 2 to 3. An
  // index as above changes one element and leaves the rest.
  Write(everything, "numbers", Value(List{1.0, 2.0, 3.0}));
  EXPECT_EQ(everything.numbers, (std::vector<float>{1, 2, 3}));
  // A record takes its values in field order. The marker refers to a Transform, yet the plain
  // object path "/Track" is enough to find it.
  Write(everything, "home", Value(List{List{0.0, 1.0, 0.0}, 9.0, "/Track"}));
  EXPECT_EQ(everything.home.point, Vector3::up);
  EXPECT_EQ(everything.home.wait, 9.0f);
  EXPECT_EQ(everything.home.marker.get(), &track.transform());
  // Three numbers are enough for a colour, and the result must equal Color::red although tint
  // began with an alpha of 0.5.
  Write(everything, "tint", Value(List{1.0, 0.0, 0.0}));
  EXPECT_EQ(everything.tint, Color::red);
  // A rotation given as three numbers is taken as Euler angles in degrees; with four, as for
  // localRotation above, it is the quaternion itself.
  Write(everything, "turn", Value(List{0.0, 90.0, 0.0}));
  EXPECT_EQ(everything.turn, Quaternion::Euler(0, 90, 0));
  // The car sits under the track, so "//Car" finds an object by name below the top level, where
  // the path on the next line spells out every step.
  Write(everything, "other", Value("//Car"));
  Write(everything, "anchor", Value("/Track/Car"));
  EXPECT_EQ(everything.other.get(), &car);
  EXPECT_EQ(everything.anchor.get(), &car.transform());
  // An empty Value clears a reference.
  Write(everything, "mover", Value());
  EXPECT_FALSE(everything.mover);
  // The path names only the object; the Mover on it is picked by the field's type.
  Write(everything, "mover", Value("/Track/Car"));
  EXPECT_EQ(everything.mover.get(), &mover);
  Write(everything, "onDone", Value(List{List{"/Track/Car", "", "Ping"}}));
  everything.onDone.Invoke();
  // One ping and not two shows that the write replaced the call set up by the fixture rather than
  // adding to it.
  EXPECT_EQ(mover.pings, 1);

  Write(everything, "enabled", Value(false));
  EXPECT_FALSE(everything.enabled());
  Write(follower, "car.activeSelf", Value(false));
  EXPECT_FALSE(car.activeSelf());
  EXPECT_FALSE(car.activeInHierarchy());
}

TEST_F(FieldAccessTest, ObjectFieldsAreFlagsNamesAndComponents) {
  std::string error;
  Value out;
  ASSERT_TRUE(WriteObjectField(car, "name", Value("Sled"), error)) << error;
  ASSERT_TRUE(WriteObjectField(car, "tag", Value("Player"), error)) << error;
  ASSERT_TRUE(WriteObjectField(car, "layer", Value(3), error)) << error;
  // Switching off the parent leaves the car's own flag alone, so below activeInHierarchy reads
  // false while activeSelf still reads true.
  ASSERT_TRUE(WriteObjectField(track, "activeSelf", Value(false), error)) << error;
  EXPECT_EQ(car.name(), "Sled");
  EXPECT_EQ(car.tag(), "Player");
  EXPECT_EQ(car.layer(), 3);
  ASSERT_TRUE(ReadObjectField(car, "activeInHierarchy", out, error)) << error;
  EXPECT_EQ(out, Value(false));
  ASSERT_TRUE(ReadObjectField(car, "activeSelf", out, error)) << error;
  EXPECT_EQ(out, Value(true));
  ASSERT_TRUE(ReadObjectField(car, "Mover", out, error)) << error;
  // The path carries the new name, so this check depends on the rename at the top of the test.
  EXPECT_EQ(out, Value("/Track/Sled:Mover"));
  ASSERT_TRUE(WriteObjectField(car, "Mover.speed", Value(2), error)) << error;
  EXPECT_EQ(mover.speed, 2.0f);
  ASSERT_TRUE(ReadObjectField(car, "transform.position.x", out, error)) << error;
  EXPECT_TRUE(Near(out, Value(11.0)));
}

TEST_F(FieldAccessTest, BadPathsAndValuesAreRefusedWithoutChangingAnything) {
  struct Case {
    Component* component;  // null: the car object
    const char* path;
    bool write;
    // Used only by the write rows; the read rows leave it empty.
    Value value;
    const char* error;
  };
  // Read rows fail on the path itself. Write rows use a path that can be read, and fail on the
  // value or because the field is read-only. Messages name the part of the path that failed, so
  // "offset.q" blames "q" on "offset". A reference fails in different ways: "/Camera" is an object
  // without a Mover, while "/Camera:Follower" names a component of another type.
  const Case cases[] = {
      {&everything, "sped", false, {}, "no field \"sped\" on Everything"},
      {&everything, "numbers[9]", false, {}, "index 9 is out of range for \"numbers\" (2 items)"},
      {&everything, "speed.x", false, {}, "\"speed\" has no member \"x\""},
      {&everything, "offset.q", false, {}, "\"offset\" has no member \"q\""},
      {&everything, "numbers.x", false, {}, "\"numbers\" has no member \"x\""},
      {&everything, "home.wiat", false, {}, "\"home\" has no field \"wiat\""},
      {&everything, "other.name", false, {}, "field \"other\" is null"},
      {&everything, "a..b", false, {}, "malformed field path \"a..b\""},
      {&everything, "numbers[x]", false, {}, "malformed field path \"numbers[x]\""},
      {&everything, "[0]", false, {}, "malformed field path \"[0]\""},
      {&follower, "car.Nope", false, {}, "no field or component \"Nope\" on /Track/Car"},
      {&follower, "lookAt.forward.w", false, {}, "\"forward\" has no member \"w\""},
      {&everything, "count", true, Value(2.5),
       "expected an integer from -2147483648 to 2147483647, got 2.5"},
      {&everything, "speed", true, Value("fast"), "expected a number, got \"fast\""},
      {&everything, "flag", true, Value(1), "expected true or false, got 1"},
      {&everything, "drive", true, Value("Fast"),
       "expected one of Manual, Auto, Remote, got \"Fast\""},
      {&everything, "drive", true, Value(3), "expected one of Manual, Auto, Remote, got 3"},
      {&everything, "offset", true, Value(List{1.0, 2.0}),
       "expected a list of 3 numbers, got [1,2]"},
      {&everything, "offset.x", true, Value("left"), "expected a number, got \"left\""},
      {&everything, "pair", true, Value(List{1.0, 2.0, 3.0}), "expected a list of 2 items, got 3"},
      {&everything, "other", true, Value("/Missing"), "no object at \"/Missing\""},
      {&everything, "mover", true, Value("/Camera"), "\"/Camera\" has no Mover"},
      {&everything, "mover", true, Value("/Camera:Follower"),
       "\"/Camera:Follower\" is not a Mover"},
      {&everything, "other", true, Value("/Track:Transform"),
       "expected the path of a game object, got the component path \"/Track:Transform\""},
      {&everything, "home", true, Value(List{List{0.0, 0.0, 0.0}, 9.0}),
       "the record has more fields than the 2 values given"},
      {&follower, "lookAt.forward", true, Value(List{0.0, 0.0, 1.0}), "\"forward\" is read-only"},
      {nullptr, "layer", true, Value(40), "expected an integer from 0 to 31, got 40"},
      {nullptr, "activeInHierarchy", true, Value(false), "\"activeInHierarchy\" is read-only"},
      {nullptr, "Mover.sped", false, {}, "no field \"sped\" on Mover"},
  };
  for (const Case& c : cases) {
    Value before;
    std::string ignored;
    // Read before the attempt, to have something to compare with. A path that cannot be read
    // leaves this false and skips the comparison, and its message goes to `ignored` so it cannot
    // mix with the one under test.
    const bool readable = c.component ? ReadField(*c.component, c.path, before, ignored)
                                      : ReadObjectField(car, c.path, before, ignored);
    std::string error;
    Value out;
    bool ok = false;
    // A null component means the path is resolved on the car object, through the object variants
    // of the same calls.
    if (c.component) {
      ok = c.write ? WriteField(world, *c.component, c.path, c.value, error)
                   : ReadField(*c.component, c.path, out, error);
    } else {
      ok = c.write ? WriteObjectField(car, c.path, c.value, error)
                   : ReadObjectField(car, c.path, out, error);
    }
    EXPECT_FALSE(ok) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    // Catches writes that were refused halfway. For home, the point and the wait are both valid,
    // and storing them before noticing that no marker was given would show up here as a
    // difference.
    if (c.write && readable) {
      Value after;
      if (c.component) {
        ReadField(*c.component, c.path, after, ignored);
      } else {
        ReadObjectField(car, c.path, after, ignored);
      }
      EXPECT_EQ(after, before) << c.path << " changed";
    }
  }
}

}  // namespace
}  // namespace engine::serial_test
