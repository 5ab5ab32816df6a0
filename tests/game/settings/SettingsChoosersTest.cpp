/*
 * Checks the settings choosers for sound, vibration and graphics quality along with the rules that
 * pick a quality level. A stored number is read when a control runs its first frame, which sets
 * the dropdown and applies the effect; a later change of the dropdown applies the new choice and
 * writes it back. Stored values, device memory and display flags therefore have to be in place
 * before that first step. An automatic or fixed quality level is applied without being stored.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/services/DeviceInfo.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Dropdown.h"
#include "game/settings/HapticManager.h"
#include "game/settings/QualityDropdownControl.h"
#include "game/settings/SoundControl.h"
#include "game/settings/VibrationControl.h"
#include "tests/game/flow/FlowRig.h"

namespace game {
namespace {

using testing::FlowRig;

// The returned reference points at a component in the world's object, so it must not be used after
// that world is gone.
engine::Dropdown& MakeChooser(engine::World& world, const char* name, int options) {
  engine::Dropdown& chooser = world.CreateObject(name).AddComponent<engine::Dropdown>();
  for (int i = 0; i < options; ++i)
    chooser.options.push_back("option " + std::to_string(i));
  return chooser;
}

engine::StoredSettings& Store(FlowRig& rig) { return rig.runtime->settings(); }

// Both on/off choosers store the reverse of what they show: index 0 (on) is stored as 1. Only a
// stored 1 means on.
TEST(SettingsChoosersTest, OnOffChoosersShowAndApplyTheStoredChoice) {
  struct Case {
    std::optional<int> stored;
    int shown;
  };
  for (const Case c : {Case{std::nullopt, 0}, Case{1, 0}, Case{0, 1}, Case{2, 1}}) {
    FlowRig rig;
    // With no stored value the keys are left unwritten, which is different from storing 0: an
    // absent key shows index 0 (on), while a stored 0 shows index 1 (off).
    if (c.stored) {
      Store(rig).SetInt("SoundOn", *c.stored);
      Store(rig).SetInt("VibrationEnabled", *c.stored);
    }
    engine::World& w = rig.world();
    engine::Dropdown& sound = MakeChooser(w, "SoundChooser", 2);
    engine::Dropdown& vibration = MakeChooser(w, "VibrationChooser", 2);
    w.CreateObject("SoundControl").AddComponent<SoundControl>().soundDropdown = sound;
    w.CreateObject("VibrationControl").AddComponent<VibrationControl>().vibrationDropdown =
        vibration;
    // The controls take up the stored choice during this frame, so the dropdowns can be checked
    // only after it.
    w.Step(FlowRig::kDt);
    const std::string row = c.stored ? std::to_string(*c.stored) : "absent";
    EXPECT_EQ(sound.value(), c.shown) << row;
    EXPECT_EQ(vibration.value(), c.shown) << row;
    EXPECT_EQ(engine::AudioListener::volume(w), c.shown == 0 ? 1.0f : 0.0f) << row;
    EXPECT_EQ(HapticManager::Instance(w).vibrationOn, c.shown == 0) << row;
  }
}

TEST(SettingsChoosersTest, AnyNonZeroChoiceSwitchesOffAndIsStored) {
  FlowRig rig;
  engine::World& w = rig.world();
  // Three options make index 2 selectable, which shows that off means any index but 0 rather than
  // index 1 alone.
  engine::Dropdown& sound = MakeChooser(w, "SoundChooser", 3);
  engine::Dropdown& vibration = MakeChooser(w, "VibrationChooser", 3);
  w.CreateObject("SoundControl").AddComponent<SoundControl>().soundDropdown = sound;
  w.CreateObject("VibrationControl").AddComponent<VibrationControl>().vibrationDropdown = vibration;
  w.Step(FlowRig::kDt);

  // Through the choosers, as a tap on an option does.
  sound.SetValue(2);
  vibration.SetValue(2);
  EXPECT_EQ(engine::AudioListener::volume(w), 0.0f);
  // Index 2 is stored as 0, not as the index itself; the fallback of -1 would reveal a missing
  // write.
  EXPECT_EQ(Store(rig).GetInt("SoundOn", -1), 0);
  EXPECT_FALSE(HapticManager::Instance(w).vibrationOn);
  EXPECT_EQ(Store(rig).GetInt("VibrationEnabled", -1), 0);

  sound.SetValue(0);
  vibration.SetValue(0);
  EXPECT_EQ(engine::AudioListener::volume(w), 1.0f);
  EXPECT_EQ(Store(rig).GetInt("SoundOn", -1), 1);
  EXPECT_TRUE(HapticManager::Instance(w).vibrationOn);
  EXPECT_EQ(Store(rig).GetInt("VibrationEnabled", -1), 1);
}

TEST(SettingsChoosersTest, AutomaticQualityFollowsMemoryAndStaysModestInSoftware) {
  struct Case {
    int megabytes;
    bool software;
    int level;
  };
  // The pairs sit on both sides of each limit: 3000 MB is still level 0 and 3001 is level 1, 5999
  // is still level 1 and 6000 is level 2. Software rendering only caps the result at 1, so 16000
  // MB drops to 1 while 2000 MB stays at 0.
  const Case table[] = {{3000, false, 0}, {3001, false, 1}, {5999, false, 1}, {6000, false, 2},
                        {2000, true, 0},  {4000, true, 1},  {16000, true, 1}};
  for (const Case& c : table)
    EXPECT_EQ(AutomaticQualityLevel(c.megabytes, c.software), c.level)
        << c.megabytes << " MB, software " << c.software;
}

// A world with a replaceable device and display. Both are provided by reference and changed by the
// tests afterwards, so the controls see the values current when they run.
struct QualityRig {
  FlowRig rig;
  engine::FixedDeviceInfo device{8000};
  engine::RenderSettings display;
  engine::Dropdown* chooser = nullptr;

  QualityRig() {
    rig.world().Provide<engine::DeviceInfo>(device);
    rig.world().Provide(display);
  }
  // The services are withdrawn while device and display still exist. Members are destroyed in
  // reverse order, so both go before the rig, whose world would otherwise be left with references
  // to dead objects.
  ~QualityRig() {
    rig.world().Withdraw<engine::RenderSettings>();
    rig.world().Withdraw<engine::DeviceInfo>();
  }
  // Kept apart from the constructor so that a test can set memory, display flags and stored values
  // first. The chooser pointer is null until this has run.
  void Start() {
    engine::World& w = rig.world();
    chooser = &MakeChooser(w, "QualityChooser", 3);
    w.CreateObject("QualityDropdown").AddComponent<QualityDropdownControl>().qualityDropdown =
        *chooser;
    w.Step(FlowRig::kDt);
  }
};

TEST(SettingsChoosersTest, QualityStartsFromTheStoredChoiceElseTheDevice) {
  struct Case {
    std::optional<int> stored;
    int megabytes;
    bool software;
    int level;
    int frameRate;
  };
  // The frame rate follows the level: 0 gives 30, 1 gives 60 and 2 gives 120.
  const Case table[] = {{std::nullopt, 8000, false, 2, 120},
                        {std::nullopt, 2500, false, 0, 30},
                        {std::nullopt, 8000, true, 1, 60},
                        // A stored choice beats the memory rule and the software cap.
                        {2, 2000, false, 2, 120},
                        {2, 8000, true, 2, 120},
                        {0, 8000, false, 0, 30}};
  for (const Case& c : table) {
    QualityRig q;
    q.device.SetSystemMemoryMegabytes(c.megabytes);
    q.display.softwareRenderer = c.software;
    // Switched on beforehand so that the check below proves that applying a level turns it off.
    q.display.verticalSync = true;
    if (c.stored) Store(q.rig).SetInt("SelectedQualityLevel", *c.stored);
    q.Start();
    const int row = static_cast<int>(&c - table);
    EXPECT_EQ(q.display.qualityLevel, c.level) << row;
    EXPECT_EQ(q.display.targetFrameRate, c.frameRate) << row;
    EXPECT_FALSE(q.display.verticalSync) << row;
    EXPECT_EQ(q.chooser->value(), c.level) << row;
    // The automatic choice is never stored.
    EXPECT_EQ(Store(q.rig).HasKey("SelectedQualityLevel"), c.stored.has_value()) << row;
  }
}

TEST(SettingsChoosersTest, PickedQualityIsAppliedAndStored) {
  QualityRig q;
  q.Start();
  q.chooser->SetValue(0);
  EXPECT_EQ(q.display.qualityLevel, 0);
  EXPECT_EQ(q.display.targetFrameRate, 30);
  EXPECT_EQ(Store(q.rig).GetInt("SelectedQualityLevel", -1), 0);
  q.chooser->SetValue(1);
  EXPECT_EQ(q.display.targetFrameRate, 60);
  EXPECT_EQ(Store(q.rig).GetInt("SelectedQualityLevel", -1), 1);
}

TEST(SettingsChoosersTest, QualityFixedForTheRunStandsAndIsNotStored) {
  QualityRig q;
  // The assignment replaces the contents of display but not the object, so the world still sees
  // it. The flag is set afterwards because the assignment would overwrite it. The device's 8000 MB
  // would otherwise give level 2, which makes a kept 0 meaningful.
  q.display = engine::RenderSettings::ForQuality(0);
  q.display.qualityFixed = true;
  q.Start();
  EXPECT_EQ(q.display.qualityLevel, 0);
  EXPECT_EQ(q.chooser->value(), 0);
  EXPECT_FALSE(Store(q.rig).HasKey("SelectedQualityLevel"));
}

TEST(SettingsChoosersTest, WindowStartAppliesTheLevelBeforeAnySceneOpens) {
  QualityRig q;
  q.device.SetSystemMemoryMegabytes(16000);
  q.display.softwareRenderer = true;
  // Start is not called, so there is no chooser or control. By memory alone 16000 MB would give
  // level 2; software rendering caps it at 1.
  EXPECT_EQ(ApplyStartQuality(q.rig.world()), 1);
  EXPECT_EQ(q.display.qualityLevel, 1);
  EXPECT_EQ(q.display.targetFrameRate, 60);
  EXPECT_FALSE(Store(q.rig).HasKey("SelectedQualityLevel"));

  q.display = engine::RenderSettings::ForQuality(2);
  q.display.qualityFixed = true;
  // For a fixed quality the function returns the level already set rather than working one out.
  EXPECT_EQ(ApplyStartQuality(q.rig.world()), 2);
  EXPECT_EQ(q.display.qualityLevel, 2);
}

}  // namespace
}  // namespace game
