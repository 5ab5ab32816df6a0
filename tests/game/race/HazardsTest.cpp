/*
 * Checks how race hazards react to cars: jump pads, no-fly zones, obstacles, props, the ground,
 * contact feedback and the tutorial release, and that a scene file can configure them. Tests set
 * follower fields by hand, then either call a hazard's handler directly or move a car into the
 * hazard and run one frame so that the physics step reports the contact. Timed effects are
 * bracketed by a check shortly before the due time and another shortly after. Haptics are read by
 * draining a queue, so leftovers from setup are taken out before the part under test. Ai_ID keeps
 * its lock, timer and instance in static members, which outlive a single rig.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/SceneLoader.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/flow/SavedState.h"
#include "game/race/AI.h"
#include "game/race/AIPathFollower.h"
#include "game/race/Ai_ID.h"
#include "game/race/Bumper.h"
#include "game/race/Ground.h"
#include "game/race/NoFlyManager.h"
#include "game/race/ObstacleControl.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "game/race/PlayerJump.h"
#include "game/race/PlayerTrigerAndHit.h"
#include "game/race/ProbsManager.h"
#include "tests/game/race/CarRig.h"
#include "tests/game/race/HazardsRig.h"

namespace game::testing::hazards {
namespace {

using engine::HapticPattern;
using engine::LogLevel;
using engine::Vector3;
using Haptics = std::vector<HapticPattern>;

// ---------------------------------------------------------------------------------------------
// Jump pads

struct JumpCase {
  const char* name;
  bool canPlayerJump;
  bool canAiJump;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class JumpPadTest : public ::testing::TestWithParam<JumpCase> {};

// The two cars reach the pad by different routes: the player's box is handed straight to the
// handler, while the AI car is moved into the volume and picked up by the physics step. An open
// pad takes the car off its path and sets istransation; a closed one leaves both flags as they
// were.
TEST_P(JumpPadTest, LaunchesTheCarsItIsOpenTo) {
  const JumpCase& c = GetParam();
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar({-10.0f, 0.0f, 0.0f});
  AiCar ai = rig.AddAiCar({10.0f, 0.0f, 0.0f});
  engine::BoxCollider& volume = rig.AddBox("JumpPad", {0.0f, 0.0f, 30.0f}, {6, 2, 4}, true);
  PlayerJump& pad = volume.gameObject().AddComponent<PlayerJump>();
  pad.canPlayerJump = c.canPlayerJump;
  pad.canAiJump = c.canAiJump;
  rig.Frames(1);
  // A non-zero deviation is needed to see the launch mirror it: 0.6 becomes -0.6 on a pad open to
  // AI cars and stays 0.6 otherwise.
  ai.follower->deviation = 0.6f;

  pad.OnTriggerEnter(*player.box);
  EXPECT_EQ(player.follower->istransation, c.canPlayerJump);
  EXPECT_EQ(player.follower->onPath, !c.canPlayerJump);

  // The AI car goes through the pad for real.
  ai.MoveTo({0.0f, 0.0f, 30.0f});
  rig.Frames(1);
  EXPECT_FLOAT_EQ(ai.follower->deviation, c.canAiJump ? -0.6f : 0.6f);
  EXPECT_EQ(ai.follower->istransation, c.canAiJump);
  EXPECT_EQ(ai.follower->onPath, !c.canAiJump);
}

INSTANTIATE_TEST_SUITE_P(Hazards, JumpPadTest,
                         ::testing::Values(JumpCase{"Both", true, true},
                                           JumpCase{"PlayerOnly", true, false},
                                           JumpCase{"AiOnly", false, true},
                                           JumpCase{"Neither", false, false}),
                         [](const auto& info) { return info.param.name; });

class JumpPadTutorialTest : public ::testing::TestWithParam<bool> {};

// The pad is a solid box here, so the release comes through OnCollisionEnter and not through the
// trigger handler used by the launch tests. The hold must end with or without a tutorial provider
// in the scene; only the side effect on the provider differs.
TEST_P(JumpPadTutorialTest, PlayerHittingThePadEndsTheTutorialHold) {
  const bool withTutorial = GetParam();
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar();
  AiCar ai = rig.AddAiCar({10.0f, 0.0f, 0.0f});
  PlayerJump& pad = rig.AddBox("JumpPad", {0.0f, 0.0f, 30.0f}, {6, 2, 4}, false)
                        .gameObject()
                        .AddComponent<PlayerJump>();
  TutorialManager* tutorial =
      withTutorial ? &rig.world.CreateObject("Tutorial").AddComponent<TutorialManager>() : nullptr;
  rig.Frames(1);
  // Guards the setup: the static instance has to be this rig's player follower, or the isTutorial
  // checks below could be looking at a different object from the one the pad changes.
  ASSERT_EQ(PathFollower::instance.get(), player.follower);

  engine::LogCapture log;
  player.follower->isTutorial = true;
  // The AI contact comes first, while the hold is still set. After the player's contact has
  // cleared it, a wrong release by an AI car could no longer be seen.
  pad.OnCollisionEnter(ai.Contact());
  EXPECT_TRUE(player.follower->isTutorial) << "only the player's car counts";
  EXPECT_TRUE(log.Records().empty());

  pad.OnCollisionEnter(player.Contact());
  EXPECT_FALSE(player.follower->isTutorial);
  // With a provider, isTrigerDoneUp is set and its sibling isTrigerDone must stay false, since
  // that one belongs to PlayerTrigerAndHit. Without one, the missing provider is reported once at
  // Info level.
  if (tutorial) {
    EXPECT_TRUE(tutorial->isTrigerDoneUp);
    EXPECT_FALSE(tutorial->isTrigerDone);
  } else {
    EXPECT_EQ(log.Count(LogLevel::Info, "No TutorialManager in this scene: isTrigerDoneUp not set"),
              1);
  }
}

INSTANTIATE_TEST_SUITE_P(Hazards, JumpPadTutorialTest, ::testing::Bool());

// ---------------------------------------------------------------------------------------------
// No-fly zones

class NoFlyZoneTest : public ::testing::TestWithParam<bool> {};

// The zones do not count overlaps: entering one forbids flight and leaving one allows it, even if
// the car is still inside the other. The walk goes through both zones forwards and then backwards
// to show this from either side.
TEST_P(NoFlyZoneTest, LeavingAnyZoneAllowsFlightAgain) {
  const bool playerCar = GetParam();
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar({-30.0f, 0.0f, 0.0f});
  AiCar ai = rig.AddAiCar({-40.0f, 0.0f, 0.0f});
  // Two zones overlapping between x = 7 and x = 10.
  rig.AddBox("ZoneA", {5.0f, 0.5f, 0.0f}, {10, 4, 10}, true)
      .gameObject()
      .AddComponent<NoFlyManager>();
  rig.AddBox("ZoneB", {12.0f, 0.5f, 0.0f}, {10, 4, 10}, true)
      .gameObject()
      .AddComponent<NoFlyManager>();
  // A reference to the chosen car's flag, so the loop below reads the live value after each frame
  // without asking again which car is being tested.
  bool& canFly = playerCar ? player.follower->canFly : ai.follower->canFly;
  const auto moveTo = [&](float x) {
    if (playerCar) {
      player.MoveTo({x, 0.0f, 0.0f});
    } else {
      ai.MoveTo({x, 0.0f, 0.0f});
    }
  };
  rig.Frames(1);
  // Set after the first frame so that the walk starts from a known true, and the first false can
  // only come from entering a zone.
  canFly = true;

  struct Step {
    float x;
    bool canFly;
  };
  // The body is 1.6 wide around x.
  const Step steps[] = {{-5.0f, true}, {3.0f, false},  {8.5f, false}, {13.0f, true},
                        {20.0f, true}, {13.0f, false}, {8.5f, false}, {3.0f, true}};
  for (const Step& step : steps) {
    moveTo(step.x);
    rig.Frames(1);
    EXPECT_EQ(canFly, step.canFly) << "at x = " << step.x;
  }
}

INSTANTIATE_TEST_SUITE_P(Hazards, NoFlyZoneTest, ::testing::Bool());

// ---------------------------------------------------------------------------------------------
// Obstacles

struct ObstacleCase {
  const char* name;
  bool hitterIsPlayer;
  bool alreadyHit;
  bool landBoost;
  float hitterSpeed;
  // Expected: the impulse along the hitter's heading, the hitter's speed afterwards, and the
  // obstacle's record of the player's last hit.
  float impulse;
  float hitterSpeedAfter;
  float currentSpeed;
  Haptics haptics;
};
void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.name; }

class ObstacleTest : public ::testing::TestWithParam<ObstacleCase> {};

// Calls the handler directly, so the obstacle's velocity comes from the kick alone and can be
// compared exactly: impulse divided by mass, for example 16 / 2 = 8 along +x. The obstacle has no
// gravity, which would otherwise add a downward part.
TEST_P(ObstacleTest, HitKicksTheObstacleAlongTheHittersHeading) {
  const ObstacleCase& c = GetParam();
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar();
  AiCar ai = rig.AddAiCar({10.0f, 0.0f, 0.0f});
  engine::BoxCollider& block = rig.AddBox("Crate", {0.0f, 0.5f, 20.0f}, {1, 1, 1}, false);
  engine::Rigidbody& body = block.gameObject().AddComponent<engine::Rigidbody>();
  body.mass = 2.0f;
  body.useGravity = false;
  ObstacleControl& obstacle = block.gameObject().AddComponent<ObstacleControl>();
  rig.Frames(1);
  ASSERT_EQ(obstacle.rigidbody.get(), &body);
  // Throws away whatever was queued during setup, so the read at the end returns just the haptics
  // of this hit.
  rig.Haptics();

  // The hitting car heads along +x.
  engine::GameObject& car = c.hitterIsPlayer ? *player.root : *ai.root;
  // A yaw of 90 degrees turns the heading from +z to +x. The crate stands along +z from the cars,
  // so a kick that followed the line between car and crate instead of the heading would show up in
  // the wrong axis.
  car.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  float& speed = c.hitterIsPlayer ? player.follower->speed : ai.follower->speed;
  speed = c.hitterSpeed;
  player.follower->landBoost = c.landBoost;
  ai.follower->landBoost = c.landBoost;
  // Preset to choose the branch: false makes this the first hit, true makes it a later one. The
  // handler must leave it true in both cases.
  obstacle.collided = c.alreadyHit;

  obstacle.OnCollisionEnter(c.hitterIsPlayer ? player.Contact() : ai.Contact());
  EXPECT_TRUE(obstacle.collided);
  ExpectNear(body.velocity(), Vector3{c.impulse / body.mass, 0.0f, 0.0f}, 1e-3f);
  EXPECT_FLOAT_EQ(speed, c.hitterSpeedAfter);
  EXPECT_FLOAT_EQ(obstacle.currentSpeed, c.currentSpeed);
  EXPECT_EQ(rig.Haptics(), c.haptics);
}

const Haptics kMedium{HapticPattern::MediumImpact};

INSTANTIATE_TEST_SUITE_P(
    Hazards, ObstacleTest,
    ::testing::Values(
        ObstacleCase{"PlayerFirstHit", true, false, false, 20.0f, 16.0f, 5.0f, 16.0f, kMedium},
        ObstacleCase{"LandingPlayerFirstHitKeepsSpeed", true, false, true, 20.0f, 16.0f, 20.0f,
                     16.0f, kMedium},
        ObstacleCase{"SlowPlayerLaterHitUsesMinForce", true, true, false, 12.0f, 10.0f, 12.0f,
                     10.0f, kMedium},
        ObstacleCase{"FastPlayerLaterHitHalfSpeed", true, true, false, 30.0f, 15.0f, 30.0f, 15.0f,
                     kMedium},
        ObstacleCase{
            "AiFirstHitStopsEvenLanding", false, false, true, 20.0f, 16.0f, 5.0f, 0.0f, {}},
        ObstacleCase{
            "SlowAiLaterHitUsesMinForce", false, true, false, 12.0f, 10.0f, 12.0f, 0.0f, {}},
        ObstacleCase{"FastAiLaterHitHalfSpeed", false, true, false, 30.0f, 15.0f, 30.0f, 0.0f, {}}),
    [](const auto& info) { return info.param.name; });

// The same first hit as in the table, this time found by the physics step instead of a direct
// call. The car keeps its default heading along +z, so the kick is read on that axis.
TEST(ObstacleContactTest, PlayerDrivingIntoAnObstacleKnocksItAway) {
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar();
  engine::BoxCollider& block = rig.AddBox("Crate", {0.0f, 0.5f, 5.0f}, {1, 1, 1}, false);
  engine::Rigidbody& body = block.gameObject().AddComponent<engine::Rigidbody>();
  body.mass = 2.0f;
  body.useGravity = false;
  ObstacleControl& obstacle = block.gameObject().AddComponent<ObstacleControl>();
  rig.Frames(2);
  rig.Haptics();
  player.follower->speed = 20.0f;

  // The body (2.4 long) reaches into the crate.
  player.MoveTo({0.0f, 0.0f, 3.6f});
  rig.Frames(1);
  EXPECT_TRUE(obstacle.collided);
  EXPECT_FLOAT_EQ(obstacle.currentSpeed, 16.0f);
  EXPECT_FLOAT_EQ(player.follower->speed, 5.0f);
  EXPECT_EQ(rig.Haptics(), kMedium);
  // A lower bound of 16 / 2 - 0.1 = 7.9 instead of an exact value, because the physics step also
  // works on the crate in this frame.
  EXPECT_GT(body.velocity().z, 16.0f / body.mass - 0.1f);
}

// ---------------------------------------------------------------------------------------------
// Props

struct PropsScene {
  engine::GameObject* group;
  ProbsManager* props;
  std::vector<engine::Rigidbody*> bodies;
};

// Lays out a trigger volume with two crates as its children, both listed in allRigidBodies. The
// volume reaches up to y = 2 and the crates hang from y = 2.5 to 3.5, clear of it. They start
// kinematic, so they stay in the air until something releases them. The crates being children
// matters: switching the group off takes them with it.
PropsScene AddProps(HazardsRig& rig, Vector3 at) {
  PropsScene scene;
  engine::BoxCollider& volume = rig.AddBox("Props", at, {6, 4, 6}, true);
  scene.group = &volume.gameObject();
  scene.props = &scene.group->AddComponent<ProbsManager>();
  for (float x : {-2.0f, 2.0f}) {
    engine::BoxCollider& crate = rig.AddBox("Prop", at + Vector3{x, 3.0f, 0.0f}, {1, 1, 1}, false,
                                            &scene.group->transform());
    engine::Rigidbody& body = crate.gameObject().AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    scene.bodies.push_back(&body);
    scene.props->allRigidBodies.push_back(body);
  }
  return scene;
}

TEST(PropsTest, CarReleasesThePropsAndTheGroupGoesFourSecondsLater) {
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar({0.0f, 0.0f, -20.0f});
  PropsScene scene = AddProps(rig, {0.0f, 0.0f, 20.0f});
  // A full second without a car shows that the props are held and not merely slow to start
  // falling.
  rig.RunFor(1.0f);
  for (engine::Rigidbody* body : scene.bodies) {
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FLOAT_EQ(body->transform().position().y, 3.0f) << "held until a car comes";
  }

  player.MoveTo({0.0f, 0.0f, 20.0f});
  rig.Frames(1);
  for (engine::Rigidbody* body : scene.bodies)
    EXPECT_FALSE(body->isKinematic);
  rig.RunFor(0.5f);
  for (engine::Rigidbody* body : scene.bodies)
    EXPECT_LT(body->transform().position().y, 2.5f);
  // Brackets the 4 s delay: about 0.5 + 3.3 = 3.8 s after the entry the group is still there, and
  // 0.3 s later, at 4.1 s, it is gone.
  rig.RunFor(3.3f);
  EXPECT_TRUE(scene.group->activeSelf());
  rig.RunFor(0.3f);
  EXPECT_FALSE(scene.group->activeSelf());
}

// Entries neither replace nor cancel one another. The player enters at 0 s and the AI car at 2 s,
// so switch-offs are due at 4 s and 6 s. The handler is called directly, which fixes both entry
// times without moving cars.
TEST(PropsTest, EveryEntrySchedulesItsOwnSwitchOff) {
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar({0.0f, 0.0f, -20.0f});
  AiCar ai = rig.AddAiCar({0.0f, 0.0f, -40.0f});
  PropsScene scene = AddProps(rig, {0.0f, 0.0f, 20.0f});
  rig.Frames(1);

  scene.props->OnTriggerEnter(*player.box);
  rig.RunFor(2.0f);
  scene.props->OnTriggerEnter(*ai.box);
  rig.RunFor(2.1f);
  EXPECT_FALSE(scene.group->activeSelf()) << "the first entry's switch-off";
  // Switching the group back on by hand at 4.1 s makes the second switch-off visible. It is still
  // on at 5.9 s and off at 6.1 s, so the pending one survived the group being inactive.
  scene.group->SetActive(true);
  rig.RunFor(1.8f);
  EXPECT_TRUE(scene.group->activeSelf());
  rig.RunFor(0.2f);
  EXPECT_FALSE(scene.group->activeSelf()) << "the second entry's switch-off";
}

TEST(PropsTest, ObjectsWithoutACarTagLeaveThePropsAlone) {
  HazardsRig rig;
  PropsScene scene = AddProps(rig, {0.0f, 0.0f, 20.0f});
  engine::BoxCollider& stray = rig.AddBox("Stray", {0.0f, 0.0f, -5.0f}, {1, 1, 1}, false);
  rig.Frames(1);
  scene.props->OnTriggerEnter(stray);
  // Five seconds is longer than the 4 s delay, so a switch-off wrongly scheduled by the stray box
  // would have happened by now.
  rig.RunFor(5.0f);
  EXPECT_TRUE(scene.group->activeSelf());
  for (engine::Rigidbody* body : scene.bodies)
    EXPECT_TRUE(body->isKinematic);
}

// ---------------------------------------------------------------------------------------------
// Ground

// The player's car of a race (driven, on its track, with the race camera and the game canvas),
// given a body that collides, three crash effects, and the game-over panel on the canvas.
class GroundTest : public ::testing::Test {
 protected:
  // Extends the driven car with what the ground's reaction touches. The additions are made in one
  // batch and the references between them (dead effects, the home button, the canvas's panel) are
  // filled in before the batch ends. The four frames afterwards let the scene settle before a test
  // looks at it.
  GroundTest() : rig(CarRig::Options{.withCanvas = true, .withRaceCamera = true}) {
    engine::World& world = rig.world;
    world.BeginBatch();
    engine::GameObject& body = rig.body->gameObject();
    body.SetTag("Player");
    box = &body.AddComponent<engine::BoxCollider>();
    box->size = HazardsRig::kBodySize;
    box->center = {0.0f, 0.5f, 0.0f};
    engine::Rigidbody& rigidbody = body.AddComponent<engine::Rigidbody>();
    rigidbody.isKinematic = true;
    rigidbody.useGravity = false;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& effect = world.CreateObject("Dead" + std::to_string(i), rig.body);
      dead.push_back(&effect.AddComponent<engine::ParticleEffect>());
      // The effects must be silent at the start, since the tests count which of them is playing
      // after the crash.
      dead.back()->playOnAwake = false;
      rig.follower->dead.push_back(*dead.back());
    }

    engine::GameObject& panelObject = world.CreateObject("GameOverPanel", &rig.canvas->transform());
    panelObject.AddComponent<engine::RectTransform>();
    panel = &panelObject.AddComponent<GameOverPanelControl>();
    engine::GameObject& home = world.CreateObject("HomeBtn", &panelObject.transform());
    home.AddComponent<engine::RectTransform>();
    homeButton = &home;
    panel->HomeBtn = home.AddComponent<engine::Button>();
    rig.canvas->gameOverPanelControl = *panel;

    // The ground lies far below until a test lifts it against the car.
    ground = &world.CreateObject("Ground");
    ground->transform().SetPosition({0.0f, -50.0f, 0.0f});
    ground->AddComponent<engine::BoxCollider>().size = {100.0f, 1.0f, 100.0f};
    groundControl = &ground->AddComponent<Ground>();
    world.EndBatch();
    rig.Frames(4);
  }

  // Puts the slab's centre at the body's origin. The slab is 1 high, so its top half overlaps the
  // lower half of the car's box, and the one frame lets the physics step report the contact.
  void LiftGroundToTheCar() {
    ground->transform().SetPosition(rig.body->position());
    rig.Frames(1);
  }

  CarRig rig;
  engine::BoxCollider* box = nullptr;
  std::vector<engine::ParticleEffect*> dead;
  GameOverPanelControl* panel = nullptr;
  engine::GameObject* homeButton = nullptr;
  engine::GameObject* ground = nullptr;
  Ground* groundControl = nullptr;
};

// Follows a single touch through all its consequences in the numbered order. Values are set
// beforehand so that each change can be seen: non-zero flying and falling speeds that must become
// 0, an active flame that must go out, and a saved level of 4 that must not move on.
TEST_F(GroundTest, PlayerTouchingTheGroundFailsTheLevel) {
  SavedState::Write(rig.world, SavedState::kCurrentLevel, 4);
  rig.nos->gameObject().SetActive(true);
  rig.follower->flyingSpeed = 40.0f;
  rig.follower->fallSpeed = 0.5f;
  rig.runtime.haptics().TakeNew();
  ASSERT_TRUE(rig.follower->enabled());
  ASSERT_FALSE(homeButton->activeSelf());

  LiftGroundToTheCar();
  // 1-4: the car is out of the simulation, no longer driven, stopped in the air, flame out.
  EXPECT_FALSE(box->enabled());
  EXPECT_FALSE(rig.follower->enabled());
  EXPECT_FALSE(rig.player->enabled());
  EXPECT_EQ(rig.follower->flyingSpeed, 0.0f);
  EXPECT_EQ(rig.follower->fallSpeed, 0.0f);
  EXPECT_FALSE(rig.nos->gameObject().activeSelf());
  // 5: the camera shakes at 2.5 for half a second.
  EXPECT_FLOAT_EQ(rig.virtualCamera->noiseAmplitudeGain, 2.5f);
  // 6: exactly one crash effect.
  int playing = 0;
  for (engine::ParticleEffect* effect : dead)
    playing += effect->isPlaying() ? 1 : 0;
  EXPECT_EQ(playing, 1);
  // 7: the panel opens as failed; the level is not counted.
  EXPECT_EQ(rig.canvas->gameState, GameState::LevelFailed);
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_EQ(SavedState::Read(rig.world, SavedState::kCurrentLevel), 4);
  // 8.
  EXPECT_EQ(rig.runtime.haptics().TakeNew(), Haptics{HapticPattern::Failure});

  // The shake lasts 0.5 s, so at 0.6 s the camera's gain must be back to 0.
  rig.RunFor(0.6f);
  EXPECT_FLOAT_EQ(rig.virtualCamera->noiseAmplitudeGain, 0.0f);
  // The panel's elements come in 2 s after the fall.
  rig.RunFor(1.3f);
  EXPECT_FALSE(homeButton->activeSelf());
  rig.RunFor(0.2f);
  EXPECT_TRUE(homeButton->activeSelf());
  EXPECT_TRUE(rig.runtime.haptics().TakeNew().empty()) << "the disabled body touches no more";
}

// Predicts the pick by drawing from a separate generator with the same seed, so the crash has to
// make its choice with the first draw after seeding and with the same range.
TEST_F(GroundTest, CrashEffectIsDrawnFromTheWorldsRandomSource) {
  // The pick follows the race seed: the same seed the same effect, other seeds other effects.
  std::set<int> picks;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    // Stopping the effects each round keeps a pick from an earlier seed from passing for the
    // current one.
    for (engine::ParticleEffect* effect : dead)
      effect->Stop();
    rig.world.random().Seed(seed);
    const int expected = engine::Random(seed).Range(0, 3);
    // The first round disables the car's box, so the physics step would report no further touches.
    // Calling the handler directly lets the same car crash for all twelve seeds.
    groundControl->OnCollisionEnter(ContactWith(*box));
    ASSERT_TRUE(dead[static_cast<std::size_t>(expected)]->isPlaying()) << "seed " << seed;
    picks.insert(expected);
  }
  // Twelve seeds have to reach all three effects between them, which rules out a pick that ignores
  // the seed.
  EXPECT_EQ(picks.size(), 3u);
}

// The box's object is tagged "Ai" and has no follower, so the tag alone has to be enough for the
// ground to ignore it.
TEST_F(GroundTest, AiCarsNeverFailTheLevel) {
  engine::GameObject& aiBody = rig.world.CreateObject("AiBody");
  aiBody.SetTag("Ai");
  engine::BoxCollider& aiBox = aiBody.AddComponent<engine::BoxCollider>();
  rig.Frames(1);
  groundControl->OnCollisionEnter(ContactWith(aiBox));
  EXPECT_TRUE(rig.follower->enabled());
  EXPECT_EQ(rig.canvas->gameState, GameState::None);
}

struct FallSoundCase {
  const char* name;
  bool withSound;
  bool withAiId;
  bool playerCar;
  bool soundPlays;
  float musicVolume;
};
void PrintTo(const FallSoundCase& c, std::ostream* os) { *os << c.name; }

class GroundFallSoundTest : public ::testing::TestWithParam<FallSoundCase> {};

// Here the ground is a trigger volume the car falls through, not the solid slab of the fixture
// above. The fall sound and the ducking depend on each other in one direction: with no sound
// assigned the music is left alone, but with no Ai_ID to find the music by, the sound still plays
// and an error is logged.
TEST_P(GroundFallSoundTest, PlayerFallingThroughTheVolumeDucksTheMusic) {
  const FallSoundCase& c = GetParam();
  HazardsRig rig;
  rig.runtime.audio().library().Register("fall", 1.0f);
  rig.runtime.audio().library().Register("music", 100.0f);
  PlayerCar player = rig.AddPlayerCar({0.0f, 0.0f, -20.0f});
  AiCar ai = rig.AddAiCar({0.0f, 0.0f, -40.0f});
  engine::AudioSource& music = rig.world.CreateObject("Music").AddComponent<engine::AudioSource>();
  music.clip = "music";
  // The Ai_ID is the ground's route to the music source, so leaving it out removes the link while
  // the music itself stays in the scene.
  if (c.withAiId) ai.body->AddComponent<Ai_ID>().trackAudio = music;
  engine::BoxCollider& volume = rig.AddBox("Ground", {0.0f, 0.0f, 20.0f}, {10, 4, 10}, true);
  Ground& ground = volume.gameObject().AddComponent<Ground>();
  engine::AudioSource& fall = volume.gameObject().AddComponent<engine::AudioSource>();
  fall.clip = "fall";
  fall.playOnAwake = false;
  // The source exists in every case and only its assignment to the ground varies, so
  // fall.isPlaying() can be checked even where no sound is expected.
  if (c.withSound) ground.playerAudio = fall;
  rig.Frames(1);

  engine::LogCapture log;
  if (c.playerCar) {
    player.MoveTo({0.0f, 0.0f, 20.0f});
  } else {
    ai.MoveTo({0.0f, 0.0f, 20.0f});
  }
  rig.Frames(1);
  EXPECT_EQ(fall.isPlaying(), c.soundPlays);
  EXPECT_FLOAT_EQ(music.volume, c.musicVolume);
  EXPECT_EQ(log.Count(LogLevel::Error, "Ground: no Ai_ID in the scene to duck the track music"),
            c.withSound && c.playerCar && !c.withAiId ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Hazards, GroundFallSoundTest,
    ::testing::Values(FallSoundCase{"PlayerWithSound", true, true, true, true, 0.05f},
                      FallSoundCase{"NoSoundNoDucking", false, true, true, false, 1.0f},
                      FallSoundCase{"AiCarIgnored", true, true, false, false, 1.0f},
                      FallSoundCase{"NoAiIdStillPlays", true, false, true, true, 1.0f}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Contact feedback between an AI car and the player's car

// An AI car with its contact feedback: a bump sound of 0.5 s, two reaction clips on the player's
// voice, two burst templates, and the race music on the object named "track".
class ContactFeedbackTest : public ::testing::Test {
 protected:
  static constexpr const char* kLogLine = "Priority AI Collision triggered";

  // Clips, music, voice and burst templates are prepared before the AI car, because AddFeedback
  // reads voice and templates. The closing frame and the drained haptics give each test a quiet
  // start.
  ContactFeedbackTest() {
    engine::AudioLibrary& clips = rig.runtime.audio().library();
    clips.Register("bump", 0.5f);
    clips.Register("oh", 1.0f);
    clips.Register("ah", 1.0f);
    clips.Register("music", 100.0f);
    engine::World& world = rig.world;
    world.BeginBatch();
    music = &world.CreateObject("track").AddComponent<engine::AudioSource>();
    music->clip = "music";
    music->volume = 0.5f;
    voice = &world.CreateObject("PlayerVoice").AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    for (const char* name : {"BurstA", "BurstB"}) {
      engine::GameObject& burst = world.CreateObject(name);
      templates.push_back(&burst.AddComponent<engine::ParticleEffect>());
      // Templates are switched off so that they do not play themselves; the bursts seen on a car
      // are copies.
      burst.SetActive(false);
    }
    world.EndBatch();
    player = rig.AddPlayerCar({-10.0f, 0.0f, 0.0f});
    ai = rig.AddAiCar();
    contact = AddFeedback(ai);
    rig.Frames(1);
    rig.Haptics();
  }

  // Gives a car its own bump sound and contact point while sharing the voice and the templates. It
  // also overwrites the fixture's spawnPoint, so after adding feedback to more cars that member
  // refers to the last one, while contact still refers to the first.
  Ai_ID* AddFeedback(const AiCar& car) {
    rig.world.BeginBatch();
    Ai_ID& feedback = car.body->AddComponent<Ai_ID>();
    engine::AudioSource& bump = car.body->AddComponent<engine::AudioSource>();
    bump.clip = "bump";
    bump.playOnAwake = false;
    spawnPoint = &rig.world.CreateObject("ContactPoint", &car.body->transform()).transform();
    spawnPoint->SetLocalPosition({0.0f, 1.0f, 1.0f});
    feedback.spawnPoint = *spawnPoint;
    feedback.playerAudioSource = *voice;
    feedback.playerClips = {"oh", "ah"};
    for (engine::ParticleEffect* burst : templates)
      feedback.particleEffects.push_back(*burst);
    rig.world.EndBatch();
    return &feedback;
  }

  // The player's car touching the AI car's body, through the physics step.
  void Touch() {
    // At x = -1.2 the player's body spans -2.0 to -0.4 and the AI body -0.8 to 0.8, an overlap of
    // 0.4. Moving away again ends the contact, so the next call counts as a fresh one. The whole
    // call takes two frames, 0.04 s.
    player.MoveTo({-1.2f, 0.0f, 0.0f});
    rig.Frames(1);
    player.MoveTo({-10.0f, 0.0f, 0.0f});
    rig.Frames(1);
  }

  HazardsRig rig;
  engine::AudioSource* music = nullptr;
  engine::AudioSource* voice = nullptr;
  std::vector<engine::ParticleEffect*> templates;
  PlayerCar player;
  AiCar ai;
  Ai_ID* contact = nullptr;
  engine::Transform* spawnPoint = nullptr;
};

// Walks one reaction along its timeline, measured from the first touch: the bump ends at 0.5 s and
// the voice starts with the music ducked, the burst goes at 2 s, the lock opens at 5 s, and the
// music then fades back over 3.5 s. A second touch in the locked time must change nothing.
TEST_F(ContactFeedbackTest, ContactsWithinTheCooldownGiveOneReaction) {
  ASSERT_EQ(contact->trackAudio.get(), music) << "the music is found on the \"track\" object";
  ASSERT_EQ(Ai_ID::instance.get(), contact);
  engine::AudioSource& bump = *ai.body->GetComponent<engine::AudioSource>();
  engine::LogCapture log;

  Touch();
  EXPECT_EQ(log.Count(LogLevel::Info, kLogLine), 1);
  EXPECT_TRUE(Ai_ID::soundLock);
  EXPECT_TRUE(bump.isPlaying());
  EXPECT_EQ(voice->oneShotCount(), 0) << "the reaction waits for the bump to play out";
  EXPECT_EQ(rig.Haptics(), Haptics{HapticPattern::Failure});
  ASSERT_EQ(spawnPoint->childCount(), 1);
  engine::Transform& burst = *spawnPoint->GetChild(0);
  EXPECT_EQ(contact->currentParticle.get(),
            burst.gameObject().GetComponent<engine::ParticleEffect>());
  ExpectNear(burst.position(), spawnPoint->position(), 1e-5f);

  rig.RunFor(0.5f);
  EXPECT_EQ(voice->oneShotCount(), 1);
  EXPECT_FLOAT_EQ(music->volume, Ai_ID::kDuckedVolume);

  // A second touch while locked: nothing new.
  Touch();
  EXPECT_EQ(log.Count(LogLevel::Info, kLogLine), 1);
  EXPECT_TRUE(rig.Haptics().empty());
  EXPECT_EQ(spawnPoint->childCount(), 1);
  rig.RunFor(0.6f);
  // An upper bound, because the first clip lasts 1 s and may or may not have ended by now. Two
  // would mean that the locked touch had started a reaction of its own.
  EXPECT_LE(voice->oneShotCount(), 1);

  // The burst goes 2 s after the first touch; the lock holds until 5 s.
  rig.RunFor(0.9f);
  EXPECT_EQ(spawnPoint->childCount(), 0);
  EXPECT_FALSE(contact->currentParticle);
  // About 4.9 s after the first touch the lock is still on; the 0.2 s that follow carry it past 5
  // s. The second touch must not have extended it.
  rig.RunFor(2.8f);
  EXPECT_TRUE(Ai_ID::soundLock);
  EXPECT_FLOAT_EQ(music->volume, Ai_ID::kDuckedVolume);
  rig.RunFor(0.2f);
  EXPECT_FALSE(Ai_ID::soundLock);
  // The music fades back to 0.5 over 3.5 s.
  rig.RunFor(1.75f);
  EXPECT_NEAR(music->volume, (Ai_ID::kDuckedVolume + Ai_ID::kRestoredVolume) / 2, 0.02f);
  rig.RunFor(1.9f);
  EXPECT_FLOAT_EQ(music->volume, Ai_ID::kRestoredVolume);

  Touch();
  EXPECT_EQ(log.Count(LogLevel::Info, kLogLine), 2) << "released: the next touch reacts again";
  EXPECT_EQ(rig.Haptics(), Haptics{HapticPattern::Failure});
}

// One, two or five AI cars: the shared lock holds for the whole 5 s either way.
class ContactCooldownTest : public ContactFeedbackTest,
                            public ::testing::WithParamInterface<int> {};

// The countdown is shared by all cars through static members. If each car took the frame time off
// it, five cars would open the lock after 5 / 5 = 1 s; the check at 4.9 s catches that.
TEST_P(ContactCooldownTest, TheSharedCooldownLastsItsDurationWhateverTheNumberOfCars) {
  // Starts at 1 because the fixture already holds one car. The others stand at x = 20, 40 and so
  // on, too far apart to touch.
  for (int i = 1; i < GetParam(); ++i)
    AddFeedback(rig.AddAiCar({20.0f * static_cast<float>(i), 0.0f, 0.0f}));
  rig.Frames(1);
  ASSERT_EQ(Ai_ID::instance.get(), contact) << "the first instance stays the instance";

  contact->OnCollisionEnter(player.Contact());
  ASSERT_TRUE(Ai_ID::soundLock);
  rig.RunFor(4.9f);
  EXPECT_TRUE(Ai_ID::soundLock);
  rig.RunFor(0.2f);
  EXPECT_FALSE(Ai_ID::soundLock);
}

INSTANTIATE_TEST_SUITE_P(Cars, ContactCooldownTest, ::testing::Values(1, 2, 5));

TEST_F(ContactFeedbackTest, OnlyThePlayersCarTriggersFeedback) {
  AiCar other = rig.AddAiCar({20.0f, 0.0f, 0.0f});
  rig.Frames(1);
  contact->OnCollisionEnter(other.Contact());
  EXPECT_FALSE(Ai_ID::soundLock);
  EXPECT_TRUE(rig.Haptics().empty());
  EXPECT_EQ(spawnPoint->childCount(), 0);
}

TEST_F(ContactFeedbackTest, WithoutAnOwnSoundTheReactionPlaysAtOnce) {
  rig.world.Destroy(*ai.body->GetComponent<engine::AudioSource>());
  rig.Frames(1);
  // No frame runs between starting the sequence and the check, so without a bump to wait for, the
  // reaction must come before the coroutine first pauses.
  contact->StartCoroutine(contact->PlayCollisionSequence());
  EXPECT_EQ(voice->oneShotCount(), 1);
}

// Calls the operations by their string names, the way a caller without the C++ type would. Each
// call has to be found and accepted, and its effect is then checked on the scene.
TEST_F(ContactFeedbackTest, NamedOperationsCanBeCalled) {
  engine::Value result;
  std::string error;
  ASSERT_TRUE(contact->CallMethod("SpawnParticle", {}, result, error)) << error;
  EXPECT_EQ(spawnPoint->childCount(), 1);
  ASSERT_TRUE(contact->CallMethod("SpawnParticle", {}, result, error)) << error;
  EXPECT_EQ(spawnPoint->childCount(), 1) << "one burst at a time";
  ASSERT_TRUE(contact->CallMethod("ClearParticleReference", {}, result, error)) << error;
  EXPECT_FALSE(contact->currentParticle);

  // The first argument is the volume to reach, the second the seconds to take. After 1.1 s the 1 s
  // fade is over, so the music must be at exactly 0.2.
  const engine::Value fade[] = {engine::Value(0.2), engine::Value(1.0)};
  ASSERT_TRUE(contact->CallMethod("FadeVolume", fade, result, error)) << error;
  rig.RunFor(1.1f);
  EXPECT_FLOAT_EQ(music->volume, 0.2f);
  ASSERT_TRUE(contact->CallMethod("PlayCollisionSequence", {}, result, error)) << error;
  EXPECT_TRUE(ai.body->GetComponent<engine::AudioSource>()->isPlaying());
}

// The bursts are copies made with the car and reused: a burst taken off early and shown again
// restarts from nothing, and the removal due for the earlier showing leaves the new one alone.
TEST_F(ContactFeedbackTest, BurstsAreReusedCopiesAndAnEarlierRemovalSparesALaterBurst) {
  // Idle copies are kept under a child of the car's body named "ContactBursts", which is found by
  // name here since the component is not asked for it.
  engine::Transform* shelf = nullptr;
  for (engine::Transform* child : ai.body->transform().children()) {
    if (child->gameObject().name() == "ContactBursts") shelf = child;
  }
  ASSERT_NE(shelf, nullptr);
  EXPECT_FALSE(shelf->gameObject().activeInHierarchy()) << "idle bursts neither show nor play";
  ASSERT_EQ(shelf->childCount(), 2) << "one copy per template";
  const std::vector<engine::Transform*> copies = shelf->children();
  // Counted once the copies exist, so an equal count at the end proves that showing and hiding
  // bursts only moved objects around.
  const std::size_t objects = rig.world.objects().size();
  auto isCopy = [&](const engine::ParticleEffect* effect) {
    return effect && std::find(copies.begin(), copies.end(), &effect->transform()) != copies.end();
  };

  // Showing a burst moves one copy from the shelf to the spawn point, which is why the shelf goes
  // from two children to one.
  contact->SpawnParticle();
  engine::ParticleEffect* first = contact->currentParticle.get();
  ASSERT_TRUE(isCopy(first));
  ASSERT_EQ(spawnPoint->childCount(), 1);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_EQ(shelf->childCount(), 1);
  rig.RunFor(0.3f);
  EXPECT_GT(first->particleCount(), 0);

  contact->ClearParticleReference();  // taken off early
  EXPECT_EQ(spawnPoint->childCount(), 0);
  EXPECT_EQ(shelf->childCount(), 2);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_EQ(first->particleCount(), 0);

  rig.RunFor(1.0f);
  // Moved between the two showings, so a reused copy that kept its old place would fail the
  // position check.
  spawnPoint->SetLocalPosition({0.0f, 2.0f, 0.5f});
  contact->SpawnParticle();
  engine::ParticleEffect* second = contact->currentParticle.get();
  ASSERT_TRUE(isCopy(second));
  EXPECT_TRUE(second->isPlaying());
  EXPECT_LT(second->playbackTime(), 0.05f) << "a reused burst starts over";
  ExpectNear(second->transform().position(), spawnPoint->position(), 1e-5f);

  // Counted from the first showing: it was taken off at 0.3 s and the second began at 1.3 s. This
  // check is at 2.3 s, past the first removal's 2 s; the second's own removal is due at 3.3 s, and
  // the last check is at 3.4 s.
  rig.RunFor(1.0f);  // past the first burst's 2 s
  EXPECT_EQ(contact->currentParticle.get(), second);
  EXPECT_EQ(spawnPoint->childCount(), 1);
  rig.RunFor(1.1f);  // past the second's
  EXPECT_FALSE(contact->currentParticle);
  EXPECT_EQ(spawnPoint->childCount(), 0);
  EXPECT_EQ(shelf->childCount(), 2);
  EXPECT_EQ(rig.world.objects().size(), objects) << "no burst was made or destroyed on the way";
}

// Waking the first Ai_ID of a race has to clear the static lock and timer. No frame is run, so all
// of this must happen while the component is being added.
TEST(ContactFeedbackRaceTest, NewRaceStartsUnlockedAndTakesTheAdControllersVoice) {
  // A lock left over from an earlier race whose cars are gone.
  Ai_ID::soundLock = true;
  Ai_ID::cooldownTimer = 3.0f;
  HazardsRig rig;
  // The reset depends on there being no instance yet, so one surviving from an earlier rig would
  // make the rest of the test meaningless.
  ASSERT_FALSE(Ai_ID::instance);
  engine::GameObject& ads = rig.world.CreateObject("Ads");
  engine::AudioSource& voice = ads.AddComponent<engine::AudioSource>();
  // P_Audio has to be filled before the AI car's Ai_ID is added, because that is when the voice is
  // looked up. No playerAudioSource is assigned by hand, so it can only come from the ad
  // controller.
  ads.AddComponent<MediationAdController>().P_Audio = voice;
  AiCar ai = rig.AddAiCar();
  Ai_ID& contact = ai.body->AddComponent<Ai_ID>();
  EXPECT_EQ(Ai_ID::instance.get(), &contact);
  EXPECT_FALSE(Ai_ID::soundLock);
  EXPECT_EQ(Ai_ID::cooldownTimer, 0.0f);
  EXPECT_EQ(contact.playerAudioSource.get(), &voice);
}

// ---------------------------------------------------------------------------------------------
// Tutorial release

class TutorialReleaseTest : public ::testing::TestWithParam<bool> {};

// The AI car drives freely for 2 s, is then held by switching off its follower and its AI, and is
// released when the player hits the block. The release must work without a tutorial provider too,
// in which case an Info line takes the place of the flag.
TEST_P(TutorialReleaseTest, PlayerHittingTheTriggerReleasesTheHeldAiCar) {
  const bool withTutorial = GetParam();
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar({0.0f, 0.0f, -20.0f});
  AiCar ai = rig.AddAiCar({10.0f, 0.0f, 0.0f});
  AI& brain = ai.root->AddComponent<AI>();
  // The rig hands cars over with the follower off, so it is switched on here; otherwise the hold
  // at 2 s could not be told from the starting state.
  ai.follower->SetEnabled(true);
  TutorialManager* tutorial =
      withTutorial ? &rig.world.CreateObject("Tutorial").AddComponent<TutorialManager>() : nullptr;
  engine::BoxCollider& block = rig.AddBox("TutorialTrigger", {0.0f, 0.5f, 0.0f}, {4, 1, 1}, false);
  PlayerTrigerAndHit& trigger = block.gameObject().AddComponent<PlayerTrigerAndHit>();
  trigger.aiPlayers = *ai.root;
  trigger.collider = block;

  rig.RunFor(1.9f);
  EXPECT_TRUE(ai.follower->enabled());
  EXPECT_TRUE(brain.enabled());
  rig.RunFor(0.2f);
  EXPECT_FALSE(ai.follower->enabled()) << "the AI car waits from 2 s on";
  EXPECT_FALSE(brain.enabled());

  engine::LogCapture log;
  // The front of the body reaches z = -1.5 + 1.2 = -0.3, which is 0.2 inside the block's near face
  // at -0.5.
  player.MoveTo({0.0f, 0.0f, -1.5f});
  rig.Frames(1);
  EXPECT_TRUE(trigger.nearestFound);
  EXPECT_FALSE(block.enabled());
  EXPECT_TRUE(ai.follower->enabled());
  EXPECT_TRUE(brain.enabled());
  EXPECT_EQ(log.Count(LogLevel::Info, "PlayerTriger"), 1);
  if (tutorial) {
    EXPECT_TRUE(tutorial->isTrigerDone);
  } else {
    EXPECT_EQ(log.Count(LogLevel::Info, "No TutorialManager in this scene: isTrigerDone not set"),
              1);
  }

  // It works once.
  ai.follower->SetEnabled(false);
  trigger.OnCollisionEnter(player.Contact());
  EXPECT_FALSE(ai.follower->enabled());
  EXPECT_EQ(log.Count(LogLevel::Info, "PlayerTriger"), 1);
}

INSTANTIATE_TEST_SUITE_P(Hazards, TutorialReleaseTest, ::testing::Bool());

// ---------------------------------------------------------------------------------------------
// Scene configuration

TEST(HazardSceneFileTest, HazardsAreConfiguredByTheirFieldNames) {
  HazardsRig rig;
  engine::ComponentRegistry& registry = rig.runtime.registry();
  // The component types used in the scene text are registered before loading, so that the loader
  // can turn their names into components.
  registry.Register<AIPathFollower>();
  registry.Register<Bumper>();
  registry.Register<Ai_ID>();
  registry.Register<ObstacleControl>();
  registry.Register<ProbsManager>();
  registry.Register<PlayerJump>();
  {
    // The inner scope closes the stream, which flushes the template to disk before the loader has
    // to read it.
    std::ofstream burst(rig.folder() / "burst.json");
    burst << R"({"object": {"name": "Burst", "components": [{"type": "ParticleEffect"}]}})";
  }
  // References are written as object paths from the scene root. The field's type decides what is
  // taken from the object: "/AiCar" yields its follower, "/AiCar/Car" a transform and "/Crate" its
  // rigid body.
  const char* scene = R"({"objects": [
    {"name": "AiCar", "components": [{"type": "AIPathFollower", "enabled": false}],
     "children": [{"name": "Car", "tag": "Ai", "children": [
       {"name": "RightBumper", "components": [
         {"type": "Bumper", "fields": {"type": "RightBumper", "movementsComponent": "/AiCar",
          "backBumpSpeedMultiplicator": 3, "backBumpDuration": 0.5, "sideBumpTime": 1.5,
          "bumpDeviation": 0.2}}]},
       {"name": "Model", "components": [
         {"type": "Ai_ID", "fields": {"AiId": 2, "playerClips": ["oh"], "particleLifetime": 1,
          "particleEffects": [{"template": "burst.json"}], "spawnPoint": "/AiCar/Car"}}]}]}]},
    {"name": "Crate", "components": [{"type": "Rigidbody"},
      {"type": "ObstacleControl", "fields": {"minForce": 7, "collided": true}}]},
    {"name": "Props", "components": [
      {"type": "ProbsManager", "fields": {"allRigidBodies": ["/Crate"]}}]},
    {"name": "Pad", "components": [
      {"type": "PlayerJump", "fields": {"canPlayerJump": true, "canAiJump": true}}]}]})";
  engine::LoadError error;
  ASSERT_TRUE(
      engine::SceneLoader(rig.world, registry).LoadText(scene, rig.folder() / "s.json", error))
      << error.ToString();

  const auto* follower = rig.world.FindObjectOfType<AIPathFollower>(true);
  const auto* bumper = rig.world.FindObjectOfType<Bumper>();
  ASSERT_TRUE(bumper);
  EXPECT_EQ(bumper->type, BumperType::RightBumper);
  // Compares against the component found independently above, so the path has to resolve to that
  // very follower and not just to something non-null.
  EXPECT_EQ(bumper->movementsComponent.get(), follower);
  EXPECT_EQ(bumper->backBumpSpeedMultiplicator, 3.0f);
  EXPECT_EQ(bumper->backBumpDuration, 0.5f);
  EXPECT_EQ(bumper->sideBumpTime, 1.5f);
  EXPECT_EQ(bumper->bumpDeviation, 0.2f);
  const auto* contact = rig.world.FindObjectOfType<Ai_ID>();
  ASSERT_TRUE(contact);
  EXPECT_EQ(contact->AiId, 2);
  EXPECT_EQ(contact->playerClips, std::vector<std::string>{"oh"});
  ASSERT_EQ(contact->particleEffects.size(), 1u);
  EXPECT_TRUE(contact->particleEffects[0]);
  EXPECT_EQ(contact->spawnPoint->gameObject().name(), "Car");
  const auto* obstacle = rig.world.FindObjectOfType<ObstacleControl>();
  EXPECT_EQ(obstacle->minForce, 7.0f);
  EXPECT_TRUE(obstacle->collided);
  // The text gives the obstacle no rigid body reference, so a filled one shows that the component
  // took the Rigidbody next to it.
  EXPECT_TRUE(obstacle->rigidbody) << "found at creation";
  const auto* props = rig.world.FindObjectOfType<ProbsManager>();
  ASSERT_EQ(props->allRigidBodies.size(), 1u);
  // The props reach the crate's body by path and the obstacle finds it on its own object; both
  // must end at the same component.
  EXPECT_EQ(props->allRigidBodies[0].get(), obstacle->rigidbody.get());
  const auto* pad = rig.world.FindObjectOfType<PlayerJump>();
  EXPECT_TRUE(pad->canPlayerJump && pad->canAiJump);
}

}  // namespace
}  // namespace game::testing::hazards
