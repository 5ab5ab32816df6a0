/*
 * Checks when components get their callbacks as objects are created, activated, reparented, copied
 * and destroyed, and what happens to their routines. Recorders append their label and the
 * callback's name to one shared journal, which a test compares with the expected sequence, often
 * after clearing it so that just the step in question counts. Changes of the active state call
 * Awake, OnEnable and OnDisable at once, whereas Start, the updates, routines and the end of a
 * destroyed object need the world to be stepped.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace engine::testing {
namespace {

using Journal = std::vector<std::string>;
// One fixed step per frame keeps the journals short.
constexpr float kDt = 0.02f;

// Members are destroyed in reverse order of declaration, so the journal has to stay declared
// before the world.
class LifecycleTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the world, whose teardown still writes to it
  World world;
};

TEST_F(LifecycleTest, ActiveObjectWakesAtOnceAndStartsBeforeFirstUpdate) {
  GameObject& object = world.CreateObject("A");
  AddRecorder(object, journal, "A");
  EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable"}));
  journal.clear();
  world.Step(kDt);
  EXPECT_EQ(journal, (Journal{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectThatStartsInactiveWakesOnlyWhenActivated) {
  GameObject& parent = world.CreateObject("Parent");
  parent.SetActive(false);
  GameObject& child = world.CreateObject("Child", &parent.transform());
  AddRecorder(child, journal, "C");
  world.RunFrames(3, kDt);
  EXPECT_TRUE(journal.empty());
  // The child's own flag stays set under an inactive parent; just the state combined with its
  // ancestors turns false.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);
  EXPECT_EQ(journal, (Journal{"C.Awake", "C.OnEnable"}));
  journal.clear();
  world.Step(kDt);
  // The three frames run while inactive do not count towards Start, which comes in the first frame
  // after activation.
  EXPECT_EQ(journal.front(), "C.Start");
}

// Awake depends on the object being active, while OnEnable, Start and the updates also need the
// component to be enabled.
TEST_F(LifecycleTest, DisabledComponentAwakesButGetsNoEnableStartOrUpdate) {
  GameObject& object = world.CreateObject("A");
  // Adding a recorder to an active object would wake and enable it on the spot, so the object is
  // switched off until the component is disabled.
  object.SetActive(false);
  Recorder& r = AddRecorder(object, journal, "A");
  r.SetEnabled(false);
  object.SetActive(true);
  world.RunFrames(2, kDt);
  EXPECT_EQ(journal, (Journal{"A.Awake"}));

  journal.clear();
  r.SetEnabled(true);
  world.Step(kDt);
  EXPECT_EQ(journal,
            (Journal{"A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  GameObject& spawner = world.CreateObject("Spawner");
  Recorder& r = AddRecorder(spawner, journal, "S");
  journal.clear();
  bool spawned = false;
  r.onUpdate = [&](Recorder& self) {
    // Without this guard the second step would spawn another object, and its Awake and OnEnable
    // would appear in the journal.
    if (spawned) return;
    spawned = true;
    AddRecorder(self.world().CreateObject("New"), journal, "N");
  };
  world.Step(kDt);
  // The new object wakes inside S.Update, at the moment its recorder is added, but gets no
  // LateUpdate in this frame because it has not started yet.
  EXPECT_EQ(journal, (Journal{"S.Start", "S.FixedUpdate", "S.Update", "N.Awake", "N.OnEnable",
                              "S.LateUpdate"}));
  journal.clear();
  world.Step(kDt);
  EXPECT_EQ(journal, (Journal{"N.Start", "S.FixedUpdate", "N.FixedUpdate", "S.Update", "N.Update",
                              "S.LateUpdate", "N.LateUpdate"}));
}

// Destroying an object takes its children along, and references to the object, its child and its
// component all turn false once the frame is over.
TEST_F(LifecycleTest, DestroyDuringUpdateHappensAtEndOfFrame) {
  GameObject& victim = world.CreateObject("Victim");
  GameObject& child = world.CreateObject("Child", &victim.transform());
  AddRecorder(victim, journal, "V");
  AddRecorder(child, journal, "C");
  GameObject& killer = world.CreateObject("Killer");
  Recorder& k = AddRecorder(killer, journal, "K");
  Ref<GameObject> victimRef(victim);
  Ref<GameObject> childRef(child);
  Ref<Recorder> componentRef(victim.GetComponent<Recorder>());
  world.Step(kDt);
  journal.clear();

  k.onUpdate = [&](Recorder& self) {
    if (victimRef) self.world().Destroy(*victimRef);
    // Still readable for the rest of this frame.
    EXPECT_TRUE(victimRef);
  };
  world.Step(kDt);
  // The killer was created last, so the others have already updated when it calls Destroy, and
  // they still get their LateUpdate. At the end OnDisable goes from parent to child, then
  // OnDestroy from child to parent.
  const Journal expected{"V.FixedUpdate", "C.FixedUpdate", "K.FixedUpdate", "V.Update",
                         "C.Update",      "K.Update",      "V.LateUpdate",  "C.LateUpdate",
                         "K.LateUpdate",  "V.OnDisable",   "C.OnDisable",   "C.OnDestroy",
                         "V.OnDestroy"};
  EXPECT_EQ(journal, expected);
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(world.Find("Victim", true), nullptr);
  EXPECT_EQ(world.Find("Child", true), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
  GameObject& object = world.CreateObject("A");
  Recorder& r = AddRecorder(object, journal, "A");
  Ref<Recorder> ref(r);
  world.Step(kDt);
  journal.clear();
  world.Destroy(r);
  world.Step(kDt);
  EXPECT_FALSE(ref);
  EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(journal.back(), "A.OnDestroy");
  EXPECT_EQ(journal[journal.size() - 2], "A.OnDisable");
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  GameObject& object = world.CreateObject("A");
  Ref<GameObject> ref(object);
  world.Destroy(object, 0.5f);
  // 24 frames of 0.02 s make 0.48 s, short of the 0.5 s delay; the 25th frame reaches it.
  world.RunFrames(24, kDt);
  EXPECT_TRUE(ref);
  world.RunFrames(1, kDt);
  EXPECT_FALSE(ref);
}

// OnDestroy is paired with Awake: a component that never woke is removed without a callback.
TEST_F(LifecycleTest, ObjectNeverActivatedGetsNoOnDestroy) {
  GameObject& object = world.CreateObject("A");
  object.SetActive(false);
  AddRecorder(object, journal, "A");
  world.Destroy(object);
  world.Step(kDt);
  EXPECT_TRUE(journal.empty());
}

// Counts the frames in which it is resumed and never ends by itself, so it stops only when its
// owner stops it. The counter is held by reference and must outlive the routine.
Routine CountFrames(int& frames) {
  for (;;) {
    co_await NextFrame();
    ++frames;
  }
}

TEST_F(LifecycleTest, DisableKeepsRoutinesButDeactivateStopsThem) {
  GameObject& object = world.CreateObject("A");
  Recorder& r = AddRecorder(object, journal, "A");
  int frames = 0;
  r.StartCoroutine(CountFrames(frames));
  world.RunFrames(3, kDt);
  EXPECT_EQ(frames, 3);

  r.SetEnabled(false);
  world.RunFrames(2, kDt);
  // The count is 3 frames while enabled plus 2 while disabled.
  EXPECT_EQ(frames, 5) << "disabling a component leaves its routines running";
  EXPECT_EQ(journal.back(), "A.OnDisable");

  r.SetEnabled(true);
  object.SetActive(false);
  world.RunFrames(2, kDt);
  object.SetActive(true);
  world.RunFrames(2, kDt);
  // Neither the two inactive frames nor the two after reactivation add to the 5, so activation
  // does not resume a stopped routine.
  EXPECT_EQ(frames, 5) << "deactivating the object stops its routines for good";
}

TEST_F(LifecycleTest, StartingARoutineOnAnInactiveObjectFails) {
  GameObject& object = world.CreateObject("A");
  Recorder& r = AddRecorder(object, journal, "A");
  object.SetActive(false);
  int frames = 0;
  // The refusal shows in the returned value, which tests false, and the routine's body never gets
  // as far as counting.
  EXPECT_FALSE(r.StartCoroutine(CountFrames(frames)));
  world.RunFrames(2, kDt);
  EXPECT_EQ(frames, 0);
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDeactivates) {
  GameObject& hidden = world.CreateObject("Hidden");
  hidden.SetActive(false);
  GameObject& object = world.CreateObject("A");
  AddRecorder(object, journal, "A");
  journal.clear();
  // SetParent applies the new parent's active state before it returns, so the callbacks are in the
  // journal without a step.
  object.transform().SetParent(&hidden.transform());
  EXPECT_FALSE(object.activeInHierarchy());
  EXPECT_EQ(journal, (Journal{"A.OnDisable"}));
  object.transform().SetParent(nullptr);
  EXPECT_TRUE(object.activeInHierarchy());
  EXPECT_EQ(journal.back(), "A.OnEnable");
}

TEST_F(LifecycleTest, BatchWakesObjectsTogether) {
  // Inside a batch, Awake runs once every object of the batch exists, so a lookup by name in
  // Awake finds objects created later in the batch.
  GameObject* foundInAwake = nullptr;
  world.BeginBatch();
  GameObject& first = world.CreateObject("First");
  Recorder& r = AddRecorder(first, journal, "F");
  // The batch also makes room for this assignment: outside one, Awake would have run inside
  // AddRecorder, before the handler was set.
  r.onAwake = [&](Recorder& self) { foundInAwake = self.world().Find("Second"); };
  world.CreateObject("Second");
  EXPECT_TRUE(journal.empty());
  world.EndBatch();
  EXPECT_NE(foundInAwake, nullptr);
  EXPECT_EQ(journal, (Journal{"F.Awake", "F.OnEnable"}));
}

// An unmatched EndBatch would wake a batch that is still being built; a debug build stops there.
TEST_F(LifecycleTest, EndBatchWithoutBeginBatchStopsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "release builds keep the guard and go on";
#else
  // EXPECT_DEATH runs the statement in a child process, so this test's own world is left as it was
  // and can be used below.
  EXPECT_DEATH(world.EndBatch(), "Engine misuse: World::EndBatch without a matching BeginBatch");
  // A matched pair must leave no batch open, so that one more EndBatch counts as misuse again.
  world.BeginBatch();
  world.EndBatch();
  EXPECT_DEATH(world.EndBatch(), "without a matching BeginBatch");
#endif
}

TEST_F(LifecycleTest, InstantiateCopiesTheTreeAndWakesTheCopy) {
  GameObject& original = world.CreateObject("Car");
  original.SetTag("Player");
  original.SetLayer(9);
  original.transform().SetLocalPosition({1, 2, 3});
  GameObject& wheel = world.CreateObject("Wheel", &original.transform());
  // Switched off so that the copy can show that a child's own active flag is carried over.
  wheel.SetActive(false);
  AddRecorder(original, journal, "Car");
  journal.clear();

  GameObject& copy = world.Instantiate(original);
  // Just the root of the copy gets the suffix; the wheel below keeps its plain name.
  EXPECT_EQ(copy.name(), "Car(Clone)");
  EXPECT_EQ(copy.tag(), "Player");
  EXPECT_EQ(copy.layer(), 9);
  EXPECT_EQ(copy.transform().localPosition(), (Vector3{1, 2, 3}));
  ASSERT_EQ(copy.transform().childCount(), 1);
  GameObject& copiedWheel = copy.transform().GetChild(0)->gameObject();
  EXPECT_EQ(copiedWheel.name(), "Wheel");
  EXPECT_FALSE(copiedWheel.activeSelf());
  Recorder* copiedRecorder = copy.GetComponent<Recorder>();
  ASSERT_NE(copiedRecorder, nullptr);
  EXPECT_NE(copiedRecorder, original.GetComponent<Recorder>());
  // The copied recorder writes to the same journal under the same label, so clearing the journal
  // before Instantiate is what ties these two entries to the copy.
  EXPECT_EQ(journal, (Journal{"Car.Awake", "Car.OnEnable"}));
}

}  // namespace
}  // namespace engine::testing
