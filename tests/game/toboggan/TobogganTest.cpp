/*
 * Tests how a toboggan track is assembled from modules and how sleds ride it, leave it and come
 * back. A generator places copies of modules backwards from the end module's link and gathers
 * their markers into the static TotalPath, which the sleds then follow from the first waypoint to
 * the last. Because that list is shared by every world in the process, tests that ride without a
 * generator fill it themselves before the sled's first frame. Sleds advance frame by frame, and
 * most checks compare positions after a known number of frames.
 */
#include "game/toboggan/Movements.h"
#include "game/toboggan/TobogganGenerator.h"
#include "game/toboggan/TobogganModule.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/GameConstants.h"
#include "tests/game/toboggan/TobogganRuntime.h"

namespace game {
namespace {

using engine::Vector3;
using testing::TobogganRuntime;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = 1e-3f) {
  // Measures the straight distance between the points, not each axis by itself. The limit is
  // inclusive, so a tolerance of 0 demands equal positions.
  if (Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
         << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult SamePoints(const std::vector<Vector3>& actual,
                                      const std::vector<Vector3>& expected) {
  // Sizes are compared first, so the loop can index both lists.
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << actual.size() << " points, not " << expected.size();
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (!Near(actual[i], expected[i])) return ::testing::AssertionFailure() << "point " << i;
  }
  return ::testing::AssertionSuccess();
}

class TobogganTest : public ::testing::Test {
 protected:
  // TotalPath is static and would otherwise carry one test's waypoints into the next.
  ~TobogganTest() override { TobogganGenerator::TotalPath.clear(); }

  engine::World& world() { return rig_.world(); }

  // A module: its markers (local, in driving order) under a path holder at its origin, and an
  // end link at the first marker turned by `linkYaw`.
  TobogganModule& Module(const char* name, const std::vector<Vector3>& points, float linkYaw) {
    engine::GameObject& root = world().CreateObject(name);
    auto& module = root.AddComponent<TobogganModule>();
    // The holder sits at the module's origin without a turn, so marker positions are also
    // positions local to the module.
    engine::Transform& holder = rig_.Point(Vector3::zero, &root.transform());
    for (const Vector3& p : points)
      rig_.Point(p, &holder);
    // The link hangs beside the holder, not under it, so it does not count as a marker. Taking the
    // first point requires a non-empty list.
    engine::Transform& link = rig_.Point(points.front(), &root.transform());
    link.SetLocalEulerAngles({0.0f, linkYaw, 0.0f});
    module.pathHolder = engine::Ref<engine::Transform>(holder);
    module.endLink = engine::Ref<engine::Transform>(link);
    return module;
  }

  // A generator whose end module sits at the origin with its link 10 units back; `types` holds
  // one module that climbs 2 units over 10 and turns the next one by 90 degrees; the start
  // module climbs 1 over 5. No sled template unless one is given.
  TobogganGenerator& Generator(int length) {
    // Each module's last marker is its own origin and its link is at its first marker. A module
    // placed at another's link therefore shares one waypoint with it, which the path keeps once.
    end_ = &Module("End", {{0, 0, -10}, {0, 0, 0}}, 0.0f);
    turn_ = &Module("Turn", {{0, 2, -10}, {0, 0, 0}}, 90.0f);
    start_ = &Module("Start", {{0, 1, -5}, {0, 0, 0}}, 0.0f);
    auto& generator = world().CreateObject("Generator").AddComponent<TobogganGenerator>();
    generator.endPoint = engine::Ref<engine::Transform>(end_->transform());
    generator.types = {engine::Ref<engine::Transform>(turn_->transform())};
    generator.startModule = engine::Ref<engine::Transform>(start_->transform());
    generator.length = length;
    return generator;
  }

  // A slab of ground on layer 9 centred at `centre`.
  static void Ground(engine::World& world, Vector3 centre, Vector3 size) {
    engine::GameObject& ground = world.CreateObject("Ground");
    ground.SetLayer(kTrackLayer);
    ground.transform().SetPosition(centre);
    auto& box = ground.AddComponent<engine::BoxCollider>();
    box.size = size;
    // Called after the size is assigned so that the collider takes up the new dimensions.
    box.Refresh();
  }

  // A sled template with Movements, kept under an inactive shelf as templates are.
  engine::GameObject& SledTemplate() {
    engine::GameObject& shelf = world().CreateObject("Shelf");
    // The shelf is switched off before the sled is created under it, so the template itself is
    // never active in the world and does not ride.
    shelf.SetActive(false);
    engine::GameObject& sled = world().CreateObject("Sled", &shelf.transform());
    sled.AddComponent<Movements>().speed = 0.0f;  // stays where it is placed
    return sled;
  }

  // Flat ground on layer 9 with its top at y = 0, and a sled on it riding `waypoints`.
  Movements& SledOnGround(const std::vector<Vector3>& waypoints) {
    // The slab is 1 high and centred at -0.5, which puts its top at 0.
    Ground(world(), {0, -0.5f, 50}, {200, 1, 200});
    TobogganGenerator::TotalPath = waypoints;
    auto& sled = world().CreateObject("Sled").AddComponent<Movements>();
    sled.speed = 6.0f;
    sled.ejectionThresold = 1.0f;
    if (!waypoints.empty()) {
      // The point on the path and the transform are separate state, so both have to be put on the
      // first waypoint.
      sled.posOnPath = waypoints.front();
      sled.transform().SetPosition(waypoints.front());
    }
    return sled;
  }

  // Starts at the origin and runs along +z: Line(3, 10) gives z = 0, 10 and 20.
  static std::vector<Vector3> Line(int count, float spacing) {
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i)
      points.push_back({0, 0, spacing * static_cast<float>(i)});
    return points;
  }

  TobogganRuntime rig_;
  // These point at objects owned by the rig's world and stay null until Generator has been called.
  TobogganModule* end_ = nullptr;
  TobogganModule* turn_ = nullptr;
  TobogganModule* start_ = nullptr;
};

TEST_F(TobogganTest, ModulesChainBackwardsFromTheEndAndTurnByEachLinksYaw) {
  TobogganGenerator& generator = Generator(3);
  rig_.Frames(1);
  // Placed in this order: a turn at the end's link, a turn at that turn's link (turned 90), the
  // start at the second turn's link (turned 180).
  const engine::Transform& chain = generator.transform();
  ASSERT_EQ(chain.childCount(), 3);
  // A link's offset is turned by the yaw of its module. The first turn has yaw 0, so its link (0,
  // 2, -10) lands at (0, 2, -20). The second has yaw 90, which turns the same offset into (-10, 2,
  // 0) and gives (-10, 4, -20). The start, at yaw 180, then has its first marker (0, 1, -5) at
  // (-10, 5, -15).
  const Vector3 positions[] = {{0, 0, -10}, {0, 2, -20}, {-10, 4, -20}};
  const float yaws[] = {0.0f, 90.0f, 180.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Near(chain.GetChild(i)->position(), positions[i])) << i;
    EXPECT_NEAR(chain.GetChild(i)->eulerAngles().y, yaws[i], 1e-3f) << i;
  }
  EXPECT_EQ(chain.GetChild(2)->gameObject().name(), "Start(Clone)");
  EXPECT_EQ(generator._iterations, 3);
  // The waypoints run from the start towards the end, each joint once; the end module's own
  // markers never join.
  EXPECT_TRUE(SamePoints(TobogganGenerator::TotalPath,
                         {{-10, 5, -15}, {-10, 4, -20}, {0, 2, -20}, {0, 0, -10}}));
}

TEST_F(TobogganTest, ALengthOfOnePlacesOnlyTheStartAtTheEndsLink) {
  TobogganGenerator& generator = Generator(1);
  // The start takes up the whole length of 1, so an empty list must not stop the build here.
  generator.types.clear();  // never drawn from
  rig_.Frames(1);
  ASSERT_EQ(generator.transform().childCount(), 1);
  EXPECT_TRUE(Near(generator.transform().GetChild(0)->position(), {0, 0, -10}));
  EXPECT_TRUE(SamePoints(TobogganGenerator::TotalPath, {{0, 1, -15}, {0, 0, -10}}));
}

TEST_F(TobogganTest, PathSkipsInactiveBranchesAndOnlyTheHolderItself) {
  auto& module = world().CreateObject("Module").AddComponent<TobogganModule>();
  EXPECT_TRUE(module.Path().empty()) << "without a path holder";

  // The holder's offset of 1 along x shows in each expected point, which proves that the path
  // holds world positions. A marker comes before its own children: (1, 0, 1), then (1, 0, 2).
  engine::Transform& holder = rig_.Point({1, 0, 0}, &module.transform());
  engine::Transform& a = rig_.Point({0, 0, 1}, &holder);
  rig_.Point({0, 0, 1}, &a);
  engine::Transform& off = rig_.Point({5, 0, 0}, &holder);
  rig_.Point({0, 0, 1}, &off);  // active itself, but under an inactive marker
  off.gameObject().SetActive(false);
  rig_.Point({0, 0, 0}, &holder);  // a marker on the holder's own spot stays
  rig_.Point({0, 0, 3}, &holder);
  module.pathHolder = engine::Ref<engine::Transform>(holder);
  EXPECT_TRUE(SamePoints(module.Path(), {{1, 0, 1}, {1, 0, 2}, {1, 0, 0}, {1, 0, 3}}));
}

TEST_F(TobogganTest, RepeatedWaypointsAreKeptAtTheirFirstPlace) {
  TobogganGenerator& generator = Generator(1);
  // The five markers cover only three spots. The later visits to (0, 0, -5) and (0, 0, 0) are
  // dropped, which leaves the order of first visits.
  Module("Loop", {{0, 0, -5}, {0, 0, 0}, {0, 0, -5}, {3, 0, 0}, {0, 0, 0}}, 0.0f);
  // The start is replaced before the first frame, which is when the track gets built.
  generator.startModule = engine::Ref<engine::Transform>(world().Find("Loop")->transform());
  rig_.Frames(1);
  // At the end's link (0, 0, -10).
  EXPECT_TRUE(SamePoints(TobogganGenerator::TotalPath, {{0, 0, -15}, {0, 0, -10}, {3, 0, -10}}));
}

TEST_F(TobogganTest, SledsAreSpacedOverTheFirstStretch) {
  TobogganGenerator& generator = Generator(1);
  generator.AINumber = 1;
  generator.playerTemplate = engine::Ref<engine::GameObject>(SledTemplate());
  rig_.Frames(1);
  generator.SpawnCharacters();
  // The start's first stretch runs from (0, 1, -15) to (0, 0, -10): fractions 0 and 0.5.
  const engine::Transform& chain = generator.transform();
  // One AI sled plus the player makes two sleds, which follow the single start module among the
  // children; hence the index i + 1 below.
  ASSERT_EQ(chain.childCount(), 3);
  const Vector3 expected[] = {{0, 1, -15}, {0, 0.5f, -12.5f}};
  for (int i = 0; i < 2; ++i) {
    const auto* sled = chain.GetChild(i + 1)->gameObject().GetComponent<Movements>();
    ASSERT_NE(sled, nullptr);
    // The template sits under an inactive shelf, so the copies have to be active in their new
    // place.
    EXPECT_TRUE(sled->gameObject().activeInHierarchy());
    EXPECT_TRUE(Near(sled->posOnPath, expected[i])) << i;
    EXPECT_TRUE(Near(sled->transform().position(), expected[i])) << i;
  }
  // Two sleds at steps of 0.5 leave the running fraction at 1.
  EXPECT_FLOAT_EQ(generator.spawnPosPercent, 1.0f);
}

TEST_F(TobogganTest, ATrackWithoutTwoWaypointsGetsNoSled) {
  TobogganGenerator& generator = Generator(1);
  // A module without a path holder returns an empty path, so the track is built with 0 waypoints.
  start_->pathHolder = {};  // the only module placed contributes no points
  generator.playerTemplate = engine::Ref<engine::GameObject>(SledTemplate());
  engine::LogCapture log;
  rig_.Frames(1);
  EXPECT_EQ(generator.transform().childCount(), 1) << "the start module alone";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "TobogganGenerator on 'Generator': a sled needs two waypoints, the "
                           "track has 0; no sled is placed"));
  // The error is already logged by the building frame; a direct call must not place a sled either.
  generator.SpawnCharacters();
  EXPECT_EQ(generator.transform().childCount(), 1);
}

TEST_F(TobogganTest, UnbuildableTracksAreRefusedWithOneLine) {
  struct Case {
    const char* what;
    int length;
    bool emptyTypes;
    bool nullType;
    int aiNumber;
    const char* line;
  };
  // Each case breaks one rule and keeps the others satisfied, so the logged line can come from
  // that rule alone. Length and sled number are tried one past their limits, 501 and 32. The sled
  // cases use a length of 1, for which an empty types list is allowed.
  const Case cases[] = {
      {"too deep", TobogganGenerator::kMaxLength + 1, false, false, 0,
       "TobogganGenerator on 'Generator': a length of 501 modules is more than the 500 a track "
       "can have; no track is built"},
      {"no templates", 10, true, false, 0,
       "TobogganGenerator on 'Generator': no module templates in types for a track of 10 "
       "modules; no track is built"},
      {"an empty template", 4, false, true, 0,
       "TobogganGenerator on 'Generator': types has an empty entry for a track of 4 modules; no "
       "track is built"},
      {"negative AINumber", 1, true, false, -1,
       "TobogganGenerator on 'Generator': an AINumber of -1 lies outside 0 to 31; no track is "
       "built"},
      {"too many sleds", 1, true, false, TobogganGenerator::kMaxAINumber + 1,
       "TobogganGenerator on 'Generator': an AINumber of 32 lies outside 0 to 31; no track is "
       "built"},
  };
  for (const Case& c : cases) {
    TobogganRuntime rig;
    auto& generator = rig.world().CreateObject("Generator").AddComponent<TobogganGenerator>();
    generator.endPoint = engine::Ref<engine::Transform>(rig.Point(Vector3::zero));
    generator.startModule = engine::Ref<engine::Transform>(rig.Point(Vector3::zero));
    if (!c.emptyTypes) generator.types.emplace_back(rig.Point(Vector3::zero));
    // The empty entry comes after a valid one, so the list is not empty and the build must still
    // be refused.
    if (c.nullType) generator.types.emplace_back();
    generator.length = c.length;
    generator.AINumber = c.aiNumber;
    engine::LogCapture log;
    rig.Frames(1);
    EXPECT_EQ(generator.transform().childCount(), 0) << c.what;
    // Counting all records makes sure that the refusal is not accompanied by further messages.
    EXPECT_EQ(log.Records().size(), 1u) << c.what;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.line)) << c.what;
  }
}

TEST_F(TobogganTest, TheLongestTrackAllowedIsBuilt) {
  TobogganGenerator& generator = Generator(TobogganGenerator::kMaxLength);
  rig_.Frames(1);
  // 500 modules of two markers share 499 joints, which leaves 1000 - 499 = 501 waypoints. The
  // turns lead round in a square, but the steady climb keeps spots from coinciding, so no further
  // waypoint is dropped as a repeat.
  EXPECT_EQ(generator.transform().childCount(), TobogganGenerator::kMaxLength);
  EXPECT_EQ(TobogganGenerator::TotalPath.size(),
            static_cast<std::size_t>(TobogganGenerator::kMaxLength) + 1);
}

TEST_F(TobogganTest, SledAdvancesAlongItsSegmentAndSitsOnTheTrack) {
  Movements& sled = SledOnGround(Line(3, 10));
  // Only the transform is lifted. The point on the path stays at the origin, so the first check
  // below sees pure travel: 6 units per second for 1/60 s is 0.1.
  sled.transform().SetPosition({0, 0.5f, 0});
  rig_.Frames(1);
  EXPECT_TRUE(Near(sled.posOnPath, {0, 0, 6 * TobogganRuntime::kFrame}, 1e-5f));
  EXPECT_EQ(sled.actualWaypoint, 0);
  // Drawn towards the ground below its point by frame time × moveHardness of the way.
  EXPECT_LT(sled.transform().position().y, 0.5f);
  EXPECT_GT(sled.transform().position().y, 0.45f);
  sled.speedMultiplicator = 2.0f;
  rig_.Frames(1);
  // The first frame covered 6 frame times and the doubled speed adds 12, giving 18 in all, or 0.3
  // units.
  EXPECT_NEAR(sled.posOnPath.z, 18 * TobogganRuntime::kFrame, 1e-5f);
}

TEST_F(TobogganTest, SledChangesSegmentInTheFrameAfterReachingItsEnd) {
  Movements& sled = SledOnGround({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 20}});
  // The point is put right on the end of the first segment, so this frame switches segments and
  // the next one moves along +x by 0.1.
  sled.posOnPath = {0, 0, 10};
  rig_.Frames(1);
  EXPECT_EQ(sled.actualWaypoint, 1);
  EXPECT_EQ(sled.nextWaypoint(), 2);
  EXPECT_TRUE(Near(sled.posOnPath, {0, 0, 10}, 0.0f)) << "no advance while changing segment";
  rig_.Frames(1);
  EXPECT_TRUE(Near(sled.posOnPath, {6 * TobogganRuntime::kFrame, 0, 10}, 1e-5f));
  // The heading turns towards the new segment.
  EXPECT_GT(sled.transform().forward().x, 0.0f);
}

TEST_F(TobogganTest, SledParksAtTheLastWaypointForGood) {
  Movements& sled = SledOnGround(Line(3, 10));
  engine::Transform& parent = rig_.Point(Vector3::zero);
  sled.transform().SetParent(&parent);
  // The sled is on its last segment with its point already at the end, so the next frame has no
  // further segment to switch to.
  sled.actualWaypoint = 1;
  sled.posOnPath = {0, 0, 20};
  sled.transform().SetPosition({0, 0, 19.5f});
  rig_.Frames(1);
  EXPECT_EQ(sled.actualWaypoint, 2);
  EXPECT_FALSE(sled.enabled());
  // Under a holder of its own, beside its former parent, at its place.
  engine::Transform* holder = sled.transform().parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->parent(), &parent);
  EXPECT_TRUE(Near(holder->position(), sled.transform().position(), 0.02f));
  // The holder's stretch along z and its turn may vary, so the checks accept a range: 1 to 1.2 for
  // the scale and up to 5 degrees either way for the yaw.
  EXPECT_GE(holder->localScale().z, 1.0f);
  EXPECT_LE(holder->localScale().z, 1.2f);
  EXPECT_NEAR(holder->localScale().x, 1.0f, 1e-6f);
  // The difference is taken as the shortest turn, since angles wrap at 360: 358 against 2 counts
  // as 4 degrees.
  const float turn =
      engine::Mathf::DeltaAngle(sled.transform().eulerAngles().y, holder->eulerAngles().y);
  EXPECT_LE(std::fabs(turn), 5.0f + 1e-3f);
  const Vector3 parked = sled.transform().position();
  // The sled is disabled, so half a second of further frames must leave both the transform and the
  // path point exactly as they were.
  rig_.Frames(30);
  EXPECT_TRUE(Near(sled.transform().position(), parked, 0.0f));
  EXPECT_TRUE(Near(sled.posOnPath, {0, 0, 20}, 0.0f));
}

TEST_F(TobogganTest, SledIsThrownOffOnlyPastTheThreshold) {
  struct Case {
    float deviation;
    float threshold;
    bool thrown;
  };
  // The size of the deviation counts, not its sign, and it must exceed the threshold: 0.4 against
  // 0.4 stays on. With a threshold of 0 the slightest deviation throws the sled, but a deviation
  // of 0 does not.
  const Case cases[] = {{0.5f, 0.4f, true},
                        {-0.5f, 0.4f, true},
                        {0.4f, 0.4f, false},
                        {-0.1f, 0.0f, true},
                        {0.0f, 0.0f, false}};
  for (const Case& c : cases) {
    TobogganRuntime rig;
    Ground(rig.world(), Vector3::zero, {200, 1, 200});
    TobogganGenerator::TotalPath = Line(3, 10);
    auto& sled = rig.world().CreateObject("Sled").AddComponent<Movements>();
    sled.deviation = c.deviation;
    sled.ejectionThresold = c.threshold;
    rig.Frames(1);
    EXPECT_EQ(!sled.onPath, c.thrown) << c.deviation << " past " << c.threshold;
  }
}

TEST_F(TobogganTest, AThrownSledLevelsOutAndJumpsToItsSide) {
  Movements& sled = SledOnGround(Line(3, 10));
  sled.transform().SetPosition({0, 2, 5});
  sled.transform().SetEulerAngles({30, 90, 0});  // heading +x, so its right is -z
  sled.ejectionForce = 1.5f;
  // The sign of the deviation picks the side and its size does not scale the jump: -0.1 still
  // moves the sled the full 1.5 to the left, z from 5 to 6.5, and 1.5 up, y from 2 to 3.5.
  sled.deviation = -0.1f;
  sled.StartFly();
  EXPECT_FALSE(sled.onPath);
  EXPECT_NEAR(sled.transform().eulerAngles().x, 0.0f, 1e-3f);
  EXPECT_NEAR(sled.transform().eulerAngles().y, 90.0f, 1e-3f);
  // Left (+z here) and up by the ejection force.
  EXPECT_TRUE(Near(sled.transform().position(), {0, 3.5f, 6.5f}));
}

TEST_F(TobogganTest, InTheAirTheSledFallsByFrameAndGlidesBySecond) {
  // Falling takes 0.1 per frame at either rate, so three frames always drop 0.3. Gliding depends
  // on time: 0.6 units at 30 frames per second but 0.15 at 120. There is no ground in this world,
  // so the sled cannot land meanwhile.
  for (const float dt : {1.0f / 30.0f, 1.0f / 120.0f}) {
    TobogganRuntime rig;
    TobogganGenerator::TotalPath = Line(3, 10);
    auto& sled = rig.world().CreateObject("Sled").AddComponent<Movements>();
    sled.transform().SetPosition({0, 50, 0});
    sled.onPath = false;
    sled.fallSpeed = 0.1f;
    sled.flyingSpeed = 6.0f;
    rig.world().RunFrames(3, dt);
    EXPECT_TRUE(Near(sled.transform().position(), {0, 50 - 3 * 0.1f, 3 * dt * 6}, 1e-4f)) << dt;
    EXPECT_FALSE(sled.onPath);
  }
}

TEST_F(TobogganTest, ALandingResumesTheRideAtTheNearestWaypoint) {
  struct Case {
    float z;
    int waypoint;
  };
  // Waypoints every 10 units along z; the sled had passed them all.
  const Case cases[] = {{71, 7}, {75, 7}, {2, 0}, {200, 9}};
  // At z = 75 the waypoints at 70 and 80 are equally near and the earlier one wins. Past the end,
  // 200 resolves to the last waypoint at 90. The sled starts with waypoint 9, so a result of 0
  // shows that the search also covers waypoints behind it.
  for (const Case& c : cases) {
    TobogganRuntime rig;
    Ground(rig.world(), {0, -0.5f, 100}, {50, 1, 300});
    TobogganGenerator::TotalPath = Line(10, 10);
    auto& sled = rig.world().CreateObject("Sled").AddComponent<Movements>();
    sled.actualWaypoint = 9;
    sled.onPath = false;
    sled.fallSpeed = 0.1f;
    sled.flyingSpeed = 0.0f;
    sled.transform().SetPosition({0, 0.3f, c.z});
    rig.Frames(1);
    EXPECT_TRUE(sled.onPath) << c.z;
    EXPECT_EQ(sled.actualWaypoint, c.waypoint) << c.z;
    // The path point is set on the waypoint itself, not on the spot where the sled touched down.
    EXPECT_TRUE(Near(sled.posOnPath, {0, 0, 10.0f * static_cast<float>(c.waypoint)}, 0.0f));
  }
}

TEST_F(TobogganTest, WithoutWaypointsTheSledStaysWithALogLine) {
  struct Case {
    std::vector<Vector3> waypoints;
    bool inTheAir;
  };
  // A single waypoint is refused like an empty list, since a segment needs two ends.
  const Case cases[] = {{{}, false}, {{{0, 0, 0}}, false}, {{}, true}};
  for (const Case& c : cases) {
    TobogganRuntime rig;
    Ground(rig.world(), Vector3::zero, {50, 1, 50});
    TobogganGenerator::TotalPath = c.waypoints;
    auto& sled = rig.world().CreateObject("Sled").AddComponent<Movements>();
    // The slab is centred at 0, so its top is at 0.5. From 0.6 the airborne sled reaches it within
    // the ten frames at 0.05 each.
    sled.transform().SetPosition({1, c.inTheAir ? 0.6f : 2.0f, 1});
    sled.onPath = !c.inTheAir;
    sled.fallSpeed = 0.05f;
    sled.flyingSpeed = 0.0f;
    engine::LogCapture log;
    rig.Frames(10);
    const std::string line = "Movements on 'Sled': a ride needs two waypoints, the track has " +
                             std::to_string(c.waypoints.size()) + "; the sled stays where it is";
    // The line must appear once in ten frames, not once a frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, line), 1) << c.waypoints.size();
    if (c.inTheAir) {
      // It comes down onto the track but has nowhere to ride: it stays in the air.
      EXPECT_FALSE(sled.onPath);
    } else {
      EXPECT_TRUE(Near(sled.transform().position(), {1, 2, 1}, 0.0f));
      EXPECT_TRUE(sled.enabled());
    }
  }
}

TEST_F(TobogganTest, TimedPushAndMultiplierUndoThemselves) {
  Movements& sled = SledOnGround(Line(3, 100));
  // Raised well above the push of 0.3, so the sled is not thrown off while the deviation builds
  // up.
  sled.ejectionThresold = 2.0f;
  sled.ApplyTempMultiplicator(2.0f, 0.5f);
  sled.ApplyTempMultiplicator(1.5f, 1.0f);
  // Boosts add their excess over 1 instead of multiplying: 1 + 1 + 0.5 = 2.5. Each takes back its
  // own share when it ends, leaving 1.5 after half a second and 1 after a full one.
  EXPECT_FLOAT_EQ(sled.speedMultiplicator, 2.5f);
  // Steps of 1/64 s add up exactly: 16 of them make the push's 0.25 s.
  world().time().fixedDeltaTime = 1.0f / 64.0f;
  sled.ApplyTempDeviation(0.3f, 0.25f);
  // The flag is false while a push is being applied and returns to true once it is complete.
  EXPECT_FALSE(sled.deviationModifAuthorization);
  rig_.Seconds(0.6f);
  // The whole push is in, spread over the steps; the first boost is over.
  EXPECT_NEAR(sled.deviation, 0.3f, 1e-4f);
  EXPECT_TRUE(sled.deviationModifAuthorization);
  EXPECT_FLOAT_EQ(sled.speedMultiplicator, 1.5f);
  // Brings the total to 1.1 s, past the second boost's full second. Even at the top speed of 15
  // the sled covers under 17 units, far from the end of its 100-unit segment.
  rig_.Seconds(0.5f);
  EXPECT_FLOAT_EQ(sled.speedMultiplicator, 1.0f);
}

}  // namespace
}  // namespace game
