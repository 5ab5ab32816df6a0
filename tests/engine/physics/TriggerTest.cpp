/*
 * Checks which trigger and collision events reach which objects, in what order and in which step.
 * Listen attaches a recorder to an object, and events are appended to the fixture's shared heard
 * log, which Lines turns into text for comparison. Most tests place a kinematic car and a trigger
 * box, step the world and then change one thing: position, layer, size, enabled state or time
 * scale. Objects that are not listened to leave no lines, so an expected list covers only the
 * chosen listeners.
 */
#include <functional>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A car (or just its body part) driven along x through a 2 m trigger box at the origin.
struct PassCase {
  const char* name;
  bool carHasBody;  // kinematic rigid body on the car's root
  bool carIsTrigger;
  bool triggerHasBody;  // kinematic rigid body on the trigger
  bool carColliderOnChild;
  bool carColliderEnabled;
  // Lines in the exact order they must arrive; an empty list means the drive must pass unnoticed.
  std::vector<std::string> expected;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TriggerPass, ReportsEnterAndExitOnlyWhenARigidbodyTakesPart) {
  const PassCase& c = GetParam();
  GameObject& trigger = Build("Trigger", Vector3::zero, [&](GameObject& o) {
    o.AddComponent<BoxCollider>().size = {2, 2, 2};
    o.GetComponent<BoxCollider>()->isTrigger = true;
    if (c.triggerHasBody) AddBody(o, true);
  });
  GameObject& car = Build("Car", {-6, 0, 0}, [&](GameObject& o) {
    if (c.carHasBody) AddBody(o, true);
  });
  // The collider goes either on the car itself or on a child that follows it. Only the car's root
  // is moved in the loop, so the child case also depends on the parent's movement reaching the
  // collider.
  GameObject& part = c.carColliderOnChild
                         ? Build(
                               "Body", {-6, 0, 0}, [](GameObject&) {}, &car.transform())
                         : car;
  auto& box = part.AddComponent<BoxCollider>();
  // Both settings are made before the first step, so the simulation never sees the collider in
  // another state.
  box.isTrigger = c.carIsTrigger;
  box.SetEnabled(c.carColliderEnabled);
  Listen(trigger);
  Listen(car);
  // Listening twice to the same object would record its events twice when the collider sits on the
  // car.
  if (&part != &car) Listen(part);

  // Drives from x = -6 to x = 6 in 25 positions. The boxes overlap while the car's centre is
  // between about -1.5 and 1.5, so half-metre moves cannot jump across the trigger, and the run
  // starts and ends well clear of it.
  for (int i = 0; i <= 24; ++i) {
    car.transform().SetPosition({-6.0f + 0.5f * static_cast<float>(i), 0, 0});
    Steps(1);
  }

  EXPECT_EQ(Lines(heard), c.expected);
  // Events must be delivered during the physics step, not later in the frame.
  for (const Heard& h : heard)
    EXPECT_TRUE(h.inFixedStep) << h.line;
}

// One kinematic rigid body on either side is enough for events, even between two triggers; with
// none on either side the pair stays silent. DisabledCarCollider has the body but still hears
// nothing, because the collider takes no part.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPass,
    ::testing::Values(PassCase{"KinematicCar",
                               true,
                               false,
                               false,
                               false,
                               true,
                               {"Trigger.OnTriggerEnter(Car)", "Car.OnTriggerEnter(Trigger)",
                                "Trigger.OnTriggerExit(Car)", "Car.OnTriggerExit(Trigger)"}},
                      PassCase{"NoRigidbodyOnEitherSide", false, false, false, false, true, {}},
                      PassCase{"DisabledCarCollider", true, false, false, false, false, {}},
                      PassCase{"TwoTriggersWithARigidbody",
                               true,
                               true,
                               false,
                               false,
                               true,
                               {"Trigger.OnTriggerEnter(Car)", "Car.OnTriggerEnter(Trigger)",
                                "Trigger.OnTriggerExit(Car)", "Car.OnTriggerExit(Trigger)"}},
                      PassCase{"TwoTriggersWithoutARigidbody", false, true, false, false, true, {}},
                      PassCase{"RigidbodyOnTheTriggerSide",
                               false,
                               false,
                               true,
                               false,
                               true,
                               {"Trigger.OnTriggerEnter(Car)", "Car.OnTriggerEnter(Trigger)",
                                "Trigger.OnTriggerExit(Car)", "Car.OnTriggerExit(Trigger)"}},
                      // The collider's own object hears first, then the rigid body's object.
                      PassCase{"ColliderOnAChildOfTheBody",
                               true,
                               false,
                               false,
                               true,
                               true,
                               {"Trigger.OnTriggerEnter(Body)", "Body.OnTriggerEnter(Trigger)",
                                "Car.OnTriggerEnter(Trigger)", "Trigger.OnTriggerExit(Body)",
                                "Body.OnTriggerExit(Trigger)", "Car.OnTriggerExit(Trigger)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A kinematic car parked inside a static trigger, both listened to, its entry heard and set
// aside.
class ParkedCarTest : public PhysicsTest {
 protected:
  // Contains a fatal assertion, which only returns from this function. Callers wrap it in
  // ASSERT_NO_FATAL_FAILURE so that they stop as well.
  void Park() {
    trigger = &Box("Trigger", Vector3::zero, {2, 2, 2}, true);
    car = &Build("Car", Vector3::zero, [](GameObject& o) {
      AddBody(o, true);
      o.AddComponent<BoxCollider>();
    });
    Listen(*trigger);
    Listen(*car);
    Steps(2);
    ASSERT_THAT(Lines(heard),
                ElementsAre("Trigger.OnTriggerEnter(Car)", "Car.OnTriggerEnter(Trigger)"));
    // Later checks then see only what happens after parking.
    heard.clear();
  }

  // Both pointers stay null until Park has run, so a test has to call it first.
  GameObject* trigger = nullptr;
  GameObject* car = nullptr;
};

// The parked car taken out of the simulation and brought back.
struct LeaveCase {
  const char* name;
  // Takes the car out in one way, and comeBack undoes exactly that, without moving the car.
  std::function<void(GameObject& car)> leave;
  std::function<void(GameObject& car)> comeBack;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class TriggerLeave : public ParkedCarTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeave, EndsTheOverlapSilentlyAndStartsAfreshOnReturn) {
  ASSERT_NO_FATAL_FAILURE(Park());

  GetParam().leave(*car);
  Steps(3);
  EXPECT_THAT(Lines(heard), IsEmpty()) << "leaving the simulation sends no exit to either side";

  // The car never left the trigger's volume, so fresh enter events show that the earlier overlap
  // was forgotten and not merely paused.
  GetParam().comeBack(*car);
  Steps(3);
  EXPECT_THAT(Lines(heard),
              ElementsAre("Trigger.OnTriggerEnter(Car)", "Car.OnTriggerEnter(Trigger)"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerLeave,
    ::testing::Values(
        LeaveCase{"DisableCollider",
                  [](GameObject& car) { car.GetComponent<BoxCollider>()->SetEnabled(false); },
                  [](GameObject& car) { car.GetComponent<BoxCollider>()->SetEnabled(true); }},
        LeaveCase{"DeactivateObject", [](GameObject& car) { car.SetActive(false); },
                  [](GameObject& car) { car.SetActive(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DestroyedColliderSendsNoExitAndANewOneEntersAfresh) {
  GameObject& trigger = Box("Trigger", Vector3::zero, {2, 2, 2}, true);
  // Builds an identical car on each call, so the second one enters at the same place as the one
  // destroyed.
  auto makeCar = [&] {
    return &Build("Car", Vector3::zero, [](GameObject& o) {
      AddBody(o, true);
      o.AddComponent<BoxCollider>();
    });
  };
  Listen(trigger);
  // Two enters are expected although this car is destroyed before any step, so Destroy does not
  // remove it at once: it still takes part in a step and is reported before it goes. Its
  // disappearance then adds no exit line.
  world.Destroy(*makeCar());
  Steps(3);
  makeCar();
  Steps(1);
  EXPECT_THAT(Lines(heard),
              ElementsAre("Trigger.OnTriggerEnter(Car)", "Trigger.OnTriggerEnter(Car)"));
}

// Takes the other collider out of the simulation as soon as it enters.
class Catcher : public Component {
  TOBOGGAN_COMPONENT(Catcher)

 public:
  // Changes the simulation while events are still being delivered, which is the situation the next
  // test is about.
  void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
};

TEST_F(PhysicsTest, EventsForAColliderTakenOutByAnEarlierHandlerAreDropped) {
  GameObject& trigger = Box("Trigger", Vector3::zero, {2, 2, 2}, true);
  // The trigger now carries both the catcher and the recorder added by Listen. Both hear the same
  // event, so the enter is still logged although the catcher disables the car's collider.
  trigger.AddComponent<Catcher>();
  GameObject& car = Build("Car", Vector3::zero, [](GameObject& o) {
    AddBody(o, true);
    o.AddComponent<BoxCollider>();
  });
  Listen(trigger);
  Listen(car);
  Steps(3);
  // The trigger heard first and disabled the car's collider: the car hears nothing, and nobody
  // hears an exit.
  EXPECT_THAT(Lines(heard), ElementsAre("Trigger.OnTriggerEnter(Car)"));
  // Only the trigger's own collider is left in the simulation.
  EXPECT_EQ(physics.colliderCount(), 1);
}

TEST_F(PhysicsTest, LayersThatIgnoreEachOtherNeverTouch) {
  // A kinematic car on layer 8 inside a trigger and a solid block, both on layer 9; a dynamic
  // crate on layer 0 rests on the block.
  GameObject& trigger = Box("Trigger", Vector3::zero, {4, 4, 4}, true);
  trigger.SetLayer(9);
  // Its top is at y = 0, so it reaches into the lower half of the car. The car therefore overlaps
  // both objects on layer 9, one as a trigger and one as a solid.
  GameObject& block = Box("Block", {0, -1, 0}, {20, 2, 20}, false);
  block.SetLayer(9);
  GameObject& car = Build("Car", Vector3::zero, [](GameObject& o) {
    o.SetLayer(8);
    AddBody(o, true);
    o.AddComponent<BoxCollider>();
  });
  Build("Crate", {6, 0.6f, 0}, [](GameObject& o) {
    AddBody(o, false);
    o.AddComponent<BoxCollider>();
  });
  // Given in the order 9, 8 and read back as 8, 9, while the pair 0 and 9 must stay unaffected so
  // that the crate keeps its support.
  physics.IgnoreLayerCollision(9, 8);
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(8, 9)) << "the matrix is symmetric";
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(0, 9));
  Listen(trigger);
  Listen(car);
  Steps(30);
  EXPECT_THAT(Lines(heard), ElementsAre()) << "neither the trigger nor the block meets the car";

  // Touching again starts with fresh events; the crate never stopped resting on the block.
  physics.IgnoreLayerCollision(8, 9, false);
  Steps(1);
  // The order between the trigger and the collision is left open. The block has no listener, so
  // its own side of the collision leaves no line.
  EXPECT_THAT(Lines(heard),
              UnorderedElementsAre("Trigger.OnTriggerEnter(Car)", "Car.OnTriggerEnter(Trigger)",
                                   "Car.OnCollisionEnter(Block)"));
  // Half the crate's height above the block's top. Had the crate lost its support during the 30
  // steps, it would have fallen past this.
  EXPECT_NEAR(world.Find("Crate")->transform().position().y, 0.5f, 0.1f);
}

TEST_F(PhysicsTest, AnObjectMovedToAnotherLayerMeetsWhatThatLayerMeets) {
  // A still kinematic car inside a still trigger: nothing moves, so only the layer change can
  // bring the two together, and later part them.
  GameObject& trigger = Box("Trigger", Vector3::zero, {4, 4, 4}, true);
  trigger.SetLayer(9);
  GameObject& car = Build("Car", Vector3::zero, [](GameObject& o) {
    o.SetLayer(8);
    AddBody(o, true);
    o.AddComponent<BoxCollider>();
  });
  // Set before the first step, so the overlapping pair never gets to report an enter.
  physics.IgnoreLayerCollision(8, 9);
  Listen(trigger);
  Steps(10);
  EXPECT_THAT(Lines(heard), ElementsAre());

  // Layer 0 is not excluded from layer 9, so one step is enough for the enter.
  car.SetLayer(0);
  Steps(1);
  EXPECT_THAT(Lines(heard), UnorderedElementsAre("Trigger.OnTriggerEnter(Car)"));

  heard.clear();
  car.SetLayer(8);
  Steps(1);
  // A layer change ends the overlap with an exit, unlike the silent ending when a collider is
  // disabled or its object deactivated.
  EXPECT_THAT(Lines(heard), UnorderedElementsAre("Trigger.OnTriggerExit(Car)"));
}

TEST_F(PhysicsTest, ABodyAsleepInATriggerStaysInsideIt) {
  // A crate settles on a block inside a trigger and falls asleep; sleeping pairs are not tested
  // again, and their touches must carry on unchanged: no exit, no second enter.
  GameObject& trigger = Box("Trigger", Vector3::zero, {6, 6, 6}, true);
  // Also overlaps the trigger, but neither of the two has a rigid body, so the block never appears
  // in the log.
  Box("Block", {0, -1, 0}, {20, 2, 20}, false);
  GameObject& crate = Build("Crate", {0, 0.6f, 0}, [](GameObject& o) {
    AddBody(o, false);
    o.AddComponent<BoxCollider>();
  });
  Listen(trigger);
  Steps(400);  // eight seconds: the crate has been at rest long enough to sleep
  EXPECT_THAT(Lines(heard), ElementsAre("Trigger.OnTriggerEnter(Crate)"));
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, DisabledComponentsStillHearPhysicsEvents) {
  GameObject& trigger = Box("Trigger", Vector3::zero, {2, 2, 2}, true);
  // Only the listening component is disabled; the trigger's collider stays in the simulation.
  Listen(trigger).SetEnabled(false);
  Build("Car", Vector3::zero, [](GameObject& o) {
    AddBody(o, true);
    o.AddComponent<BoxCollider>();
  });
  Steps(1);
  EXPECT_THAT(Lines(heard), ElementsAre("Trigger.OnTriggerEnter(Car)"));
}

// Moving a body has consequences within the same fixed step: the simulation runs after
// FixedUpdate and the events arrive before the step ends.
class FixedStepMover : public Component {
  TOBOGGAN_COMPONENT(FixedStepMover)

 public:
  void FixedUpdate() override {
    // Two quiet steps pass before the move, so the enter cannot come from the starting position.
    if (++steps == 3) {
      transform().SetPosition(Vector3::zero);
      movedAt = time().fixedTime();
    }
  }
  int steps = 0;
  // Negative until the move has happened, so it cannot match the time of a real event by chance.
  double movedAt = -1.0;
};

TEST_F(PhysicsTest, EventsArriveInsideTheFixedStepThatCausedThem) {
  GameObject& trigger = Box("Trigger", Vector3::zero, {2, 2, 2}, true);
  GameObject& car = Build("Car", {-10, 0, 0}, [](GameObject& o) {
    AddBody(o, true);
    o.AddComponent<BoxCollider>();
  });
  auto& mover = car.AddComponent<FixedStepMover>();
  Listen(trigger);
  // Ten frames of 1/60 s hold about eight fixed steps of 0.02 s, enough to reach the third
  // FixedUpdate.
  world.RunFrames(10, 1.0f / 60.0f);

  ASSERT_THAT(Lines(heard), ElementsAre("Trigger.OnTriggerEnter(Car)"));
  EXPECT_TRUE(heard[0].inFixedStep);
  // If physics ran before FixedUpdate, the enter would carry the time of the following step, 0.02
  // s later.
  EXPECT_DOUBLE_EQ(heard[0].fixedTime, mover.movedAt);
}

TEST_F(PhysicsTest, NoEventsWhileTimeStandsStill) {
  GameObject& trigger = Box("Trigger", Vector3::zero, {2, 2, 2}, true);
  GameObject& car = Build("Car", {-10, 0, 0}, [](GameObject& o) {
    AddBody(o, true);
    o.AddComponent<BoxCollider>();
  });
  Listen(trigger);
  Steps(2);
  world.time().SetTimeScale(0.0f);
  // Puts the car inside the trigger while the time scale is zero, when the steps must not notice
  // it.
  car.transform().SetPosition(Vector3::zero);
  Steps(20);
  EXPECT_THAT(Lines(heard), IsEmpty());

  world.time().SetTimeScale(1.0f);
  // The move made during the pause is not lost: the first step with time running finds the
  // overlap.
  Steps(1);
  EXPECT_THAT(Lines(heard), ElementsAre("Trigger.OnTriggerEnter(Car)"));
}

// Fields changed at run time take effect at the next physics step.
struct ChangeCase {
  const char* name;
  // Works on public fields and transforms directly and notifies nobody, so the next step has to
  // find the difference itself.
  std::function<void(GameObject& trigger)> change;
  std::vector<std::string> expected;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class TriggerFieldChange : public PhysicsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(TriggerFieldChange, TakesEffectAtTheNextStep) {
  // The car parks 3 m from a 2 m trigger: no overlap until the trigger changes.
  GameObject& trigger = Box("Trigger", Vector3::zero, {2, 2, 2}, true);
  // The car covers x from 2.5 to 3.5 and the trigger ends at x = 1, so each change has to carry
  // the trigger's edge past 2.5.
  Build("Car", {3, 0, 0}, [](GameObject& o) {
    AddBody(o, true);
    o.AddComponent<BoxCollider>();
  });
  Listen(trigger);
  Steps(2);
  ASSERT_THAT(Lines(heard), IsEmpty());

  GetParam().change(trigger);
  Steps(2);
  EXPECT_EQ(Lines(heard), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerFieldChange,
    ::testing::Values(
        ChangeCase{"SizeGrows",
                   [](GameObject& t) {
                     // Half of 6 puts the edge at x = 3, half a metre inside the car. Scaling the
                     // object by 3 below reaches the same edge.
                     t.GetComponent<BoxCollider>()->size = {6, 2, 2};
                   },
                   {"Trigger.OnTriggerEnter(Car)"}},
        ChangeCase{"CenterMoves",
                   [](GameObject& t) {
                     // Shifted by 2.5, the box covers x from 1.5 to 3.5 while its object stays at
                     // the origin.
                     t.GetComponent<BoxCollider>()->center = {2.5f, 0, 0};
                   },
                   {"Trigger.OnTriggerEnter(Car)"}},
        ChangeCase{"ObjectScales",
                   [](GameObject& t) {
                     t.transform().SetLocalScale({3, 1, 1});
                   },
                   {"Trigger.OnTriggerEnter(Car)"}},
        ChangeCase{"ObjectMovedByCode",
                   [](GameObject& t) {
                     t.transform().SetPosition({2, 0, 0});
                   },
                   {"Trigger.OnTriggerEnter(Car)"}},
        // Grown and made solid: the kinematic car now collides instead of overlapping.
        ChangeCase{"BecomesSolid",
                   [](GameObject& t) {
                     auto* box = t.GetComponent<BoxCollider>();
                     box->size = {6, 2, 2};
                     // Both fields change before the same step, so the pair must begin as a
                     // collision, with no trigger enter first.
                     box->isTrigger = false;
                   },
                   {"Trigger.OnCollisionEnter(Car)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ShrinkingATriggerAroundACarEndsTheOverlap) {
  GameObject& trigger = Box("Trigger", Vector3::zero, {8, 2, 2}, true);
  Build("Car", {3, 0, 0}, [](GameObject& o) {
    AddBody(o, true);
    o.AddComponent<SphereCollider>();
  });
  Listen(trigger);
  Steps(2);
  // The trigger's edge moves from x = 4 to x = 1, away from a sphere centred at x = 3. Neither
  // object has moved or left the simulation, so an exit is due.
  trigger.GetComponent<BoxCollider>()->size = {2, 2, 2};
  Steps(2);
  EXPECT_THAT(Lines(heard),
              ElementsAre("Trigger.OnTriggerEnter(Car)", "Trigger.OnTriggerExit(Car)"));
}

// The parked car left still for a while, then changed one way. Pairs of still objects are not
// tested again; any change must be caught.
struct ParkedCase {
  const char* name;
  std::function<void(GameObject& car, GameObject& trigger)> change;
  std::vector<std::string> expected;
};
void PrintTo(const ParkedCase& c, std::ostream* os) { *os << c.name; }

class TriggerParked : public ParkedCarTest, public ::testing::WithParamInterface<ParkedCase> {};

TEST_P(TriggerParked, HearsNothingWhileStillAndTheExitOfAnyChange) {
  ASSERT_NO_FATAL_FAILURE(Park());
  // Long enough for repeated enters or false exits to show up if skipping still pairs lost track
  // of them.
  Steps(20);
  ASSERT_THAT(Lines(heard), IsEmpty()) << "a parked car stays inside";

  GetParam().change(*car, *trigger);
  Steps(2);
  EXPECT_EQ(Lines(heard), GetParam().expected);
}

// The trigger's line comes first, in the same order as the enters that Park waits for.
const std::vector<std::string> kBothExit = {"Trigger.OnTriggerExit(Car)",
                                            "Car.OnTriggerExit(Trigger)"};

// The four cases that separate the boxes must each be noticed although nothing had moved for 20
// steps. CarTurnedInPlace changes the car but leaves it inside, so it must cause neither an exit
// nor a second enter.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerParked,
    ::testing::Values(ParkedCase{"CarDrivesOut",
                                 [](GameObject& car, GameObject&) {
                                   car.transform().SetPosition({5, 0, 0});
                                 },
                                 kBothExit},
                      ParkedCase{"TriggerMovedAway",
                                 [](GameObject&, GameObject& trigger) {
                                   trigger.transform().SetPosition({0, 5, 0});
                                 },
                                 kBothExit},
                      ParkedCase{"ParentOfTheTriggerMovedAway",
                                 [](GameObject&, GameObject& trigger) {
                                   // Moving an object above the trigger moves the trigger too.
                                   GameObject& holder = trigger.world().CreateObject("Holder");
                                   // Attached while the holder is still at the origin, so this
                                   // alone moves nothing. The next line changes only the holder's
                                   // transform, and the trigger's collider has to follow from
                                   // that.
                                   trigger.transform().SetParent(&holder.transform());
                                   holder.transform().SetPosition({0, 5, 0});
                                 },
                                 kBothExit},
                      ParkedCase{"TriggerCentreMovedAway",
                                 [](GameObject&, GameObject& trigger) {
                                   // The collider leaves while the object's transform stays as it
                                   // was, so watching transforms alone would miss this change.
                                   trigger.GetComponent<BoxCollider>()->center = {0, 5, 0};
                                 },
                                 kBothExit},
                      ParkedCase{"CarTurnedInPlace",
                                 [](GameObject& car, GameObject&) {
                                   car.transform().SetRotation(Quaternion::Euler({0, 45, 0}));
                                 },
                                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing
