/*
 * Picks, applies and stores the graphics level. At start the level comes from the stored pick or,
 * without one, from the device's memory, and goes through one range-checked function that sets
 * quality, frame rate and vertical sync, unless the run's level is fixed. A later pick from the
 * chooser takes the same function and is then written, which makes it the start level of the next
 * run.
 */
#include "game/settings/QualityDropdownControl.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/services/DeviceInfo.h"
#include "engine/ui/Dropdown.h"
#include "game/flow/SavedState.h"

namespace game {

namespace {
constexpr int kLevelCount = static_cast<int>(engine::RenderSettings::kQualityLevels.size());
// The array is sized by the engine's table, so a level added there without a rate here still
// compiles and gets a target of 0.
constexpr int kFrameRates[kLevelCount] = {30, 60, 120};

int MemoryMegabytes(engine::World& world) {
  if (const engine::DeviceInfo* device = world.Service<engine::DeviceInfo>())
    return device->SystemMemoryMegabytes();
  return engine::HostDeviceInfo().SystemMemoryMegabytes();
}
}  // namespace

int AutomaticQualityLevel(int memoryMegabytes, bool softwareRenderer) {
  int level = 1;
  if (memoryMegabytes <= 3000) {
    level = 0;
  } else if (memoryMegabytes >= 6000) {
    level = 2;
  }
  // The cap only lowers: on a software renderer 8192 MB gives 1 instead of 2, while 2048 MB stays
  // at 0.
  return softwareRenderer ? std::min(level, 1) : level;
}

int StartQualityLevel(engine::World& world) {
  if (SavedState::Has(world, QualityDropdownControl::PrefKey)) {
    const int level = SavedState::Read(world, SavedState::kSelectedQualityLevel);
    engine::Log::Info("[QualityDropdownControl] Loaded saved quality level: " +
                      std::to_string(level));
    return level;
  }
  const int memory = MemoryMegabytes(world);
  engine::Log::Info("[QualityDropdownControl] Total RAM detected: " + std::to_string(memory) +
                    " MB");
  const engine::RenderSettings* display = world.Service<engine::RenderSettings>();
  return AutomaticQualityLevel(memory, display && display->softwareRenderer);
}

void ApplyQualityLevel(engine::World& world, int level) {
  // The level indexes kFrameRates below, so the range check has to come first.
  if (level < 0 || level >= kLevelCount) {
    engine::Log::Error("[QualityDropdownControl] No quality level " + std::to_string(level));
    return;
  }
  engine::RenderSettings* display = world.Service<engine::RenderSettings>();
  if (!display) return;  // headless: nothing is drawn
  display->ApplyQuality(level);
  display->targetFrameRate = kFrameRates[level];
  display->verticalSync = false;
}

int ApplyStartQuality(engine::World& world) {
  const int level = StartQualityLevel(world);
  // A level fixed for this run (the command line's) stands.
  const engine::RenderSettings* display = world.Service<engine::RenderSettings>();
  // StartQualityLevel has only read and logged by now, so returning here leaves the display
  // untouched; the chooser then shows the fixed level.
  if (display && display->qualityFixed) return display->qualityLevel;
  ApplyQualityLevel(world, level);
  return level;
}

void QualityDropdownControl::Start() {
  if (engine::Dropdown* chooser = qualityDropdown.get()) {
    // The listener holds a Ref and checks it on each call, so a change is ignored once the Ref
    // yields no control.
    chooser->onValueChanged.AddListener(
        [self = engine::Ref<QualityDropdownControl>(this)](int value) {
          if (QualityDropdownControl* control = self.get()) control->OnQualityChanged(value);
        });
  }
  const int level = ApplyStartQuality(world());
  // Setting the value silently matters: a notification would run OnQualityChanged and store the
  // automatic level as if picked, and memory would no longer be consulted at later starts.
  if (engine::Dropdown* chooser = qualityDropdown.get()) chooser->SetValueWithoutNotify(level);
}

void QualityDropdownControl::ApplyQualityAndFPS(int qualityIndex) {
  ApplyQualityLevel(world(), qualityIndex);
}

void QualityDropdownControl::OnQualityChanged(int value) {
  ApplyQualityAndFPS(value);
  SavedState::Write(world(), SavedState::kSelectedQualityLevel, value);
  const char* name = value >= 0 && value < kLevelCount
                         ? engine::RenderSettings::kQualityNames[static_cast<std::size_t>(value)]
                         : "?";
  engine::Log::Info(std::string("[QualityDropdownControl] Quality changed to: ") + name);
}

const engine::MethodTable* QualityDropdownControl::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("ApplyQualityAndFPS", &QualityDropdownControl::ApplyQualityAndFPS)
          .Add("OnQualityChanged", &QualityDropdownControl::OnQualityChanged);
  return &table;
}

void QualityDropdownControl::Reflect(engine::FieldVisitor& v) {
  v.Field("qualityDropdown", qualityDropdown);
}

}  // namespace game
