#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/fx/FreshOnCopy.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"

namespace game {

// On each AI car's model: the car's number (read by its AI) and the feedback when the AI car and
// the player's car collide: a bump sound and then a reaction clip of the player, a burst of
// sparks at the contact point, a vibration, and the race music ducked for a moment. All AI cars
// share one lock, so a scrape lasting a few frames or several cars touching at once gives one
// reaction; the lock releases `cooldownDuration` after the contact and the music fades back.
//
// Shared lock states: unlocked, locked (counted down once a frame, by whichever instance updates
// first, so the lock lasts `cooldownDuration` however many AI cars there are).
class Ai_ID final : public engine::Component {
  TOBOGGAN_COMPONENT(Ai_ID)

 public:
  // Track music volumes: ducked on a contact, restored when the lock releases.
  static constexpr float kDuckedVolume = 0.08f;
  static constexpr float kDuckSeconds = 0.39f;
  static constexpr float kRestoredVolume = 0.5f;
  static constexpr float kRestoreSeconds = 3.5f;

  // Shared by every AI car. `instance` is the first one created in the current race (null once
  // it is destroyed); the lock and its timer are reset when a new race's first instance is
  // created, so a race never inherits the previous one's lock.
  static inline engine::Ref<Ai_ID> instance;
  static inline bool soundLock = false;
  static inline float cooldownDuration = 5.0f;
  static inline float cooldownTimer = 0.0f;
  // The frame whose time the shared timer has already been counted down by.
  static inline std::int64_t cooldownFrame = -1;

  engine::Ref<engine::AudioSource> trackAudio;
  int AiId = 0;
  engine::Ref<engine::AudioSource> playerAudioSource;
  // Clip names.
  std::vector<std::string> playerClips;
  engine::Ref<engine::Transform> spawnPoint;
  // Templates of the contact burst; one is picked at random per contact.
  std::vector<engine::Ref<engine::ParticleEffect>> particleEffects;
  float particleLifetime = 2.0f;
  engine::Ref<engine::ParticleEffect> currentParticle;

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // The car's own bump sound, then (once it has played out, in game time) a random reaction clip
  // of the player. Without an own sound source the reaction plays at once.
  engine::Routine PlayCollisionSequence();
  // A random burst at the spawn point, as its child, unless one is still alive; it is removed
  // and forgotten `particleLifetime` seconds later.
  void SpawnParticle();
  // Takes the current burst off the spawn point (back among the idle ones) and forgets it.
  void ClearParticleReference();
  // Moves `source`'s volume linearly to `targetVolume` over `duration` seconds of game time,
  // ending exactly on the target.
  engine::Routine FadeVolume(engine::Ref<engine::AudioSource> source, float targetVolume,
                             float duration);

 private:
  // The bursts are copied from their templates once, when the car is set up, and reused for
  // every contact: a contact in the race allocates nothing. Idle copies wait under an inactive
  // shelf object on the car, so they neither show nor play.
  struct BurstCopy {
    engine::Ref<const engine::ParticleEffect> source;
    engine::Ref<engine::ParticleEffect> copy;
  };
  struct BurstPool {
    engine::Ref<engine::Transform> shelf;
    std::vector<BurstCopy> copies;
    // Counts the bursts shown, so the removal due for one burst leaves a later one alone.
    std::uint32_t shown = 0;
  };

  void StartPlayCollisionSequence() { StartCoroutine(PlayCollisionSequence()); }
  // Makes the idle copy of every template (the shelf first).
  void PrepareBursts();
  // The idle copy of `source`, made now if the templates have changed since the car was set up.
  engine::ParticleEffect* IdleCopyOf(const engine::ParticleEffect& source);
  // Fades this car's track music.
  void StartFadeVolume(float targetVolume, float duration);
  void TakeAdControllerAudio();

  engine::FreshOnCopy<BurstPool> bursts_;
};

}  // namespace game
