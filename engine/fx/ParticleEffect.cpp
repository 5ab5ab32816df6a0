/*
 * Simulates a particle effect: PlaySelf sets up a playback with its opening burst, and each
 * LateUpdate ages the particles and then emits those due. Particles live in a ring buffer
 * described by oldest and count, which AgeParticles shortens at the front and Emit extends at the
 * back. Play, Stop and Clear act on this effect and then on those of active objects below it,
 * while the methods ending in Self touch one effect only.
 */
#include "engine/fx/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleEffect::Reflect(FieldVisitor& v) {
  v.Field("kind", kind);
  v.Field("duration", duration);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
  v.Field("emissionRate", emissionRate);
  v.Field("burstCount", burstCount, 0, kMaxParticles);
  v.Field("startColor", startColor);
  v.Field("startSize", startSize);
  v.Field("startSpeed", startSpeed);
  v.Field("lifetime", lifetime);
  v.Field("shape", shape);
  v.Field("spreadAngle", spreadAngle);
  v.Field("gravityModifier", gravityModifier);
  v.Field("simulationSpace", simulationSpace);
  v.Field("maxParticles", maxParticles, 1, kMaxParticles);
  v.Field("randomSeed", randomSeed);
}

const MethodTable* ParticleEffect::Methods() const {
  static const MethodTable table = MethodTable()
                                       .Add("Play", &ParticleEffect::Play)
                                       .Add("Stop", &ParticleEffect::Stop)
                                       .Add("Clear", &ParticleEffect::Clear)
                                       .Add("isPlaying", &ParticleEffect::isPlaying)
                                       .Add("particleCount", &ParticleEffect::particleCount);
  return &table;
}

// Effects on the objects below `transform`, depth first in child order, skipping inactive
// objects (and everything under them, which is inactive too).
template <class Action>
void ParticleEffect::ForEachBelow(Transform& transform, Action action) {
  for (Transform* child : transform.children()) {
    GameObject& object = child->gameObject();
    if (!object.activeInHierarchy()) continue;
    for (const auto& component : object.components()) {
      if (auto* effect = dynamic_cast<ParticleEffect*>(component.get())) action(*effect);
    }
    ForEachBelow(*child, action);
  }
}

// A disabled or inactive effect passes nothing on: it stopped and cleared when it went inactive.
void ParticleEffect::Play() {
  if (!isActiveAndEnabled()) return;
  PlaySelf();
  ForEachBelow(transform(), [](ParticleEffect& e) { e.PlaySelf(); });
}

void ParticleEffect::Stop() {
  if (!isActiveAndEnabled()) return;
  StopSelf();
  ForEachBelow(transform(), [](ParticleEffect& e) { e.StopSelf(); });
}

void ParticleEffect::Clear() {
  if (!isActiveAndEnabled()) return;
  ClearSelf();
  ForEachBelow(transform(), [](ParticleEffect& e) { e.ClearSelf(); });
}

// A looping effect reports the time within its current cycle, so 5 seconds into a duration of 2
// gives 1. Otherwise the time stops at the duration, with a negative duration taken as 0.
float ParticleEffect::playbackTime() const {
  const auto elapsed = static_cast<float>(sim_->elapsed);
  if (loop && duration > 0.0f) return Mathf::Repeat(elapsed, duration);
  return std::min(elapsed, std::max(duration, 0.0f));
}

// count also covers dead slots not yet given back, so the living particles have to be counted one
// by one.
int ParticleEffect::particleCount() const {
  const Simulation& s = *sim_;
  int alive = 0;
  for (int i = 0; i < s.count; ++i) {
    if (s.pool[(s.oldest + i) % s.pool.size()].alive()) ++alive;
  }
  return alive;
}

void ParticleEffect::ReserveStorage() { EnsurePool(); }

void ParticleEffect::OnEnable() {
  if (playOnAwake) PlaySelf();
}

void ParticleEffect::OnDisable() {
  StopSelf();
  ClearSelf();
}

void ParticleEffect::LateUpdate() { Advance(time().deltaTime()); }

void ParticleEffect::PlaySelf() {
  Simulation& s = *sim_;
  // Playing an effect that is already playing does nothing: no restart and no second burst.
  if (!isActiveAndEnabled() || s.playing) return;
  EnsurePool();
  s.playing = true;
  s.elapsed = 0.0;
  s.emitCarry = 0.0f;
  // A new seed per playback, so repeated bursts differ, yet every run repeats exactly.
  s.random.Seed(static_cast<std::uint32_t>(randomSeed) + s.plays++);
  // The burst needs the pool sized and the generator seeded first, since it fills slots and draws
  // random directions.
  Emit(burstCount);
}

// Keeps the pool's memory and the playing state, so a playing effect goes on emitting.
void ParticleEffect::ClearSelf() {
  for (Particle& p : sim_->pool)
    p = Particle{};
  sim_->oldest = 0;
  sim_->count = 0;
}

// The pool is sized when playback starts, never during a frame's simulation.
void ParticleEffect::EnsurePool() {
  const std::size_t capacity = static_cast<std::size_t>(std::clamp(maxParticles, 1, kMaxParticles));
  // With the size unchanged, particles left from an earlier playback live on; a changed size
  // discards them all.
  if (sim_->pool.size() == capacity) return;
  sim_->pool.assign(capacity, Particle{});
  sim_->oldest = 0;
  sim_->count = 0;
}

void ParticleEffect::Advance(float dt) {
  if (dt <= 0.0f) return;
  // Ageing runs even when the effect no longer plays, so particles outlive the emission. Coming
  // before Emit, it leaves new particles unmoved in the frame they are born.
  AgeParticles(dt);
  Simulation& s = *sim_;
  if (!s.playing) return;

  // A non-looping effect emits only up to the end of its duration, even inside a long frame.
  const float emittingFor =
      loop ? dt : std::clamp(static_cast<float>(duration - s.elapsed), 0.0f, dt);
  const double before = s.elapsed;
  s.elapsed += dt;
  // Fractions of a particle carry over: at 20 a second and frames of 0.03 s, the first frame has
  // 0.6 due and emits none, the second reaches 1.2, emits one and keeps 0.2.
  s.emitCarry += std::max(emissionRate, 0.0f) * emittingFor;
  const float due = std::floor(s.emitCarry);
  s.emitCarry -= due;
  // More than a poolful would only overwrite particles from the same call; the cap also keeps a
  // huge rate within int range.
  Emit(static_cast<int>(std::min(due, static_cast<float>(s.pool.size()))));

  // A new cycle shows as a rise in the whole number of cycles: with duration 2, going from 1.9 to
  // 2.1 s lifts it from 0 to 1. A frame spanning several cycles still gives one burst.
  if (loop && duration > 0.0f && std::floor(s.elapsed / duration) > std::floor(before / duration))
    Emit(burstCount);  // each new cycle opens with its burst
  if (!loop && Time::Reached(s.elapsed, duration)) s.playing = false;
}

void ParticleEffect::AgeParticles(float dt) {
  Simulation& s = *sim_;
  if (s.count == 0) return;
  Vector3 gravity{0.0f, -kGravity * gravityModifier, 0.0f};
  // Local particles are kept in the object's own frame, so gravity is turned into it; otherwise a
  // tilted object's particles would not fall straight down in the world.
  if (simulationSpace == ParticleSpace::Local)
    gravity = transform().InverseTransformDirection(gravity);
  const int capacity = static_cast<int>(s.pool.size());
  for (int i = 0; i < s.count; ++i) {
    Particle& p = s.pool[(s.oldest + i) % capacity];
    // A particle that dies behind an older living one keeps its slot until the front reaches it.
    if (!p.alive()) continue;
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Particles mostly die in the order they were born; the pool gives back slots from the front.
  while (s.count > 0 && !s.pool[s.oldest].alive()) {
    s.oldest = (s.oldest + 1) % capacity;
    --s.count;
  }
}

void ParticleEffect::Emit(int count) {
  Simulation& s = *sim_;
  if (count <= 0 || lifetime <= 0.0f || s.pool.empty()) return;
  const bool world = simulationSpace == ParticleSpace::World;
  const Vector3 origin = world ? transform().position() : Vector3::zero;
  const Quaternion rotation = world ? transform().rotation() : Quaternion::identity();
  const int capacity = static_cast<int>(s.pool.size());
  for (int i = 0; i < count; ++i) {
    int slot;
    if (s.count < capacity) {
      slot = (s.oldest + s.count) % capacity;
      ++s.count;
    } else {
      // A full pool gives up its oldest particle: the new one takes that slot and the front moves
      // on, so count stays at capacity.
      slot = s.oldest;
      s.oldest = (s.oldest + 1) % capacity;
    }
    s.pool[slot] = Particle{
        origin, rotation * EmissionDirection() * startSpeed, 0.0f, lifetime, startSize, startColor};
  }
}

Vector3 ParticleEffect::EmissionDirection() {
  Random& random = sim_->random;
  const float around = random.Range(0.0f, 2.0f * Mathf::PI);
  float cosine;
  if (shape == ParticleShape::Sphere) {
    cosine = random.Range(-1.0f, 1.0f);
  } else {
    const float spread = Mathf::Clamp(spreadAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    // Drawing the cosine evenly, rather than the angle, avoids crowding around the axis, as equal
    // steps of cosine cover equal areas of a sphere. A spread of 90 degrees gives cosines from 0
    // to 1, a half sphere.
    cosine = random.Range(std::cos(spread), 1.0f);
  }
  // Rounding could push the difference just below zero, and its root would then be NaN.
  const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
  // Around the local forward axis: uniform over the cap (or the whole sphere).
  return {sine * std::cos(around), sine * std::sin(around), cosine};
}

}  // namespace engine
