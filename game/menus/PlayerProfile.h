#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class PlayerSelection;

// The profile picker: the player chooses a picture, and with it the name of the character of the
// same index (pictures and characters share the selection screen's names). Saving stores the
// choice and shows it on the menu's profile.
class PlayerProfile final : public engine::Component {
  TOBOGGAN_COMPONENT(PlayerProfile)

 public:
  engine::Ref<engine::GameObject> profilePanel;
  engine::Ref<engine::Button> profileButton;
  engine::Ref<engine::Button> saveButton;
  std::vector<engine::Ref<engine::Image>> profileImageOptions;
  engine::Ref<engine::Image> selectedProfileImage;
  engine::Ref<engine::Image> profileImageDisplay;
  engine::Ref<engine::Text> playerNameDisplay;
  engine::Ref<engine::Text> playerNamePlayerProfile;
  int selectedImageIndex = 0;
  engine::Ref<PlayerSelection> playerSelection;

  void Start() override;

  void LoadProfile();
  // A picture option's button.
  void SelectProfileImage(int index);
  void SaveProfile();
  void UpdateProfileUI(int imageIndex);
  // The profile button: opens the picker.
  void OpenProfilePanel();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;
};

}  // namespace game
