/*
 * Checks how outside code can see a component's fields, call its methods by name and copy it along
 * with its object tree. Racer declares fields of several kinds and a table of methods, and Lister
 * flattens a visit of those fields into strings that a test can compare. The other tests reach
 * Racer through typed reference slots, calls by name, event bindings, delayed calls and
 * instantiation. Each test builds its own World, so nothing carries over from one to the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

enum class Mood { Calm = 0, Angry = 3 };
// Values differ from table positions: Angry sits at position 1 but is stored as 3.
inline constexpr EnumEntry kMoods[] = {{"Calm", 0}, {"Angry", 3}};
// The unnamed parameter only selects this overload by enum type. The span stays valid because the
// table has static storage.
std::span<const EnumEntry> EnumEntries(Mood) { return kMoods; }

struct Lane {
  float offset = 0;
  int weight = 1;
  void Reflect(FieldVisitor& v) {
    v.Field("offset", offset);
    v.Field("weight", weight);
  }
};

class Racer : public Component {
  TOBOGGAN_COMPONENT(Racer)

 public:
  float speed = 1;
  Mood mood = Mood::Calm;
  Ref<GameObject> rival;
  Ref<Transform> lookAt;
  // Starts with two elements, so a visit lists lanes.0 and lanes.1 without any setup.
  std::vector<Lane> lanes{Lane{}, Lane{}};
  std::array<int, 2> pair{};
  EventBinding onFinish;
  int boosts = 0;

  // The order of these calls is the order in which a visitor meets the fields, and the visitor
  // test compares against exactly that order. boosts is not passed on, so visitors do not see it.
  void Reflect(FieldVisitor& v) override {
    v.Field("speed", speed);
    v.Field("mood", mood);
    v.Field("rival", rival);
    v.Field("lookAt", lookAt);
    v.Field("lanes", lanes);
    v.Field("pair", pair);
    v.Field("onFinish", onFinish);
  }
  const MethodTable* Methods() const override {
    // Built once, on the first call, and shared by all racers, so the returned pointer stays valid
    // after the method returns.
    static const MethodTable table = MethodTable()
                                         .Add("Boost", &Racer::Boost)
                                         .Add("Scaled", &Racer::Scaled)
                                         .Add("SetMood", &Racer::SetMood)
                                         .Add("MoodName", &Racer::MoodName);
    return &table;
  }
  void Boost() { ++boosts; }
  float Scaled(float factor, int times) const { return speed * factor * static_cast<float>(times); }
  void SetMood(Mood m) { mood = m; }
  // Returns the enum itself; called by name it comes back as the entry's text, such as "Angry".
  Mood MoodName() const { return mood; }
};

// Records every field it is shown, with nesting, as "path:kind".
class Lister : public FieldVisitor {
 public:
  std::vector<std::string> seen;
  std::string prefix;
  void Note(std::string_view name, const char* kind) {
    seen.push_back(prefix + std::string(name) + ":" + kind);
  }
  void Visit(std::string_view n, bool&) override { Note(n, "bool"); }
  void Visit(std::string_view n, int&) override { Note(n, "int"); }
  void Visit(std::string_view n, float&) override { Note(n, "float"); }
  void Visit(std::string_view n, double&) override { Note(n, "double"); }
  void Visit(std::string_view n, std::string&) override { Note(n, "string"); }
  void Visit(std::string_view n, Vector2&) override { Note(n, "vector2"); }
  void Visit(std::string_view n, Vector3&) override { Note(n, "vector3"); }
  void Visit(std::string_view n, Vector4&) override { Note(n, "vector4"); }
  void Visit(std::string_view n, Quaternion&) override { Note(n, "quaternion"); }
  void Visit(std::string_view n, Color&) override { Note(n, "color"); }
  // The enum arrives as an int. Storing the last entry's value, 3 for Mood, turns a Calm racer
  // Angry, which the visitor test checks afterwards. back() needs a table with at least one entry.
  void VisitEnum(std::string_view n, int& value, std::span<const EnumEntry> entries) override {
    Note(n, "enum");
    value = entries.back().value;  // writes go through to the enum field
  }
  // Lists the type the reference may point to as its kind, so a Ref<Transform> shows up as
  // "Transform".
  void VisitRef(std::string_view n, RefSlot& slot) override { Note(n, slot.TargetTypeName()); }
  // Extends the prefix while the elements are visited and puts it back afterwards, so the next
  // sibling field does not inherit it. Elements are named by index: the weight of the second lane
  // is built up as "lanes." then "1." then "weight".
  void VisitList(std::string_view n, ListSlot& list) override {
    Note(n, "list");
    const std::string saved = prefix;
    prefix += std::string(n) + ".";
    for (std::size_t i = 0; i < list.Size(); ++i)
      list.VisitElement(i, *this);
    prefix = saved;
  }
  void VisitRecord(std::string_view n, RecordSlot& record) override {
    Note(n, "record");
    const std::string saved = prefix;
    prefix += std::string(n) + ".";
    record.VisitFields(*this);
    prefix = saved;
  }
  void VisitEvent(std::string_view n, EventBinding&) override { Note(n, "event"); }
};

TEST(ReflectionTest, VisitorSeesEveryFieldWithItsKind) {
  World world;
  Racer& racer = world.CreateObject("Car").AddComponent<Racer>();
  Lister lister;
  racer.Reflect(lister);
  const std::vector<std::string> expected{
      "speed:float",          "mood:enum",          "rival:GameObject",
      "lookAt:Transform",     "lanes:list",         "lanes.0:record",
      "lanes.0.offset:float", "lanes.0.weight:int", "lanes.1:record",
      "lanes.1.offset:float", "lanes.1.weight:int", "pair:list",
      "pair.0:int",           "pair.1:int",         "onFinish:event"};
  EXPECT_EQ(lister.seen, expected);
  EXPECT_EQ(racer.mood, Mood::Angry);
}

TEST(ReflectionTest, RefSlotRefusesTargetsOfTheWrongType) {
  World world;
  GameObject& a = world.CreateObject("A");
  Racer& racer = a.AddComponent<Racer>();
  TypedRefSlot<Transform> slot(racer.lookAt);
  EXPECT_FALSE(slot.Set(&a));  // a game object is not a transform
  EXPECT_TRUE(slot.Set(&a.transform()));
  EXPECT_EQ(racer.lookAt.get(), &a.transform());
  EXPECT_TRUE(slot.HoldsComponent());
  // Null is accepted and clears the reference, whereas an object of the wrong type is turned down.
  EXPECT_TRUE(slot.Set(nullptr));
  EXPECT_FALSE(racer.lookAt);
}

TEST(ReflectionTest, MethodsAreCalledByNameWithConvertedArguments) {
  World world;
  Racer& racer = world.CreateObject("Car").AddComponent<Racer>();
  racer.speed = 2;
  struct Case {
    const char* method;
    std::vector<Value> args;
    bool ok;
    Value result;
    const char* error;
  };
  // The rows share one racer and run in order: MoodName yields "Angry" only because the row before
  // it set that mood. SetMood with 0 then goes back to Calm, and the refused "Sleepy" must leave
  // it there for the final check. Scaled gives 2 * 1.5 * 2 = 6.
  const Case cases[] = {
      {"Boost", {}, true, Value(), ""},
      {"Scaled", {Value(1.5), Value(2)}, true, Value(6.0), ""},
      {"SetMood", {Value("Angry")}, true, Value(), ""},
      {"MoodName", {}, true, Value("Angry"), ""},
      {"SetMood", {Value(0)}, true, Value(), ""},
      {"Scaled", {Value(1.5)}, false, Value(), "expects 2 arguments, got 1"},
      {"Scaled", {Value("fast"), Value(2)}, false, Value(), "argument 0 has the wrong type"},
      {"SetMood", {Value("Sleepy")}, false, Value(), "argument 0 has the wrong type"},
      {"Fly", {}, false, Value(), "Racer has no method 'Fly'"},
  };
  for (const Case& c : cases) {
    Value result;
    std::string error;
    EXPECT_EQ(racer.CallMethod(c.method, c.args, result, error), c.ok) << c.method;
    EXPECT_EQ(result, c.result) << c.method;
    EXPECT_EQ(error, c.error) << c.method;
  }
  EXPECT_EQ(racer.boosts, 1);
  EXPECT_EQ(racer.mood, Mood::Calm);
}

TEST(ReflectionTest, EventBindingCallsEachTargetAndReportsMissingOnes) {
  World world;
  GameObject& car = world.CreateObject("Car");
  Racer& racer = car.AddComponent<Racer>();
  GameObject& gone = world.CreateObject("Gone");
  EventBinding event;
  // The first call names no component and the third names Racer, yet both reach the same Boost,
  // which makes 2. The middle call loses its target and must not keep the third from running.
  event.calls = {MethodCall{Ref<GameObject>(car), "", "Boost"},
                 MethodCall{Ref<GameObject>(gone), "", "Boost"},
                 MethodCall{Ref<GameObject>(car), "Racer", "Boost"}};
  world.Destroy(gone);
  // Lets the destroy take effect before the event fires. The log capture starts after this, so it
  // counts only what Invoke writes.
  world.Step(0.02f);
  LogCapture capture;
  event.Invoke();
  EXPECT_EQ(racer.boosts, 2);
  ASSERT_EQ(capture.Records().size(), 1u);
  EXPECT_EQ(capture.Records()[0].text, "Event call 'Boost' has no target object");
}

TEST(ReflectionTest, InvokeByNameCallsTheMethodLater) {
  World world;
  Racer& racer = world.CreateObject("Car").AddComponent<Racer>();
  racer.Invoke("Boost", 0.1f);
  // Four frames add up to 0.08 s, short of the 0.1 s delay. Two more reach 0.12 s, so the result
  // does not hang on how five summed floats compare with 0.1.
  world.RunFrames(4, 0.02f);
  EXPECT_EQ(racer.boosts, 0);
  world.RunFrames(2, 0.02f);
  EXPECT_EQ(racer.boosts, 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(ReflectionTest, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
  World world;
  GameObject& outside = world.CreateObject("Camera");
  GameObject& car = world.CreateObject("Car");
  GameObject& body = world.CreateObject("Body", &car.transform());
  Racer& racer = car.AddComponent<Racer>();
  racer.rival = Ref<GameObject>(body);                 // inside the tree
  racer.lookAt = Ref<Transform>(outside.transform());  // outside it
  racer.onFinish.calls = {MethodCall{Ref<GameObject>(body), "", "Boost"}};

  GameObject& copy = world.Instantiate(car);
  Racer* copied = copy.GetComponent<Racer>();
  ASSERT_NE(copied, nullptr);
  // Body is the car's only child, so child 0 of the copy is its counterpart.
  GameObject* copiedBody = &copy.transform().GetChild(0)->gameObject();
  // Compared by address: a reference still pointing at the original body would fail here, although
  // both bodies look alike.
  EXPECT_EQ(copied->rival.get(), copiedBody);
  EXPECT_EQ(copied->lookAt.get(), &outside.transform());
  EXPECT_EQ(copied->onFinish.calls[0].target.get(), copiedBody);
  EXPECT_EQ(racer.rival.get(), &body) << "the original keeps its own references";
}

}  // namespace
}  // namespace engine
