#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/fx/FreshOnCopy.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

// Where new particles leave the emitter: in a cone around its forward axis, or in every direction.
enum class ParticleShape { Cone = 0, Sphere = 1 };
inline constexpr EnumEntry kParticleShapes[] = {{"Cone", 0}, {"Sphere", 1}};
inline std::span<const EnumEntry> EnumEntries(ParticleShape) { return kParticleShapes; }

// Local particles move with the emitter (speed lines on a car); world particles stay where they
// were emitted (sparks left behind on the track).
enum class ParticleSpace { Local = 0, World = 1 };
inline constexpr EnumEntry kParticleSpaces[] = {{"Local", 0}, {"World", 1}};
inline std::span<const EnumEntry> EnumEntries(ParticleSpace) { return kParticleSpaces; }

// One simulated particle. Positions and velocities are in the effect's simulation space: world
// space, or the emitter's own frame for local effects.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0.0f;
  float lifetime = 0.0f;
  float size = 0.0f;
  Color color;

  bool alive() const { return age < lifetime; }
};

// A particle emitter (sparks, boost flame, dust, speed lines, bursts). Playback runs in game time:
// a non-looping effect emits for `duration` seconds and then stops by itself. Playing or stopping
// an effect does the same to every effect below it in the active hierarchy, so a composed effect
// is driven through its root. The renderer draws the particles of particleSlots() by `kind`.
class ParticleEffect final : public Component {
  TOBOGGAN_COMPONENT(ParticleEffect)

 public:
  // What the renderer draws: "sparks", "nitro", "dust", "speedLines", "burst", ...
  std::string kind = "sparks";
  // Length of one emission cycle, seconds of game time.
  float duration = 5.0f;
  bool loop = true;
  // Starts playing whenever the object becomes active.
  bool playOnAwake = true;
  // Particles per second while playing.
  float emissionRate = 10.0f;
  // The most particles one effect may hold or emit at once, so content cannot ask for a pool or a
  // burst beyond what any effect needs.
  static constexpr int kMaxParticles = 100000;

  // Particles emitted at once when a cycle begins, 0 to kMaxParticles.
  int burstCount = 0;
  Color startColor = Color::white;
  float startSize = 1.0f;
  float startSpeed = 5.0f;
  // Seconds each particle lives.
  float lifetime = 5.0f;
  ParticleShape shape = ParticleShape::Cone;
  // Half-angle of the emission cone, degrees.
  float spreadAngle = 25.0f;
  // Multiple of the world's gravity (9.81 m/s^2 down) pulling on each particle.
  float gravityModifier = 0.0f;
  ParticleSpace simulationSpace = ParticleSpace::World;
  // Size of the particle pool, 1 to kMaxParticles; when it is full the oldest particle makes room.
  int maxParticles = 100;
  // Seeds the spread of directions, so a run is the same every time.
  int randomSeed = 1;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;

  // Starts this effect and the effects below it. An effect already playing goes on undisturbed;
  // effects on inactive objects or disabled components do not start.
  void Play();
  // Stops emitting here and below; live particles fade out over the rest of their lifetime.
  void Stop();
  // Removes the live particles here and below, without changing whether they play.
  void Clear();
  bool isPlaying() const { return sim_->playing; }
  // Seconds into the current emission cycle.
  float playbackTime() const;
  int particleCount() const;
  // The whole particle pool, for the renderer: slots whose particle is not alive() are empty.
  std::span<const Particle> particleSlots() const { return sim_->pool; }

  void ReserveStorage() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Simulation {
    bool playing = false;
    // Game time since playback started; double, like the clock, so long runs stay exact.
    double elapsed = 0.0;
    // Fraction of a particle owed to the emission rate.
    float emitCarry = 0.0f;
    std::vector<Particle> pool;
    int oldest = 0;
    int count = 0;
    Random random{1};
    std::uint32_t plays = 0;
  };

  template <class Action>
  void ForEachBelow(Transform& transform, Action action);
  void PlaySelf();
  void StopSelf() { sim_->playing = false; }
  void ClearSelf();
  void EnsurePool();
  void Advance(float dt);
  void AgeParticles(float dt);
  void Emit(int count);
  Vector3 EmissionDirection();

  FreshOnCopy<Simulation> sim_;
};

}  // namespace engine
