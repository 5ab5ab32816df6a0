#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Dropdown;
class World;
}  // namespace engine

namespace game {

// The settings panel's graphics-quality chooser: three levels, cheapest first, each with its
// target frame rate (30, 60, 120), vertical sync off. Until the player picks a level it is chosen
// from the device's memory at every start, never stored; a picked level is stored and wins.
class QualityDropdownControl final : public engine::Component {
  TOBOGGAN_COMPONENT(QualityDropdownControl)

 public:
  static constexpr const char* PrefKey = "SelectedQualityLevel";

  engine::Ref<engine::Dropdown> qualityDropdown;

  void Start() override;

  // Switches the drawing to a level and its frame rate; an index outside 0..2 changes nothing.
  void ApplyQualityAndFPS(int qualityIndex);
  // The player's pick: applied, stored and flushed.
  void OnQualityChanged(int value);

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;
};

// The level a device gets before the player picks one: 0 up to 3000 MB of memory, 2 from 6000 MB,
// else 1; at most 1 on a software renderer, which draws level 2 far below its frame rate.
int AutomaticQualityLevel(int memoryMegabytes, bool softwareRenderer);

// The level to start with: the stored pick, else the automatic level (logged either way).
int StartQualityLevel(engine::World& world);

// Switches the drawing to a level and its frame rate (vertical sync off); an index outside 0..2
// logs an error and changes nothing. Nothing to do in a headless run.
void ApplyQualityLevel(engine::World& world, int level);

// The game window's first choice, before any scene opens: the start level applied, unless the
// level is fixed for the run. Returns the level in force.
int ApplyStartQuality(engine::World& world);

}  // namespace game
