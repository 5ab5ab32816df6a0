#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Animator;
class AudioSource;
class Button;
class GameObject;
class ParticleEffect;
class Text;
}  // namespace engine

namespace game {

class AdPort;

// The main menu's welcome gift: a panel presents the animals one after another, each popping in
// with its name and voice, and the player claims each with the claim button. Every claim is
// reported to analytics and stored, so the sequence picks up where it stopped on the next visit;
// after the last animal the panel closes for good and the menu's player character shows. While
// the panel is up, the two medium-rectangle ads take turns with the animals.
//
// `animals`, `animalName` and `animalSounds` line up by claim order; a voice may be empty.
class AnimalClaimSystem final : public engine::Component {
  TOBOGGAN_COMPONENT(AnimalClaimSystem)

 public:
  static constexpr float kClaimCooldown = 2.0f;
  // The pop-in: up past the resting size, settle, then a wobble.
  static constexpr float kPopScale = 0.643537f;
  static constexpr float kRestScale = 0.5362808f;

  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Text> animalNameText;
  engine::Ref<engine::Button> claimButton;
  std::vector<engine::Ref<engine::GameObject>> animals;
  std::vector<std::string> animalName;
  std::vector<std::string> animalSounds;
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::ParticleEffect> claimParticle;
  engine::Ref<engine::Animator> carAnimator;
  // The animal on show; loaded from "ClaimIndex".
  int currentIndex = 0;

  void Start() override;
  void OnDestroy() override;

  void ShowAnimal(int index);
  void PlayAnimalSound(int index);
  void OnClaim();
  // Which medium rectangle goes with the animal at `index`.
  void ShowRectBannerByIndex(int index);

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  void HideEveryAnimal();
  void Finish();
  void HideRects(AdPort& ads);

  bool showingRects_ = false;  // a medium rectangle was asked for and not hidden since
};

}  // namespace game
