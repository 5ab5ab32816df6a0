/*
 * Checks the life of a particle effect: starting, stopping, looping, emitting, and passing play
 * and stop down a hierarchy of objects. Most tests attach an effect that does not start by itself,
 * call Play, advance the world by fixed frames and then read the playback state or the particle
 * slots. Time comes from the world's scaled clock, so frame count times frame length gives the age
 * that each expectation is worked out from.
 */
#include <gtest/gtest.h>

#include "engine/fx/ParticleEffect.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Configured before it is attached, so it does not start on awake.
ParticleEffect& AddEffect(GameObject& object, bool loop = false, float duration = 1.0f) {
  // Settings go in before Attach because attaching to an active object may awaken the component at
  // once. Ownership moves to the object, so the returned reference is good only as long as the
  // object keeps the component.
  auto effect = std::make_unique<ParticleEffect>();
  effect->playOnAwake = false;
  effect->loop = loop;
  effect->duration = duration;
  return static_cast<ParticleEffect&>(object.Attach(std::move(effect)));
}

struct StopCase {
  float duration;
  float dt;
  int framesStillPlaying;  // after these frames it still plays; one more frame and it stops
};

class ParticleStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(ParticleStopTest, NonLoopingEffectStopsAfterItsDurationOfGameTime) {
  const StopCase c = GetParam();
  World world;
  ParticleEffect& effect = AddEffect(world.CreateObject("Sparks"), false, c.duration);
  effect.Play();
  world.RunFrames(c.framesStillPlaying, c.dt);
  EXPECT_TRUE(effect.isPlaying());
  world.Step(c.dt);
  EXPECT_FALSE(effect.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Durations, ParticleStopTest,
                         ::testing::Values(StopCase{0.5f, 0.1f, 4},
                                           StopCase{1.0f, 1.0f / 60.0f, 59},
                                           StopCase{0.3f, 0.25f, 1}, StopCase{2.0f, 0.02f, 99}));

TEST(ParticleEffectTest, LoopingEffectPlaysOnUntilStopped) {
  World world;
  ParticleEffect& effect = AddEffect(world.CreateObject("Nitro"), true, 0.5f);
  effect.Play();
  // 10 s is twenty times the duration, so the playback time must have wrapped to stay below 0.5 s.
  world.RunFrames(100, 0.1f);
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_LT(effect.playbackTime(), 0.5f);
  effect.Stop();
  EXPECT_FALSE(effect.isPlaying());
}

TEST(ParticleEffectTest, NothingAdvancesAtTimeScaleZero) {
  World world;
  ParticleEffect& effect = AddEffect(world.CreateObject("Dust"), false, 0.5f);
  effect.burstCount = 3;
  effect.startSpeed = 2.0f;
  effect.Play();
  // The burst is out as soon as Play returns, so slot 0 can be read before any frame has run.
  const Vector3 before = effect.particleSlots()[0].position;
  world.time().SetTimeScale(0.0f);
  world.RunFrames(200, 0.1f);
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_EQ(effect.particleSlots()[0].position, before);
  EXPECT_EQ(effect.particleCount(), 3);

  world.time().SetTimeScale(1.0f);
  // Exactly 0.5 s of scaled time ends the effect, the same as if the 200 frozen frames had not
  // happened.
  world.RunFrames(5, 0.1f);
  EXPECT_FALSE(effect.isPlaying());
}

TEST(ParticleEffectTest, PlayingAgainWhilePlayingDoesNotRestart) {
  World world;
  ParticleEffect& effect = AddEffect(world.CreateObject("Sparks"), false, 0.5f);
  effect.Play();
  world.RunFrames(3, 0.1f);
  // At 0.3 s this call must change nothing. A restart would leave the effect at 0.2 s after the
  // next two frames, still playing.
  effect.Play();
  world.RunFrames(2, 0.1f);
  EXPECT_FALSE(effect.isPlaying());
}

// A composed effect: Root > Flame (effect) > Holder (no effect) > Smoke (effect), and an
// inactive Glow (effect) under Root.
class ParticleHierarchyTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so the world must come first, each parent
  // before its children, and the objects before their effects.
  World world;
  GameObject& root = world.CreateObject("Root");
  GameObject& flameObject = world.CreateObject("Flame", &root.transform());
  GameObject& holder = world.CreateObject("Holder", &flameObject.transform());
  GameObject& smokeObject = world.CreateObject("Smoke", &holder.transform());
  GameObject& glowObject = world.CreateObject("Glow", &root.transform());
  ParticleEffect& rootEffect = AddEffect(root, true);
  ParticleEffect& flame = AddEffect(flameObject, true);
  ParticleEffect& smoke = AddEffect(smokeObject, true);
  ParticleEffect& glow = AddEffect(glowObject, true);

  void SetUp() override { glowObject.SetActive(false); }
};

TEST_F(ParticleHierarchyTest, ChildrenPlayAndStopWithTheParent) {
  rootEffect.Play();
  EXPECT_TRUE(rootEffect.isPlaying());
  EXPECT_TRUE(flame.isPlaying());
  // Smoke is reached through Holder, which has no effect of its own: the walk down must not end at
  // an object without one.
  EXPECT_TRUE(smoke.isPlaying());
  EXPECT_FALSE(glow.isPlaying());

  rootEffect.Stop();
  EXPECT_FALSE(rootEffect.isPlaying());
  EXPECT_FALSE(flame.isPlaying());
  EXPECT_FALSE(smoke.isPlaying());
}

TEST_F(ParticleHierarchyTest, AChildDoesNotDriveItsParent) {
  flame.Play();
  EXPECT_FALSE(rootEffect.isPlaying());
  EXPECT_TRUE(flame.isPlaying());
  EXPECT_TRUE(smoke.isPlaying());
}

TEST_F(ParticleHierarchyTest, ChildrenStopByThemselvesAfterTheirOwnDuration) {
  smoke.loop = false;
  // Three frames make 0.3 s, past this 0.2 s duration, while the looping root plays on. A child
  // keeps its own clock and settings even when its parent started it.
  smoke.duration = 0.2f;
  rootEffect.Play();
  world.RunFrames(3, 0.1f);
  EXPECT_TRUE(rootEffect.isPlaying());
  EXPECT_FALSE(smoke.isPlaying());
}

TEST(ParticleEffectTest, PlayOnAwakeStartsOnActivationAndDeactivationStopsAndClears) {
  World world;
  GameObject& object = world.CreateObject("Warp");
  // Adding the component to an inactive object delays its awakening, which leaves time to set
  // burstCount before the effect starts by itself.
  object.SetActive(false);
  auto& effect = object.AddComponent<ParticleEffect>();
  effect.burstCount = 4;
  EXPECT_FALSE(effect.isPlaying());

  object.SetActive(true);
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_EQ(effect.particleCount(), 4);

  object.SetActive(false);
  EXPECT_FALSE(effect.isPlaying());
  EXPECT_EQ(effect.particleCount(), 0);
}

TEST(ParticleEffectTest, AnInactiveEffectDoesNotStart) {
  World world;
  GameObject& object = world.CreateObject("Spark");
  ParticleEffect& effect = AddEffect(object);
  // Play on an inactive object is quietly ignored.
  object.SetActive(false);
  effect.Play();
  EXPECT_FALSE(effect.isPlaying());
}

TEST(ParticleEffectTest, EmissionEndsWithTheDurationAndParticlesDieAfterTheirLifetime) {
  World world;
  ParticleEffect& effect = AddEffect(world.CreateObject("Sparks"), false, 0.5f);
  effect.emissionRate = 10.0f;
  effect.lifetime = 2.0f;
  effect.Play();
  world.RunFrames(5, 0.1f);
  const int emitted = effect.particleCount();
  // 10 particles a second for 0.5 s is nominally 5. The range allows for the last one falling just
  // beyond the end through rounding.
  EXPECT_GE(emitted, 4);
  EXPECT_LE(emitted, 5);
  world.RunFrames(10, 0.1f);  // 1.5 s in: nothing new, nothing dead yet
  EXPECT_EQ(effect.particleCount(), emitted);
  // The effect stopped emitting long before this, yet its particles must go on ageing: the last
  // one, born by 0.5 s, reaches its 2 s lifetime by 2.5 s.
  world.RunFrames(10, 0.1f);  // 2.5 s in: everything emitted by 0.5 s has died
  EXPECT_EQ(effect.particleCount(), 0);
}

TEST(ParticleEffectTest, AFullPoolMakesRoomByDroppingTheOldest) {
  World world;
  ParticleEffect& effect = AddEffect(world.CreateObject("Burst"), true);
  effect.maxParticles = 8;
  effect.burstCount = 30;
  // Without steady emission the burst alone decides the count: 30 are asked for, and the 8 slots
  // hold 8.
  effect.emissionRate = 0.0f;
  effect.Play();
  EXPECT_EQ(effect.particleCount(), 8);
  EXPECT_EQ(effect.particleSlots().size(), 8u);
}

TEST(ParticleEffectTest, WorldParticlesStayBehindAndLocalOnesTravelWithTheEmitter) {
  World world;
  GameObject& object = world.CreateObject("Car");
  ParticleEffect& effect = AddEffect(object, true);
  effect.burstCount = 1;
  effect.emissionRate = 0.0f;
  // With no speed of their own, particles can change position only through the emitter's movement.
  effect.startSpeed = 0.0f;

  effect.simulationSpace = ParticleSpace::World;
  effect.Play();
  object.transform().SetPosition({0, 0, 50});
  world.Step(0.1f);
  EXPECT_EQ(effect.particleSlots()[0].position, Vector3::zero);

  // Stop is needed because Play does nothing on a playing effect. Clear removes the world-space
  // particle, so that slot 0 holds the one from the new burst.
  effect.Stop();
  effect.Clear();
  object.transform().SetPosition(Vector3::zero);
  effect.simulationSpace = ParticleSpace::Local;
  effect.Play();
  object.transform().SetPosition({0, 0, 50});
  world.Step(0.1f);
  // Local positions are relative to the emitter, which carried the particle along.
  EXPECT_EQ(effect.particleSlots()[0].position, Vector3::zero);
  EXPECT_EQ(object.transform().TransformPoint(effect.particleSlots()[0].position),
            (Vector3{0, 0, 50}));
}

TEST(ParticleEffectTest, ParticlesLeaveWithinTheConeAtTheirStartSpeed) {
  World world;
  GameObject& object = world.CreateObject("Nozzle");
  object.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
  ParticleEffect& effect = AddEffect(object, true);
  // As many slots as burst particles, so every slot must hold a live one and the loop can check
  // them all.
  effect.maxParticles = 200;
  effect.burstCount = 200;
  effect.spreadAngle = 20.0f;
  effect.startSpeed = 3.0f;
  effect.Play();
  for (const Particle& p : effect.particleSlots()) {
    ASSERT_TRUE(p.alive());
    EXPECT_NEAR(p.velocity.magnitude(), 3.0f, 1e-4f);
    // The spread angle is measured from the axis to the side of the cone, so the full opening is
    // 40 degrees.
    EXPECT_LE(Vector3::Angle(p.velocity, Vector3::right), 20.0f + 1e-3f);
  }
}

TEST(ParticleEffectTest, ACopyCarriesTheSettingsButNotThePlayback) {
  World world;
  GameObject& original = world.CreateObject("Template");
  ParticleEffect& effect = AddEffect(original, false, 3.0f);
  effect.kind = "nitro";
  effect.burstCount = 5;
  effect.Play();

  GameObject& copy = world.Instantiate(original);
  auto* copied = copy.GetComponent<ParticleEffect>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->kind, "nitro");
  EXPECT_EQ(copied->duration, 3.0f);
  // The original is playing with a burst out, and the copy inherits playOnAwake = false, so
  // neither route may leave it playing.
  EXPECT_FALSE(copied->isPlaying());
  EXPECT_EQ(copied->particleCount(), 0);
}

TEST(ParticleEffectTest, PlaysAndReportsThroughMethodsByName) {
  World world;
  ParticleEffect& effect = AddEffect(world.CreateObject("Sparks"));
  Value result;
  std::string error;
  ASSERT_TRUE(effect.CallMethod("Play", {}, result, error)) << error;
  ASSERT_TRUE(effect.CallMethod("isPlaying", {}, result, error)) << error;
  EXPECT_EQ(result, Value(true));
}

}  // namespace
}  // namespace engine
