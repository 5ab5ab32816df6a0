/*
 * Checks how the race setup joins the points of the track segments and the finish line into one
 * list, turns that list into the track path and hands the path to every follower. RaceScene builds
 * a scene inside a batch, and ending the batch wakes the components, so the setup has already run
 * once when Build returns. The tests then read the outcome through the plain pointers RaceScene
 * keeps, or break a reference and call a setup method again. Those pointers lead to objects of the
 * world and are good only as long as their RaceScene lives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RaceRuntime.h"
#include "engine/core/Log.h"
#include "engine/path/TrackPath.h"
#include "engine/render/RenderSettings.h"
#include "game/race/AIPathFollower.h"
#include "game/race/Finish.h"
#include "game/race/GameManager.h"
#include "game/race/PathFollower.h"
#include "game/race/WayPoints.h"

namespace game {
namespace {

using engine::LogLevel;
using engine::Vector3;

// How a test scene lays out its track: the points of each segment (none = a segment object
// without WayPoints), the finish line's points, and the anchors the scene gave the path itself.
struct TrackLayout {
  std::vector<std::vector<Vector3>> segments;
  // Segments past the end of this list count as having WayPoints, so an empty list means that all
  // of them do.
  std::vector<bool> segmentHasWayPoints;
  std::vector<Vector3> finishPoints;
  std::vector<Vector3> sceneAnchors;
};

// A gameplay scene with its race setup, built in code.
class RaceScene {
 public:
  // The display settings and the environment as the window driver provides them.
  RaceScene() {
    // Starts away from the 60 the tests expect, so that reading 60 later proves the setup wrote
    // it. Both objects are provided before anything is built, because the setup uses them as it
    // wakes.
    display.targetFrameRate = 30;
    world().Provide(display);
    world().Provide(environment);
  }

  engine::World& world() { return race.world(); }

  // Builds the scene in one batch, so the race setup wakes with everything configured, as it does
  // when a scene file loads. Each segment is a moved and turned object whose points are its
  // children: the path must see their world positions.
  GameManager& Build(const TrackLayout& layout) {
    world().BeginBatch();
    engine::GameObject& root = world().CreateObject("Race");
    manager = &root.AddComponent<GameManager>();
    for (std::size_t s = 0; s < layout.segments.size(); ++s) {
      engine::GameObject& segment = world().CreateObject("Segment");
      // Segment 0 stands at x = 100, segment 1 at x = 200. InSegment repeats this placement and
      // turn, so the two must change together.
      segment.transform().SetPosition({100.0f * static_cast<float>(s + 1), 0.0f, 0.0f});
      segment.transform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
      // The segment is listed before the check for WayPoints, so one without the component still
      // takes up a slot in Paths and the setup has to pass over it.
      manager->Paths.emplace_back(segment);
      if (s < layout.segmentHasWayPoints.size() && !layout.segmentHasWayPoints[s]) continue;
      WayPoints& points = segment.AddComponent<WayPoints>();
      for (const Vector3& p : layout.segments[s])
        points.waypoints.emplace_back(race.Point(p, &segment.transform()));
    }
    Finish& finishLine = world().CreateObject("Finish").AddComponent<Finish>();
    // These points have no parent, so unlike the segment points their local positions are already
    // world positions.
    for (const Vector3& p : layout.finishPoints)
      finishLine.finishLineWayPoints.emplace_back(race.Point(p));
    manager->finish = engine::Ref<Finish>(finishLine);
    trackPath = &world().CreateObject("Path").AddComponent<engine::TrackPath>();
    trackPath->anchors = layout.sceneAnchors;
    manager->path = engine::Ref<engine::TrackPath>(trackPath);
    // The car itself is not needed here: its follower sits on an inactive object.
    engine::GameObject& car = world().CreateObject("PlayerCar");
    // The object is inactive before the follower is added, so the follower does not start running
    // when the batch ends. The setup can still write its trackPath.
    car.SetActive(false);
    follower = &car.AddComponent<PathFollower>();
    manager->playerPathFollower = engine::Ref<PathFollower>(follower);
    for (int i = 0; i < kAiCars; ++i) {
      engine::GameObject& aiCar = world().CreateObject("AiCar");
      aiCar.SetActive(false);
      aiFollowers.push_back(&aiCar.AddComponent<AIPathFollower>());
      manager->aIPathFollower.emplace_back(aiFollowers.back());
    }
    // The components wake here, with all references in place. Anything a test wants the first
    // setup run to see has to be set before this call.
    world().EndBatch();
    return *manager;
  }

  // Reads the anchors back from the bezier path rather than from the anchors field, so the result
  // shows what the path was really built from. It is empty when there is no bezier path.
  std::vector<Vector3> Anchors() const {
    std::vector<Vector3> out;
    if (const engine::BezierPath* bezier = trackPath->bezierPath()) {
      for (int i = 0; i < bezier->NumAnchors(); ++i)
        out.push_back(bezier->GetAnchor(i));
    }
    return out;
  }

  // Before the runtime, so they outlive the world they are provided to.
  engine::RenderSettings display;
  engine::Environment environment;
  testing::RaceRuntime race;
  // Declared after the runtime, so it is created once the runtime is up and destroyed before the
  // runtime is.
  engine::LogCapture log;
  static constexpr int kAiCars = 5;

  GameManager* manager = nullptr;
  engine::TrackPath* trackPath = nullptr;
  PathFollower* follower = nullptr;
  // Build appends here without clearing, so a second Build on the same scene would leave ten
  // entries instead of five.
  std::vector<AIPathFollower*> aiFollowers;
};

// The scene is a base class so that tests can use its members directly. GoogleTest makes a new
// fixture for each test, so each one starts with its own world and an empty scene.
class RaceSetupTest : public ::testing::Test, public RaceScene {};

// World position of local point p in segment s of Build (moved 100 (s+1) along x, turned 90°).
Vector3 InSegment(int s, Vector3 p) {
  // The turn comes before the shift, as in a parent transform: the local origin of segment 1 comes
  // out at (200, 0, 0), and its other points are turned around that spot.
  return Vector3{100.0f * static_cast<float>(s + 1), 0.0f, 0.0f} +
         engine::Quaternion::Euler(0.0f, 90.0f, 0.0f) * p;
}

void ExpectSamePoints(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected) {
  // Unequal sizes end this helper before the loop could read past the shorter list. Only the
  // helper returns; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << "point " << i;
    EXPECT_NEAR(actual[i].z, expected[i].z, 1e-4f) << "point " << i;
  }
}

TEST_F(RaceSetupTest, ThreadsThePathThroughSegmentsThenTheFinishLine) {
  struct Case {
    const char* name;
    TrackLayout layout;
    std::vector<Vector3> anchors;
  };
  // The points vary in x, y and z, so a missed turn, a missed shift or a wrong order changes the
  // expected anchors. With two segments the list holds 3 + 4 + 2 = 9 of them.
  const std::vector<Vector3> a = {{0, 0, 0}, {0, 1, 10}, {2, 0, 20}};
  const std::vector<Vector3> b = {{0, 0, 0}, {0, 0, 5}, {-3, 1, 9}, {0, 0, 15}};
  const std::vector<Vector3> finishPoints = {{400, 2, 50}, {400, 2, 60}};
  std::vector<Vector3> nine;
  for (const Vector3& p : a)
    nine.push_back(InSegment(0, p));
  for (const Vector3& p : b)
    nine.push_back(InSegment(1, p));
  nine.insert(nine.end(), finishPoints.begin(), finishPoints.end());
  // The segment without WayPoints keeps index 1, so b belongs to segment 2 here and its points are
  // placed around x = 300 rather than 200.
  std::vector<Vector3> skipped;
  for (const Vector3& p : a)
    skipped.push_back(InSegment(0, p));
  for (const Vector3& p : b)
    skipped.push_back(InSegment(2, p));
  skipped.insert(skipped.end(), finishPoints.begin(), finishPoints.end());

  const Case cases[] = {
      {"two segments and a finish line", {{a, b}, {}, finishPoints, {}}, nine},
      {"a segment without WayPoints", {{a, {}, b}, {true, false, true}, finishPoints, {}}, skipped},
      {"only the finish line", {{}, {}, finishPoints, {}}, finishPoints},
      // Duplicates and sharp turns reach the path as listed.
      {"a repeated point",
       {{{{0, 0, 0}, {0, 0, 0}}}, {}, {{0, 0, 0}}, {}},
       {InSegment(0, {0, 0, 0}), InSegment(0, {0, 0, 0}), {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a scene of its own, because Build adds to what is already there. The
    // fixture's own scene stays unbuilt in this test.
    RaceScene fresh;
    fresh.Build(c.layout);
    // The gathered list and the anchors of the finished path are compared separately, so a failure
    // tells whether the gathering or the handing over went wrong.
    ExpectSamePoints(fresh.manager->mainControlPoints, c.anchors);
    ExpectSamePoints(fresh.Anchors(), c.anchors);
    EXPECT_EQ(fresh.follower->trackPath.get(), fresh.trackPath);
  }
}

TEST_F(RaceSetupTest, OnlyTheFinishLineGivesAStraightPathThroughItsPoints) {
  Build({{}, {}, {{0, 0, 0}, {0, 0, 30}}, {}});
  const auto& sampled = trackPath->path();
  ASSERT_NE(sampled, nullptr);
  EXPECT_NEAR(sampled->length(), 30.0f, 1e-3f);
  // On a straight line along z the distance travelled equals z, so 12 units along the path must
  // give z = 12. A lookup by curve parameter instead of by distance could miss that.
  const Vector3 middle = sampled->GetPointAtDistance(12.0f, engine::EndOfPathInstruction::Stop);
  EXPECT_NEAR(middle.x, 0.0f, 1e-4f);
  EXPECT_NEAR(middle.z, 12.0f, 1e-3f);
}

TEST_F(RaceSetupTest, ConfiguredControlPointsStayAtTheHead) {
  world().BeginBatch();
  GameManager& early = world().CreateObject("Race").AddComponent<GameManager>();
  // The batch is still open, so the component has not woken and this point is in its list before
  // the setup adds others.
  early.mainControlPoints = {{-5, 0, -5}};
  Finish& finishLine = world().CreateObject("Finish").AddComponent<Finish>();
  finishLine.finishLineWayPoints = {engine::Ref<engine::Transform>(race.Point({0, 0, 0})),
                                    engine::Ref<engine::Transform>(race.Point({0, 0, 10}))};
  early.finish = engine::Ref<Finish>(finishLine);
  engine::TrackPath& holder = world().CreateObject("Path").AddComponent<engine::TrackPath>();
  early.path = engine::Ref<engine::TrackPath>(holder);
  world().EndBatch();
  ASSERT_NE(holder.bezierPath(), nullptr);
  // There are three anchors: the configured point at index 0 and the two finish points at 1 and 2.
  // Checking the first and the last shows that the new points were appended and replaced nothing.
  ExpectSamePoints({holder.bezierPath()->GetAnchor(0), holder.bezierPath()->GetAnchor(2)},
                   {{-5, 0, -5}, {0, 0, 10}});
}

TEST_F(RaceSetupTest, WithoutPointsThePathStaysAsConfiguredAndIsStillHandedOver) {
  const std::vector<Vector3> scene = {{0, 0, 0}, {10, 0, 10}, {20, 0, 0}};
  // One segment whose WayPoints lists nothing, and a finish line without points, so the setup
  // gathers nothing at all. The empty log below shows that this is no error.
  Build({{{}}, {}, {}, scene});
  EXPECT_TRUE(manager->mainControlPoints.empty());
  ExpectSamePoints(Anchors(), scene);
  EXPECT_EQ(follower->trackPath.get(), trackPath);
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(RaceSetupTest, EveryCarSharesTheOneSampledPath) {
  Build({{{{0, 0, 0}, {0, 0, 10}}}, {}, {{0, 0, 20}}, {}});
  ASSERT_NE(follower->trackPath.get(), nullptr);
  EXPECT_EQ(follower->trackPath.get(), manager->path.get());
  // Compares addresses, so an equal but separately sampled path would fail.
  EXPECT_EQ(follower->trackPath->path().get(), trackPath->path().get());
  ASSERT_EQ(aiFollowers.size(), static_cast<std::size_t>(kAiCars));
  for (const AIPathFollower* ai : aiFollowers)
    EXPECT_EQ(ai->trackPath.get(), trackPath);
  // The track holds it, and so does the cache of sampled paths the next race finds it in.
  EXPECT_EQ(trackPath->path().use_count(), 2) << "the race setup keeps no copy of the sampled path";
}

TEST_F(RaceSetupTest, AMissingAiFollowerStopsTheHandOutThere) {
  Build({{}, {}, {{0, 0, 0}, {0, 0, 20}}, {}});
  // Build has already filled these in. Clearing them lets the checks below see only what the
  // second hand-out writes.
  for (AIPathFollower* ai : aiFollowers)
    ai->trackPath = nullptr;
  // Only the manager's entry is emptied; the follower itself still exists in the scene.
  manager->aIPathFollower[2] = nullptr;
  log.Clear();
  manager->SetPlayer_AiPaths();
  EXPECT_EQ(
      log.Count(LogLevel::Error, "GameManager: AI path follower 2 of aIPathFollower is missing"),
      1);
  // The hand-out runs in list order: 0 and 1 get the path before the gap at 2 stops it, so 3 and 4
  // stay null.
  EXPECT_EQ(aiFollowers[0]->trackPath.get(), trackPath);
  EXPECT_EQ(aiFollowers[1]->trackPath.get(), trackPath);
  EXPECT_EQ(aiFollowers[3]->trackPath.get(), nullptr);
  EXPECT_EQ(aiFollowers[4]->trackPath.get(), nullptr);
}

TEST_F(RaceSetupTest, RegistersItselfAndSetsTheDisplayUp) {
  GameManager& first = Build({{}, {}, {{0, 0, 0}, {0, 0, 1}}, {}});
  EXPECT_EQ(GameManager::Instance.get(), &first);
  EXPECT_EQ(display.targetFrameRate, 60);
  // A haze that hides the far end of the view, wherever the camera's far clip is.
  EXPECT_GT(environment.fogDensity, 0.0f);
  EXPECT_GT(environment.farFade, 0.0f);
  // The next gameplay scene's race setup takes over.
  GameManager& second = world().CreateObject("NextRace").AddComponent<GameManager>();
  EXPECT_EQ(GameManager::Instance.get(), &second);
}

TEST_F(RaceSetupTest, ABrokenReferenceStopsTheBuildAndKeepsTheScenePath) {
  const std::vector<Vector3> scene = {{0, 0, 0}, {0, 0, 50}};
  const std::vector<Vector3> a = {{0, 0, 0}, {0, 0, 10}};
  struct Case {
    const char* name;
    void (*breakIt)(GameManager&);
    const char* error;
    // How many points are in the list when the build stops: 2 after the first segment, 4 after
    // both segments, 6 once the finish line's points are in as well.
    std::size_t pointsTaken;
  };
  const Case cases[] = {
      {"missing Paths entry", [](GameManager& m) { m.Paths.insert(m.Paths.begin() + 1, nullptr); },
       "GameManager: track segment 1 of Paths is missing", 2},
      {"missing finish", [](GameManager& m) { m.finish = nullptr; },
       "GameManager: the finish line is missing", 4},
      {"missing path", [](GameManager& m) { m.path = nullptr; },
       "GameManager: the track path is missing", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaceScene fresh;
    fresh.Build({{a, a}, {}, {{0, 0, 60}, {0, 0, 70}}, scene});
    // Run the build again on the broken configuration, from a clean list and the scene's path.
    fresh.manager->mainControlPoints.clear();
    c.breakIt(*fresh.manager);
    // The run inside Build replaced the scene's anchors with gathered points, so they have to be
    // put back before checking that a stopped build leaves them alone.
    fresh.trackPath->SetAnchors(scene);
    fresh.log.Clear();
    fresh.manager->ConstructLine();
    EXPECT_TRUE(fresh.log.Contains(LogLevel::Error, c.error));
    EXPECT_EQ(fresh.manager->mainControlPoints.size(), c.pointsTaken);
    // In the missing path case only the manager's reference is null; the scene's own pointer still
    // reaches the path object.
    ExpectSamePoints(fresh.Anchors(), scene);
  }
}

TEST_F(RaceSetupTest, BrokenSceneStillRegistersAndAsksForTheFrameRate) {
  world().BeginBatch();
  GameManager& broken = world().CreateObject("Race").AddComponent<GameManager>();
  world().EndBatch();
  EXPECT_EQ(GameManager::Instance.get(), &broken);
  EXPECT_EQ(display.targetFrameRate, 60);
  // Both messages are expected from one wake: the build that stops at the finish line does not
  // keep the hand-out to the followers from being tried.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameManager: the finish line is missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameManager: the player's path follower is missing"));
}

TEST_F(RaceSetupTest, ASinglePointCannotFormAPath) {
  Build({{}, {}, {{0, 0, 5}}, {}});
  EXPECT_EQ(trackPath->path(), nullptr);
  EXPECT_FALSE(trackPath->error().empty());
  // The path was asked for again just above, yet the error may be logged only once. The quoted
  // name is the one Build gives the object.
  EXPECT_EQ(log.Count(LogLevel::Error, "TrackPath on 'Path': " + trackPath->error()), 1);
}

}  // namespace
}  // namespace game
