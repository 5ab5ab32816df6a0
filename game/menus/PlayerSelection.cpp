/*
 * Runs the character and frame choices from stored indexes to the screen, the shared player record
 * and back to storage. Start restores both; afterwards a character press goes through SetCarIndex,
 * which stores at once, while a frame is first previewed by SetProfileFrame and only stored by
 * SaveFrame. Lock markers mirror stored unlock keys, which are reread on each enable and after a
 * reward. Unlocking leaves here through the ad port with the item's index and comes back through
 * UnlockCharacter or UnlockFrame. NextScene ends the visit by loading the race.
 */
#include "game/menus/PlayerSelection.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fx/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameConstants.h"
#include "game/flow/LevelIndex.h"
#include "game/flow/SavedState.h"
#include "game/menus/PlayerAnimalData.h"
#include "game/ports/AdPort.h"
#include "game/ports/AnalyticsPort.h"

namespace game {

namespace {

// The entry at `index`, or an empty one: the per-character lists must line up, and a short one
// reads as a missing entry rather than past its end.
template <class T>
T EntryAt(const std::vector<T>& list, int index) {
  // With four sprites, index 4 or -1 yields an empty string; for a list of objects it yields an
  // empty Ref.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return T{};
  return list[static_cast<std::size_t>(index)];
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// Hides the marker of every index whose unlock key holds 1.
template <class Unlocked>
void HideUnlockedMarkers(const std::vector<engine::Ref<engine::GameObject>>& markers,
                         Unlocked unlocked) {
  // Markers are only hidden here, not shown again, so the pass can be repeated at will; a key with
  // another value than 1 leaves its marker as it was.
  for (std::size_t i = 0; i < markers.size(); ++i) {
    if (unlocked(static_cast<int>(i)) == 1 && markers[i]) markers[i]->SetActive(false);
  }
}

}  // namespace

void PlayerSelection::Awake() {
  // An instance that is already set keeps its place, so a second screen waking beside it does not
  // take over.
  if (!instance) instance = engine::Ref<PlayerSelection>(this);
  BackKey::Register(*this, *this);
  time().SetTimeScale(1.0f);
  if (!animalData) animalData = engine::Ref<PlayerAnimalData>(&PlayerAnimalData::Instance(world()));
}

void PlayerSelection::OnDestroy() { BackKey::Unregister(*this); }

void PlayerSelection::OnBackKey() { world().Quit(); }

void PlayerSelection::OnEnable() {
  CheckAllCharacters();
  CheckAllFrame();
  engine::World& w = world();
  if (!SavedState::Has(w, SavedState::kIndication.name))
    SavedState::Write(w, SavedState::kIndication, 0);
  // The flag makes the hand a one-time hint: the first enable turns 0 into 1 and shows it, later
  // ones read 1 and skip it.
  if (SavedState::Read(w, SavedState::kIndication) == 0) {
    SavedState::Write(w, SavedState::kIndication, 1);
    Show(handIndication, true);
  }
}

void PlayerSelection::Start() {
  Show(loading, false);
  // An empty car list ends the start here: no stored choice is restored, no frame applied and no
  // menu event sent.
  if (cars.empty()) {
    engine::Log::Error("No cars assigned! Please assign cars in the inspector.");
    return;
  }
  // LoadCarData must come first, since SelectCar takes its index from the loaded carData.
  LoadCarData();
  SelectCar(carData.selectedCarIndex);
  currentFrameIndex = SavedState::Read(world(), SavedState::kSelectedFrameIndex);
  // This also makes the stored frame the current pick, so a save without a new choice applies the
  // same frame again.
  SetProfileFrame(currentFrameIndex);
  ShowAppliedFrame();
  Analytics::Get("the MainMenu event").LogEvent("MainMenu");
}

void PlayerSelection::LoadCarData() {
  carData = CarData{SavedState::Read(world(), SavedState::kSelectedCarIndex)};
  if (PlayerAnimalData* record = animalData.get()) {
    record->avatar = EntryAt(characterAvatar, carData.selectedCarIndex);
    record->animalName = EntryAt(carNames, carData.selectedCarIndex);
  }
}

void PlayerSelection::SaveCarData() {
  SavedState::Write(world(), SavedState::kSelectedCarIndex, carData.selectedCarIndex);
}

void PlayerSelection::SelectCar(int carIndex) {
  // Nothing has changed yet at this point, so a refused index keeps the car on show and the stored
  // choice.
  if (carIndex < 0 || static_cast<std::size_t>(carIndex) >= cars.size()) {
    engine::Log::Error("Invalid car index.");
    return;
  }
  // Hiding all cars first means the previous one need not be known, and picking the same character
  // twice leaves it visible.
  for (const engine::Ref<engine::GameObject>& car : cars)
    Show(car, false);
  currentCar = cars[static_cast<std::size_t>(carIndex)];
  Show(currentCar, true);
  // An empty car entry or a missing animator is only logged; the choice is still stored and named
  // below.
  engine::Animator* animator = currentCar ? currentCar->GetComponent<engine::Animator>() : nullptr;
  if (animator) {
    animator->SetInteger("CharacterIndex", carIndex);
  } else {
    engine::Log::Error("Animator not found on selected car.");
  }
  carData.selectedCarIndex = carIndex;
  SaveCarData();
  if (engine::Text* name = characterNameText.get()) {
    // The index was checked against cars, not carNames, so it needs its own test: with five cars
    // and four names, index 4 reads "Unknown".
    const bool named = static_cast<std::size_t>(carIndex) < carNames.size();
    name->SetText(named ? carNames[static_cast<std::size_t>(carIndex)] : "Unknown");
  }
}

void PlayerSelection::SetCarIndex(int carIndex) {
  SelectCar(carIndex);
  if (PlayerAnimalData* record = animalData.get()) {
    record->avatar = EntryAt(characterAvatar, carIndex);
    record->animalName = EntryAt(carNames, carIndex);
    // The event is named after the character itself and goes out only when there is a player
    // record.
    Analytics::Get("the character's event").LogEvent(record->animalName);
  }
  if (engine::AudioSource* voice = audioSource.get()) {
    if (voice->isPlaying()) voice->Stop();
    voice->clip = EntryAt(animalSoundClips, carIndex);
    voice->Play();
  }
}

void PlayerSelection::SelectCarAnim() {
  engine::Animator* animator = currentCar ? currentCar->GetComponent<engine::Animator>() : nullptr;
  if (!animator) {
    engine::Log::Error("Animator not found on selected car.");
    return;
  }
  animator->SetInteger("CharacterIndex", carData.selectedCarIndex);
}

void PlayerSelection::SetProfileFrame(int index) {
  selectedFrameIndex = index;
  if (engine::Image* image = frameImage.get()) image->SetSprite(EntryAt(frameSprite, index));
}

void PlayerSelection::SaveFrame() {
  // The pick is -1 until one is made or restored. With frame 2 applied and 4 picked, saving moves
  // 4 into currentFrameIndex and storage, and its sprite onto the menu's frame and into the
  // record.
  if (selectedFrameIndex < 0) return;
  currentFrameIndex = selectedFrameIndex;
  SetProfileFrame(currentFrameIndex);
  SavedState::Write(world(), SavedState::kSelectedFrameIndex, currentFrameIndex);
  ShowAppliedFrame();
  engine::Log::Info("Frame " + std::to_string(currentFrameIndex) + " applied and saved");
}

// The menu's profile and the player record wear the applied frame, from the screen's start on:
// a frame applied in an earlier visit stays on after the menu opens again.
void PlayerSelection::ShowAppliedFrame() {
  const std::string sprite = EntryAt(frameSprite, currentFrameIndex);
  if (engine::Image* image = mainMenuFrame.get()) image->SetSprite(sprite);
  if (PlayerAnimalData* record = animalData.get()) record->Frame = sprite;
}

void PlayerSelection::CheckAllCharacters() {
  engine::World& w = world();
  HideUnlockedMarkers(lockButtons, [&w](int i) { return SavedState::CharacterUnlocked(w, i); });
}

void PlayerSelection::CheckAllFrame() {
  engine::World& w = world();
  HideUnlockedMarkers(frameLocked, [&w](int i) { return SavedState::FrameUnlocked(w, i); });
}

void PlayerSelection::OnVideoRewardUnlock(int index) {
  AdPort& ads = Ads::Get("the rewarded ad that unlocks a character");
  // The index has to be set before the ad is shown, because the show call carries only the kind of
  // reward, not the item.
  ads.SetCharacterIndexToUnlock(index);
  ads.ShowRewardedVideoAd(RewardKind::UnlockCharacter);
}

void PlayerSelection::OnVideoRewardFrame(int index) {
  AdPort& ads = Ads::Get("the rewarded ad that unlocks a frame");
  ads.SetFrameIndexToUnlock(index);
  ads.ShowRewardedVideoAd(RewardKind::UnlockFrame);
}

void PlayerSelection::UnlockCharacter(int index) {
  // The unlock key is not written here: it must already hold 1 when this runs, or the marker stays
  // up.
  CheckAllCharacters();
  SetCarIndex(index);
}

void PlayerSelection::UnlockFrame(int index) {
  engine::Log::Info("Fram Reward Recieved " + std::to_string(index));
  CheckAllFrame();
  // Replaces any frame being previewed; SaveFrame then shows, stores and applies the unlocked one
  // in a single step.
  selectedFrameIndex = index;
  SaveFrame();
}

void PlayerSelection::ShowTab(bool avatarTab) {
  if (engine::Image* button = avatarButtonImage.get())
    button->SetSprite(avatarTab ? selectedSprite : deSelectedSprite);
  if (engine::Image* button = frameButtonImage.get())
    button->SetSprite(avatarTab ? deSelectedSprite : selectedSprite);
  Show(avatarPanel, avatarTab);
  Show(framePanel, !avatarTab);
}

void PlayerSelection::OnClickAvatar(int) { ShowTab(true); }

void PlayerSelection::OnClickFrame(int) { ShowTab(false); }

void PlayerSelection::NextScene() {
  if (AdPort& ads = Ads::Get("the check for a visited race"); ads.IsVisitedFromGame())
    ads.ShowInterstitialAd();
  const int index = Actual_Level_Index();
  // On -1 nothing is loaded and no level start is reported. Any other index is only logged: the
  // scene loaded below is the same for every level.
  if (index == -1) {
    engine::Log::Error("Invalid level index.");
    return;
  }
  if (handIndication && handIndication->activeSelf()) handIndication->SetActive(false);
  engine::Log::Error("Loading level at index: " + std::to_string(index));
  engine::World& w = world();
  // The event's number comes from the stored current level, not from the index above: a stored 12
  // sends "Lvl_Start_12".
  Analytics::Get("the level-start event")
      .LogEvent("Lvl_Start_" + std::to_string(SavedState::Read(w, SavedState::kCurrentLevel)));
  // Only 0 moves to 1; any other value is left alone.
  if (SavedState::Read(w, SavedState::kTutorial) == 0)
    SavedState::Write(w, SavedState::kTutorial, 1);
  w.scenes().LoadScene(kGameplayScene);
}

int PlayerSelection::Actual_Level_Index() { return ActualLevelIndex(world(), initialLevels); }

void PlayerSelection::Reflect(engine::FieldVisitor& v) {
  v.Field("cars", cars);
  v.Field("currentCar", currentCar);
  v.Field("loading", loading);
  v.Field("carData", carData);
  v.Field("initialLevels", initialLevels);
  v.Field("carNames", carNames);
  v.Field("characterAvatar", characterAvatar);
  v.Field("characterNameText", characterNameText);
  v.Field("animalData", animalData);
  v.Field("lockButtons", lockButtons);
  v.Field("audioSource", audioSource);
  v.Field("animalSoundClips", animalSoundClips);
  v.Field("frameSprite", frameSprite);
  v.Field("frameImage", frameImage);
  v.Field("mainMenuFrame", mainMenuFrame);
  v.Field("frameLocked", frameLocked);
  v.Field("avatarButtonImage", avatarButtonImage);
  v.Field("frameButtonImage", frameButtonImage);
  v.Field("selectedSprite", selectedSprite);
  v.Field("deSelectedSprite", deSelectedSprite);
  v.Field("avatarPanel", avatarPanel);
  v.Field("framePanel", framePanel);
  v.Field("handIndication", handIndication);
  v.Field("currentFrameIndex", currentFrameIndex);
  v.Field("selectedFrameIndex", selectedFrameIndex);
}

const engine::MethodTable* PlayerSelection::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("LoadCarData", &PlayerSelection::LoadCarData)
          .Add("SaveCarData", &PlayerSelection::SaveCarData)
          .Add("SelectCar", &PlayerSelection::SelectCar)
          .Add("SetCarIndex", &PlayerSelection::SetCarIndex)
          .Add("GetCurrentCarIndex", &PlayerSelection::GetCurrentCarIndex)
          .Add("SelectCarAnim", &PlayerSelection::SelectCarAnim)
          .Add("SetProfileFrame", &PlayerSelection::SetProfileFrame)
          .Add("SaveFrame", &PlayerSelection::SaveFrame)
          .Add("CheckAllCharacters", &PlayerSelection::CheckAllCharacters)
          .Add("CheckAllFrame", &PlayerSelection::CheckAllFrame)
          .Add("OnVideoRewardUnlock", &PlayerSelection::OnVideoRewardUnlock)
          .Add("OnVideoRewardFrame", &PlayerSelection::OnVideoRewardFrame)
          .Add("UnlockCharacter", &PlayerSelection::UnlockCharacter)
          .Add("UnlockFrame", &PlayerSelection::UnlockFrame)
          .Add("OnClickAvatar", &PlayerSelection::OnClickAvatar)
          .Add("OnClickFrame", &PlayerSelection::OnClickFrame)
          .Add("NextScene", &PlayerSelection::NextScene)
          .Add("Actual_Level_Index", &PlayerSelection::Actual_Level_Index);
  return &table;
}

}  // namespace game
