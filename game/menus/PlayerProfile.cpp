/*
 * Moves one picture index between storage, the picker and the menu's profile display. Start loads
 * the stored index and paints it through UpdateProfileUI, then hooks up the open and save buttons.
 * A pick goes through SelectProfileImage, which updates the preview, the picker's name text and
 * the shared player record at once; the menu display and storage wait for SaveProfile, which
 * writes the index and paints it through the same UpdateProfileUI. The selectedImageIndex field
 * carries the choice from one step to the next.
 */
#include "game/menus/PlayerProfile.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/SavedState.h"
#include "game/menus/PlayerAnimalData.h"
#include "game/menus/PlayerSelection.h"

namespace game {

namespace {

// The name of character `index`, or empty when the selection screen or its entry is missing.
std::string CharacterName(const PlayerSelection* selection, int index) {
  // With three names, 0 to 2 return an entry, while 3 or -1 returns an empty string that callers
  // pass on as a blank name.
  if (!selection || index < 0 || static_cast<std::size_t>(index) >= selection->carNames.size())
    return {};
  return selection->carNames[static_cast<std::size_t>(index)];
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->SetText(value);
}

void SetSprite(const engine::Ref<engine::Image>& image, const std::string& sprite) {
  if (engine::Image* i = image.get()) i->SetSprite(sprite);
}

}  // namespace

void PlayerProfile::Start() {
  LoadProfile();
  // The listeners hold a Ref rather than a bare pointer and look it up at each click, so a click
  // after the lookup comes back null does nothing.
  const engine::Ref<PlayerProfile> self(this);
  if (engine::Button* open = profileButton.get()) {
    open->onClick.AddListener([self] {
      if (PlayerProfile* profile = self.get()) profile->OpenProfilePanel();
    });
  }
  if (engine::Button* save = saveButton.get()) {
    save->onClick.AddListener([self] {
      if (PlayerProfile* profile = self.get()) profile->SaveProfile();
    });
  }
}

void PlayerProfile::LoadProfile() {
  UpdateProfileUI(SavedState::Read(world(), SavedState::kPlayerProfileIndex));
}

void PlayerProfile::OpenProfilePanel() {
  if (engine::GameObject* panel = profilePanel.get()) panel->SetActive(true);
}

void PlayerProfile::SelectProfileImage(int index) {
  // A refused index leaves the earlier choice in place, so a later save still writes the last
  // accepted one.
  if (index < 0 || static_cast<std::size_t>(index) >= profileImageOptions.size()) {
    engine::Log::Error("PlayerProfile: no picture option {}", index);
    return;
  }
  selectedImageIndex = index;
  const engine::Image* option = profileImageOptions[static_cast<std::size_t>(index)].get();
  // An option slot without an image still counts as a pick: the index and name go through with an
  // empty sprite name.
  const std::string sprite = option ? option->sprite : std::string();
  SetSprite(selectedProfileImage, sprite);
  const PlayerSelection* selection = playerSelection.get();
  const std::string name = CharacterName(selection, index);
  if (selection) {
    if (PlayerAnimalData* record = selection->animalData.get()) {
      record->avatar = sprite;
      record->animalName = name;
    }
  }
  SetText(playerNamePlayerProfile, name);
}

void PlayerProfile::SaveProfile() {
  SavedState::Write(world(), SavedState::kPlayerProfileIndex, selectedImageIndex);
  UpdateProfileUI(selectedImageIndex);
  if (engine::GameObject* panel = profilePanel.get()) panel->SetActive(false);
}

void PlayerProfile::UpdateProfileUI(int imageIndex) {
  const std::string name = CharacterName(playerSelection.get(), imageIndex);
  SetText(playerNameDisplay, name);
  SetText(playerNamePlayerProfile, name);
  const bool known =
      imageIndex >= 0 && static_cast<std::size_t>(imageIndex) < profileImageOptions.size();
  const engine::Image* option =
      known ? profileImageOptions[static_cast<std::size_t>(imageIndex)].get() : nullptr;
  // Without an image for this index both pictures keep what they showed, though the two names have
  // already changed.
  if (option) {
    SetSprite(profileImageDisplay, option->sprite);
    SetSprite(selectedProfileImage, option->sprite);
  }
  // Kept even when no picture matches: with five options and a stored 7, saving without a new pick
  // writes 7 back.
  selectedImageIndex = imageIndex;
}

void PlayerProfile::Reflect(engine::FieldVisitor& v) {
  v.Field("profilePanel", profilePanel);
  v.Field("profileButton", profileButton);
  v.Field("saveButton", saveButton);
  v.Field("profileImageOptions", profileImageOptions);
  v.Field("selectedProfileImage", selectedProfileImage);
  v.Field("profileImageDisplay", profileImageDisplay);
  v.Field("playerNameDisplay", playerNameDisplay);
  v.Field("playerNamePlayerProfile", playerNamePlayerProfile);
  v.Field("selectedImageIndex", selectedImageIndex);
  v.Field("playerSelection", playerSelection);
}

const engine::MethodTable* PlayerProfile::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("LoadProfile", &PlayerProfile::LoadProfile)
          .Add("SelectProfileImage", &PlayerProfile::SelectProfileImage)
          .Add("SaveProfile", &PlayerProfile::SaveProfile)
          .Add("UpdateProfileUI", &PlayerProfile::UpdateProfileUI)
          .Add("OpenProfilePanel", &PlayerProfile::OpenProfilePanel);
  return &table;
}

}  // namespace game
