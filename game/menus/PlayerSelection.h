#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "game/menus/CarData.h"
#include "game/ports/BackKeyPort.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace game {

class PlayerAnimalData;

// The main menu's selection screen: the player picks a character (each comes with its car; one
// index selects both) and a profile frame, sees which are still locked, asks for a rewarded ad to
// unlock one, and presses play. The chosen character is stored at once and copied, with its name
// and picture, into the run's player record.
//
// Lists indexed by character (cars, carNames, characterAvatar, lockButtons, animalSoundClips) line
// up, as do the frame lists (frameSprite, frameLocked). A lock marker covers its item's button:
// an item is locked while its marker shows, and an empty marker entry means no lock.
//
// While the menu is up, the back key quits the game.
class PlayerSelection final : public engine::Component, public BackKeyPort {
  TOBOGGAN_COMPONENT(PlayerSelection)

 public:
  // The live selection screen.
  static inline engine::Ref<PlayerSelection> instance;

  std::vector<engine::Ref<engine::GameObject>> cars;
  engine::Ref<engine::GameObject> currentCar;
  engine::Ref<engine::GameObject> loading;
  CarData carData;
  int initialLevels = 1;
  std::vector<std::string> carNames;
  std::vector<std::string> characterAvatar;
  engine::Ref<engine::Text> characterNameText;
  // The run's player record; the live one when the scene leaves it empty.
  engine::Ref<PlayerAnimalData> animalData;
  std::vector<engine::Ref<engine::GameObject>> lockButtons;
  engine::Ref<engine::AudioSource> audioSource;
  std::vector<std::string> animalSoundClips;
  std::vector<std::string> frameSprite;
  engine::Ref<engine::Image> frameImage;
  engine::Ref<engine::Image> mainMenuFrame;
  std::vector<engine::Ref<engine::GameObject>> frameLocked;
  engine::Ref<engine::Image> avatarButtonImage;
  engine::Ref<engine::Image> frameButtonImage;
  std::string selectedSprite;
  std::string deSelectedSprite;
  engine::Ref<engine::GameObject> avatarPanel;
  engine::Ref<engine::GameObject> framePanel;
  engine::Ref<engine::GameObject> handIndication;
  int currentFrameIndex = 0;
  int selectedFrameIndex = -1;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  void OnBackKey() override;

  void LoadCarData();
  void SaveCarData();
  // Shows one character and stores it as the choice.
  void SelectCar(int carIndex);
  // The full selection: shown, stored, named, voiced and written into the player record.
  void SetCarIndex(int carIndex);
  int GetCurrentCarIndex() const { return carData.selectedCarIndex; }
  void SelectCarAnim();
  // The frame picked in the frame tab (shown, not yet applied).
  void SetProfileFrame(int index);
  // Applies and stores the picked frame; nothing when none is picked.
  void SaveFrame();
  // Hide the lock markers of what has been unlocked.
  void CheckAllCharacters();
  void CheckAllFrame();
  // A lock marker's button: the rewarded ad that unlocks that character or frame.
  void OnVideoRewardUnlock(int index);
  void OnVideoRewardFrame(int index);
  // After a granted unlock reward.
  void UnlockCharacter(int index);
  void UnlockFrame(int index);
  // The two tab buttons (the argument is not used).
  void OnClickAvatar(int index);
  void OnClickFrame(int index);
  // The play button: on to the race.
  void NextScene();
  int Actual_Level_Index();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  void ShowTab(bool avatarTab);
  void ShowAppliedFrame();
};

}  // namespace game
