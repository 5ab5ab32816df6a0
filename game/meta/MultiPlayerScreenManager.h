#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class AI;
class PlayerAnimalData;

// The staged match-making screen that opens every race: six player slots, each searching at
// first, fill one by one with the race's opponents as if other players were joining; the
// player's own slot fills at once from the run's player record. A tip follows the last opponent,
// then the screen closes itself. While it runs, lifting the finger does not pause the race, and
// it covers the scene while the level is being set up behind it.
//
// Configured as a roster (`isFailPanel`), it shows the six racers at once, without the staging.
//
// Slots 0 to 4 are the opponents in `AllOpponents` order, slot 5 is the player. A slot's picture
// sits inside its frame object (the picture's parent), which shows and hides with the name.
class MultiPlayerScreenManager final : public engine::Component {
  TOBOGGAN_COMPONENT(MultiPlayerScreenManager)

 public:
  static constexpr int kSlots = 6;
  static constexpr int kPlayerSlot = 5;
  // Each opponent joins after a random wait in this range, game seconds.
  static constexpr float kJoinMin = 0.3f;
  static constexpr float kJoinMax = 0.5f;
  // From the last opponent to the tip, and the tip's time on screen.
  static constexpr float kTipDelay = 0.2f;
  static constexpr float kTipTime = 0.5f;

  bool isFailPanel = false;
  std::vector<engine::Ref<AI>> AllOpponents;
  engine::Ref<PlayerAnimalData> animalDataPlayer;
  std::vector<engine::Ref<engine::Text>> playerTexts;
  std::vector<engine::Ref<engine::Image>> avatarImages;
  std::vector<engine::Ref<engine::GameObject>> loadings;
  engine::Ref<engine::Image> frameSprite;
  engine::Ref<engine::GameObject> loadingsTitle;
  engine::Ref<engine::GameObject> tips;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void Reflect(engine::FieldVisitor& v) override;

 private:
  void ShowRoster();
  void StartMatchMaking();
  engine::Routine Staging();
  // Fills a slot's name and picture (aspect kept), without showing them.
  void FillSlot(int slot, const std::string& name, const std::string& picture);
  void FillPlayerSlot();
  void ShowSlot(int slot, bool shown);
  void ShowPlaceholder(int slot, bool shown);
  int OpponentCount() const;
  void SetOnMultiplayerScreen(bool on);

  bool holdsCanvas_ = false;
};

}  // namespace game
