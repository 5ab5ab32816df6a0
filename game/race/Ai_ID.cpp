/*
 * Reacts to a bump between an AI car and the player's car, and uses a static lock to limit how
 * often that happens. OnCollisionEnter takes the lock, then starts the sounds, the burst, the
 * vibration and the music duck. Update counts the shared timer down and, at zero, frees the lock
 * and fades the music up. Start copies the burst templates ahead of time; a contact moves a copy
 * from an inactive shelf to the spawn point, and a delayed call moves it back.
 */
#include "game/race/Ai_ID.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "game/ports/AdPort.h"
#include "game/race/CarContact.h"
#include "game/settings/HapticManager.h"

namespace game {

// The lock, its duration and its timer are static, so a value written through one car's fields
// applies to all of them.
void Ai_ID::Reflect(engine::FieldVisitor& v) {
  v.Field("soundLock", soundLock);
  v.Field("cooldownDuration", cooldownDuration);
  v.Field("cooldownTimer", cooldownTimer);
  v.Field("trackAudio", trackAudio);
  v.Field("AiId", AiId);
  v.Field("playerAudioSource", playerAudioSource);
  v.Field("playerClips", playerClips);
  v.Field("spawnPoint", spawnPoint);
  v.Field("particleEffects", particleEffects);
  v.Field("particleLifetime", particleLifetime);
  v.Field("currentParticle", currentParticle);
}

const engine::MethodTable* Ai_ID::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("PlayCollisionSequence", &Ai_ID::StartPlayCollisionSequence)
          .Add("SpawnParticle", &Ai_ID::SpawnParticle)
          .Add("ClearParticleReference", &Ai_ID::ClearParticleReference)
          .Add("FadeVolume", &Ai_ID::StartFadeVolume);
  return &table;
}

void Ai_ID::Awake() {
  // Cars created while an instance is alive skip this reset, so they cannot release a lock already
  // in force.
  if (!instance) {
    instance = engine::Ref<Ai_ID>(this);
    soundLock = false;
    cooldownTimer = 0.0f;
    cooldownFrame = -1;
  }
  TakeAdControllerAudio();
}

// The ad controller owns the sound source the player's reactions play on, when it is there.
void Ai_ID::TakeAdControllerAudio() {
  const AdPort* ads = Ads::Live();
  if (!ads) return;
  if (engine::AudioSource* source = ads->PlayerAudio()) {
    playerAudioSource = engine::Ref<engine::AudioSource>(source);
  }
}

void Ai_ID::Start() {
  // Comes before the early return below, so the bursts are prepared even when trackAudio is
  // already set.
  PrepareBursts();
  if (trackAudio) return;
  engine::GameObject* track = world().Find("track");
  engine::AudioSource* music = track ? track->GetComponent<engine::AudioSource>() : nullptr;
  if (!music) {
    engine::Log::Warning("Ai_ID on '{}': no object \"track\" with a sound source to duck",
                         gameObject().name());
    return;
  }
  trackAudio = engine::Ref<engine::AudioSource>(music);
}

void Ai_ID::Update() {
  if (!soundLock) return;
  if (cooldownFrame == time().frameCount()) return;  // another car counted this frame
  cooldownFrame = time().frameCount();
  // With three AI cars and 0.02 s frames, the timer loses 0.02 per frame, not 0.06, so a 5 s lock
  // lasts about 250 frames.
  cooldownTimer -= time().deltaTime();
  if (cooldownTimer > 0.0f) return;
  soundLock = false;
  if (trackAudio) StartCoroutine(FadeVolume(trackAudio, kRestoredVolume, kRestoreSeconds));
}

void Ai_ID::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* other = car_contact::OtherObject(collision);
  if (!other || car_contact::KindOf(*other) != car_contact::CarKind::Player) return;
  if (soundLock) return;
  engine::Log::Info("Priority AI Collision triggered");
  // Set before the effects start, so a second contact arriving in the same frame stops at the test
  // above.
  soundLock = true;
  cooldownTimer = cooldownDuration;
  StartCoroutine(PlayCollisionSequence());
  SpawnParticle();
  HapticManager::Instance(world()).PlayHaptic(HapticType::Failure);
  // With the default values the duck takes 0.39 s of the 5 s lock, so it has ended before Update
  // starts the restoring fade.
  if (trackAudio) StartCoroutine(FadeVolume(trackAudio, kDuckedVolume, kDuckSeconds));
}

engine::Routine Ai_ID::PlayCollisionSequence() {
  if (engine::AudioSource* own = gameObject().GetComponent<engine::AudioSource>()) {
    own->Play();
    co_await engine::Seconds(own->clipLength());
  }
  // Tested after the wait, because the source can disappear while the bump sound plays.
  if (!playerAudioSource || playerClips.empty()) co_return;
  const int pick = random().Range(0, static_cast<int>(playerClips.size()));
  playerAudioSource->PlayOneShot(playerClips[static_cast<std::size_t>(pick)]);
}

void Ai_ID::PrepareBursts() {
  for (const engine::Ref<engine::ParticleEffect>& source : particleEffects) {
    if (source) IdleCopyOf(*source);
  }
}

engine::ParticleEffect* Ai_ID::IdleCopyOf(const engine::ParticleEffect& source) {
  BurstPool& pool = *bursts_;
  for (const BurstCopy& entry : pool.copies) {
    // A template listed twice shares one copy, and an entry whose copy was destroyed does not
    // match, so a new copy is made.
    if (entry.source.get() == &source && entry.copy) return entry.copy.get();
  }
  if (!pool.shelf) {
    engine::GameObject& shelf = world().CreateObject("ContactBursts", &transform());
    // Deactivated before any copy goes under it, so a new copy does not play on creation.
    shelf.SetActive(false);
    pool.shelf = engine::Ref<engine::Transform>(shelf.transform());
  }
  engine::GameObject& made = world().Instantiate(source.gameObject(), pool.shelf.get());
  // Active itself, so that going onto the spawn point is all it takes to show and play it.
  made.SetActive(true);
  auto* copy = made.GetComponent<engine::ParticleEffect>();
  // Drops entries whose template or copy is gone, so replaced templates do not pile up in the
  // pool.
  std::erase_if(pool.copies, [](const BurstCopy& entry) { return !entry.source || !entry.copy; });
  pool.copies.push_back(BurstCopy{engine::Ref<const engine::ParticleEffect>(&source),
                                  engine::Ref<engine::ParticleEffect>(copy)});
  return copy;
}

void Ai_ID::SpawnParticle() {
  if (currentParticle) return;
  if (!spawnPoint) spawnPoint = engine::Ref<engine::Transform>(transform());
  if (particleEffects.empty()) return;
  const int pick = random().Range(0, static_cast<int>(particleEffects.size()));
  const engine::ParticleEffect* burst = particleEffects[static_cast<std::size_t>(pick)].get();
  if (!burst) {
    engine::Log::Error("Ai_ID on '{}': particleEffects[{}] is empty", gameObject().name(), pick);
    return;
  }
  engine::ParticleEffect* copy = IdleCopyOf(*burst);
  engine::Transform& at = *spawnPoint;
  engine::Transform& placed = copy->transform();
  placed.SetParent(&at, false);
  placed.SetPositionAndRotation(at.position(), at.rotation());
  currentParticle = engine::Ref<engine::ParticleEffect>(copy);
  // If burst 1 is cleared early and burst 2 is shown, the call pending for burst 1 holds 1 while
  // the counter reads 2, so it leaves burst 2 alone.
  const std::uint32_t shown = ++bursts_->shown;
  Invoke(
      [this, shown] {
        if (bursts_->shown == shown) ClearParticleReference();
      },
      particleLifetime);
}

void Ai_ID::ClearParticleReference() {
  engine::ParticleEffect* shown = currentParticle.get();
  // Forgotten before the search, so a new burst can be shown even if this one is not from the
  // pool; such an effect stays where it is.
  currentParticle.reset();
  const BurstPool& pool = *bursts_;
  if (!shown || !pool.shelf) return;
  for (const BurstCopy& entry : pool.copies) {
    if (entry.copy.get() == shown) {
      shown->transform().SetParent(pool.shelf.get(), false);
      return;
    }
  }
}

void Ai_ID::StartFadeVolume(float targetVolume, float duration) {
  if (!trackAudio) {
    engine::Log::Warning("Ai_ID on '{}' has no trackAudio to fade", gameObject().name());
    return;
  }
  StartCoroutine(FadeVolume(trackAudio, targetVolume, duration));
}

engine::Routine Ai_ID::FadeVolume(engine::Ref<engine::AudioSource> source, float targetVolume,
                                  float duration) {
  if (!source) co_return;
  const float startVolume = source->volume;
  float elapsed = 0.0f;
  // Fading from 0.5 to 0.08 over 0.39 s, t is 0.5 after 0.195 s and the volume 0.29. A duration of
  // zero skips the loop, which avoids the division and sets the target at once.
  while (elapsed < duration) {
    elapsed += time().deltaTime();
    const float t = engine::Mathf::Clamp(elapsed / duration, 0.0f, 1.0f);
    source->volume = startVolume + t * (targetVolume - startVolume);
    co_await engine::NextFrame();
    // The source may have been destroyed while the routine was suspended, so it is checked again
    // before the next write.
    if (!source) co_return;
  }
  source->volume = targetVolume;
}

}  // namespace game
