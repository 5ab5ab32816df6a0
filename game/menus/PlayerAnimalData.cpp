/*
 * Exposes the player record's three strings to a field visitor by name.
 */
#include "game/menus/PlayerAnimalData.h"

namespace game {

void PlayerAnimalData::Reflect(engine::FieldVisitor& v) {
  v.Field("animalName", animalName);
  v.Field("avatar", avatar);
  v.Field("Frame", Frame);
}

}  // namespace game
