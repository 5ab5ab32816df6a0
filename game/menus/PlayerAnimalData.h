#pragma once

#include <string>

#include "engine/scene/Reflection.h"
#include "game/flow/Singleton.h"

namespace game {

// The player as other players see them: name, picture and profile frame. One record for the
// whole run, filled by the main menu and shown by the race's match-making screen; never stored,
// so a new run starts from the defaults until the menu fills it.
class PlayerAnimalData final : public Singleton<PlayerAnimalData> {
  TOBOGGAN_COMPONENT(PlayerAnimalData)

 public:
  std::string animalName = "Player";
  // Sprite names.
  std::string avatar;
  std::string Frame;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
