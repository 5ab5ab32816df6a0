/*
 * Walks one index through the list of animals, one claim at a time, and keeps it in storage. Start
 * decides between three cases: already finished, out of animals, or showing the animal at the
 * stored index. From then on OnClaim drives the sequence: it reports the current animal, advances
 * and stores the index, and hands over to ShowAnimal or, past the end, to Finish. The finished
 * flag outranks the index on later starts. The showingRects_ flag tracks requested ad rectangles
 * so that OnDestroy knows whether to hide them.
 */
#include "game/meta/AnimalClaimSystem.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/SavedState.h"
#include "game/ports/AdPort.h"
#include "game/ports/AnalyticsPort.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

bool Within(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

}  // namespace

void AnimalClaimSystem::Start() {
  engine::World& w = world();
  if (!SavedState::Has(w, SavedState::kIsClaimReward.name))
    SavedState::Write(w, SavedState::kIsClaimReward, 0);
  currentIndex = SavedState::Read(w, SavedState::kClaimIndex);
  if (SavedState::Read(w, SavedState::kIsClaimReward) != 0) {
    Show(player, true);
    Show(panel, false);
    return;
  }
  if (currentIndex < 0) {
    engine::Log::Warning("AnimalClaimSystem: stored ClaimIndex {} starts the claim over",
                         currentIndex);
    // Only the field is corrected; storage keeps the negative value until the next claim writes 1.
    currentIndex = 0;
  }
  if (!Within(currentIndex, animals.size())) {
    // Every animal is claimed but the sequence was not closed (the game stopped between the last
    // claim and closing it, or there are fewer animals now): close it without an empty panel.
    engine::Log::Warning("AnimalClaimSystem: stored ClaimIndex {} is past the last animal",
                         currentIndex);
    Finish();
    return;
  }
  if (player) Show(panel, true);
  // ShowAnimal hides the others only after its own checks, so this keeps the scene's animals from
  // showing when it returns early.
  HideEveryAnimal();
  ShowAnimal(currentIndex);
  if (engine::Button* button = claimButton.get())
    button->onClick.AddListener([this] { OnClaim(); });
}

void AnimalClaimSystem::ShowRectBannerByIndex(int index) {
  AdPort& ads = Ads::Get("the medium rectangle beside a claimed animal");
  // Both rectangles go first, since either may be up from the animal before. Index 0 then shows
  // the first, 1 the second, 2 the first again.
  ads.HideRect();
  ads.HideRect2();
  showingRects_ = true;
  if ((index & 1) != 0) {
    ads.ShowRect2();
  } else {
    ads.ShowRect();
  }
  if (index == 2) {
    ads.RequestBannerAd();
    engine::Log::Info("RequestBannerAd");
  }
}

void AnimalClaimSystem::ShowAnimal(int index) {
  // The ad is switched before the checks, so it changes even for an index or animal that cannot be
  // shown.
  ShowRectBannerByIndex(index);
  if (!Within(index, animals.size())) return;
  engine::GameObject* animal = animals[static_cast<std::size_t>(index)].get();
  engine::Animator* animator = animal ? animal->GetComponent<engine::Animator>() : nullptr;
  // Tested before anything is hidden: an incomplete entry leaves the previous animal and name in
  // place.
  if (!animator || !Within(index, animalName.size())) {
    engine::Log::Error("AnimalClaimSystem: animal {} needs an object with an animator and a name",
                       index);
    return;
  }
  HideEveryAnimal();
  animal->SetActive(true);
  animator->SetInteger("CharacterIndex", index);
  if (engine::Animator* car = carAnimator.get())
    engine::Log::Info("Current Animator Name " + car->gameObject().name());

  engine::Transform& t = animal->transform();
  t.SetLocalScale(engine::Vector3{0, 0, 0});
  engine::TweenService& tweens = engine::Tweens(world());
  // A tween still running on this transform would write its scale against the new sequence.
  tweens.KillTweensOf(t);
  // The steps run in turn for 0.9 seconds in all: from 0 to about 0.644, which is 1.2 times the
  // resting size, down to about 0.536, then the wobble.
  tweens.CreateSequence()
      .Append(tweens.Scale(t, kPopScale, 0.4f).SetEase(engine::Ease::OutBack))
      .Append(tweens.Scale(t, kRestScale, 0.2f).SetEase(engine::Ease::InOutSine))
      .Append(tweens.PunchScale(t, engine::Vector3{0.1f, 0.1f, 0}, 0.3f, 6, 0.8f))
      .SetLink(*animal);

  if (engine::Text* text = animalNameText.get())
    text->SetText(animalName[static_cast<std::size_t>(index)]);
  PlayAnimalSound(index);
}

void AnimalClaimSystem::PlayAnimalSound(int index) {
  engine::AudioSource* voice = audioSource.get();
  if (!voice) return;
  // Stopped before the clip is looked up, so an animal without a voice is silent instead of
  // keeping the last one's.
  if (voice->isPlaying()) voice->Stop();
  if (!Within(index, animalSounds.size())) return;
  const std::string& clip = animalSounds[static_cast<std::size_t>(index)];
  if (clip.empty()) return;
  voice->clip = clip;
  voice->Play();
}

void AnimalClaimSystem::OnClaim() {
  if (engine::Button* button = claimButton.get()) {
    // A second press within the two seconds would otherwise claim the next animal, which is
    // already on show.
    button->interactable = false;
    Invoke(
        [this] {
          if (engine::Button* b = claimButton.get()) b->interactable = true;
        },
        kClaimCooldown);
  }
  // Taken before the index advances, so the event names the animal just claimed; a missing name
  // leaves the text after "Name: " empty.
  const std::string name = Within(currentIndex, animalName.size())
                               ? animalName[static_cast<std::size_t>(currentIndex)]
                               : std::string();
  const std::string event = "Index " + std::to_string(currentIndex) + " Name: " + name;
  Analytics::Get("The claim event \"" + event + "\"").LogEvent(event);
  if (engine::ParticleEffect* burst = claimParticle.get()) {
    burst->gameObject().SetActive(true);
    burst->Play();
    Invoke(
        [this] {
          if (engine::ParticleEffect* b = claimParticle.get()) {
            b->Stop();
            b->gameObject().SetActive(false);
          }
        },
        burst->duration);
  }
  ++currentIndex;
  // Stored before the next animal appears, so a game closed after this resumes there. With three
  // animals, claiming at index 2 stores 3, which is out of range and leads to Finish.
  SavedState::Write(world(), SavedState::kClaimIndex, currentIndex);
  if (Within(currentIndex, animals.size())) {
    ShowAnimal(currentIndex);
    return;
  }
  Finish();
}

void AnimalClaimSystem::Finish() {
  AdPort& ads = Ads::Get("the banner after the last claimed animal");
  ads.ShowBanner();
  // Either rectangle may be the one up with the last animal: neither outlives the panel.
  HideRects(ads);
  // From here on Start takes its finished branch, whatever the stored index says.
  SavedState::Write(world(), SavedState::kIsClaimReward, 1);
  Show(player, true);
  HideEveryAnimal();
  Show(panel, false);
}

void AnimalClaimSystem::OnDestroy() {
  // The menu goes (a race starts) while the sequence is still up: its rectangles go with it,
  // or they would stay on the race and keep paying refreshes. Nothing to ask when the ad
  // controller is already gone.
  if (!showingRects_) return;
  if (AdPort* ads = Ads::Live()) HideRects(*ads);
}

void AnimalClaimSystem::HideRects(AdPort& ads) {
  ads.HideRect();
  ads.HideRect2();
  showingRects_ = false;
}

void AnimalClaimSystem::HideEveryAnimal() {
  for (const engine::Ref<engine::GameObject>& animal : animals)
    Show(animal, false);
}

void AnimalClaimSystem::Reflect(engine::FieldVisitor& v) {
  v.Field("panel", panel);
  v.Field("animalNameText", animalNameText);
  v.Field("claimButton", claimButton);
  v.Field("animals", animals);
  v.Field("animalName", animalName);
  v.Field("animalSounds", animalSounds);
  v.Field("player", player);
  v.Field("audioSource", audioSource);
  v.Field("claimParticle", claimParticle);
  v.Field("carAnimator", carAnimator);
  v.Field("currentIndex", currentIndex);
}

const engine::MethodTable* AnimalClaimSystem::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("ShowAnimal", &AnimalClaimSystem::ShowAnimal)
          .Add("PlayAnimalSound", &AnimalClaimSystem::PlayAnimalSound)
          .Add("OnClaim", &AnimalClaimSystem::OnClaim)
          .Add("ShowRectBannerByIndex", &AnimalClaimSystem::ShowRectBannerByIndex);
  return &table;
}

}  // namespace game
