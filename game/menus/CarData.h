#pragma once

#include "engine/scene/Reflection.h"

namespace game {

// The character (and with it the car) chosen on the main menu, as the menu holds it in memory.
struct CarData {
  int selectedCarIndex = 0;

  void Reflect(engine::FieldVisitor& v) { v.Field("selectedCarIndex", selectedCarIndex); }
};

}  // namespace game
