/*
 * Checks that the world's set of live components of a type holds the active and enabled ones, in
 * scene order, whatever happens to the scene. Each case builds the same small scene, applies one
 * change and compares the labels from the set with a fixed list and with a scan of the whole
 * scene. A second test does this across scene loads. Asking for the set early or late matters,
 * because an early request makes it follow changes one by one and a late one fills it from what
 * exists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine::testing {
namespace {

using Labels = std::vector<std::string>;

class Probe : public Component {
  TOBOGGAN_COMPONENT(Probe)

 public:
  explicit Probe(std::string label = "", bool turnsOff = false)
      : label(std::move(label)), turnsOff(turnsOff) {}
  std::string label;
  // Disables itself again as soon as it is enabled.
  bool turnsOff = false;
  void OnEnable() override {
    // This switches the component off while it is still being enabled, so the set has to cope with
    // a removal in the middle of an addition.
    if (turnsOff) SetEnabled(false);
  }
};

class SubProbe final : public Probe {
  TOBOGGAN_COMPONENT(SubProbe)

 public:
  using Probe::Probe;
};

Labels LiveLabels(const World& world) {
  Labels labels;
  for (const Probe* probe : world.Live<Probe>())
    labels.push_back(probe->label);
  return labels;
}

// What a walk over the whole scene finds: the set must always agree with it.
Labels ScannedLabels(const World& world) {
  std::vector<Probe*> found;
  world.FindObjectsOfType(found);
  Labels labels;
  for (const Probe* probe : found) {
    // The filter applies the rule for membership of the live set, so the two lists can be compared
    // entry by entry.
    if (probe->isActiveAndEnabled()) labels.push_back(probe->label);
  }
  return labels;
}

// A (a) with child B (b), then C (c).
struct Scene {
  // Members are initialised in the order they are declared, so A exists before B takes its
  // transform as parent. The world owns all of the objects, and a reference here is dead once a
  // case has destroyed its target.
  explicit Scene(World& world)
      : A(world.CreateObject("A")),
        B(world.CreateObject("B", &A.transform())),
        C(world.CreateObject("C")),
        a(A.AddComponent<Probe>("a")),
        b(B.AddComponent<Probe>("b")),
        c(C.AddComponent<Probe>("c")) {}
  GameObject& A;
  GameObject& B;
  GameObject& C;
  Probe& a;
  Probe& b;
  Probe& c;
};

TEST(LiveSetTest, HoldsTheLiveComponentsInSceneOrderThroughEveryChange) {
  struct Case {
    const char* name;
    std::function<void(World&, Scene&)> change;
    Labels expected;
  };
  const std::vector<Case> cases = {
      {"as built", [](World&, Scene&) {}, {"a", "b", "c"}},
      {"disabled", [](World&, Scene& s) { s.b.SetEnabled(false); }, {"a", "c"}},
      {"disabled and enabled again keeps its place",
       [](World&, Scene& s) {
         // Going out and coming back must not move the probe to the end: the result is a, b, c and
         // not b, c, a.
         s.a.SetEnabled(false);
         s.a.SetEnabled(true);
       },
       {"a", "b", "c"}},
      {"a deactivated parent takes its child along",
       [](World&, Scene& s) { s.A.SetActive(false); },
       {"c"}},
      {"reactivated",
       [](World&, Scene& s) {
         s.A.SetActive(false);
         s.A.SetActive(true);
       },
       {"a", "b", "c"}},
      {"disabled while inactive stays out after activation",
       [](World&, Scene& s) {
         s.A.SetActive(false);
         // The probe is disabled while its object is inactive, so activation brings back b but
         // must leave a out.
         s.a.SetEnabled(false);
         s.A.SetActive(true);
       },
       {"b", "c"}},
      {"added later to the first object goes with that object",
       [](World&, Scene& s) { s.A.AddComponent<Probe>("a2"); },
       {"a", "a2", "b", "c"}},
      {"a destroyed component leaves at the end of the frame",
       [](World& w, Scene& s) {
         w.Destroy(s.b);
         // Destroy takes effect at the end of a frame, so without this step the probe would still
         // be in the set.
         w.Step(0.02f);
       },
       {"a", "c"}},
      {"a destroyed object leaves with its children",
       [](World& w, Scene& s) {
         w.Destroy(s.A);
         w.Step(0.02f);
       },
       {"c"}},
      {"one that disables itself as it is enabled never stays",
       [](World&, Scene& s) { s.C.AddComponent<Probe>("d", true); },
       {"a", "b", "c"}},
      {"a copy of an inactive template joins, the template does not",
       [](World& w, Scene&) {
         GameObject& original = w.CreateObject("T");
         original.AddComponent<Probe>("t");
         GameObject& child = w.CreateObject("U", &original.transform());
         child.AddComponent<Probe>("u");
         // The template's probes are live until this line and have to leave the set. The copy
         // starts inactive as well and joins when activated, so t and u are expected once each,
         // from the copy alone.
         original.SetActive(false);
         GameObject& copy = w.Instantiate(original);
         copy.SetActive(true);
       },
       {"a", "b", "c", "t", "u"}},
      {"derived types count",
       [](World&, Scene& s) { s.C.AddComponent<SubProbe>("s"); },
       {"a", "b", "c", "s"}},
  };
  // Every case runs both ways in a fresh world, since a set kept up to date and a set filled late
  // could disagree on membership or order.
  for (const bool askedFirst : {true, false}) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(test.name) +
                   (askedFirst ? ", asked for first" : ", asked for last"));
      World world;
      // Asked for before the scene exists, the set grows with it; asked for after, it is filled.
      if (askedFirst) {
        EXPECT_TRUE(world.Live<Probe>().empty());
      }
      Scene scene(world);
      test.change(world, scene);
      EXPECT_EQ(LiveLabels(world), test.expected);
      EXPECT_EQ(ScannedLabels(world), test.expected);
    }
  }
}

TEST(LiveSetTest, ASceneLoadReplacesTheSceneButKeepsWhatSurvivesLoads) {
  World world;
  world.scenes().AddToBuildList("First", [](World& w) {
    w.CreateObject("One").AddComponent<Probe>("one");
    GameObject& kept = w.CreateObject("Kept");
    kept.AddComponent<Probe>("kept");
    w.DontDestroyOnLoad(kept);
  });
  world.scenes().AddToBuildList("Second",
                                [](World& w) { w.CreateObject("Two").AddComponent<Probe>("two"); });
  // This early request means the set already exists when the scenes load, so it has to follow both
  // the removals and the additions.
  EXPECT_TRUE(world.Live<Probe>().empty());
  world.LoadSceneNow(0);
  EXPECT_EQ(LiveLabels(world), (Labels{"one", "kept"}));
  world.LoadSceneNow(1);
  // The surviving object comes before those of the newly loaded scene, so kept moves from second
  // place to first and two follows it.
  EXPECT_EQ(LiveLabels(world), (Labels{"kept", "two"}));
  EXPECT_EQ(ScannedLabels(world), LiveLabels(world));
}

}  // namespace
}  // namespace engine::testing
