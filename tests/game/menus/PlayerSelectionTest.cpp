/*
 * Runs the character selection screen and the profile picker in a menu scene built in code, and
 * checks what they show, store and report. MenuRig registers a builder for the menu scene; Open
 * loads that scene, which builds the MenuScene afresh, and then steps the world once. Saved values
 * and the ad controller have to be in place before Open if the opening is to see them, and the
 * service objects are kept across the load. Results are read from the widgets, the saved settings
 * and the shared PlayerAnimalData record.
 */
#include "game/menus/PlayerSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/fx/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/SavedState.h"
#include "game/menus/PlayerAnimalData.h"
#include "game/menus/PlayerProfile.h"
#include "game/ports/AdPort.h"
#include "game/ports/AnalyticsPort.h"
#include "tests/game/PortStandIns.h"
#include "tests/game/flow/FlowRig.h"

namespace game {
namespace {

using testing::FlowRig;

// Analytics that keeps every event.
class ORLA_CloudManager final : public engine::Component, public AnalyticsPort {
  TOBOGGAN_COMPONENT(ORLA_CloudManager)
 public:
  std::vector<std::string> events;
  void Awake() override { Analytics::Register(*this, *this); }
  void OnDestroy() override { Analytics::Unregister(*this); }
  // The name is copied into a string, because the text behind a string_view need not outlive the
  // call.
  void LogEvent(std::string_view name) override { events.emplace_back(name); }
};

// An ad controller that remembers what it was asked for.
class MediationAdController final : public engine::Component, public testing::AdStandIn {
  TOBOGGAN_COMPONENT(MediationAdController)
 public:
  // Answers IsVisitedFromGame. With true, NextScene is expected to ask for an interstitial.
  bool visited = false;
  // -1 means no request has come in yet, since 0 is a valid character index.
  int characterIndexToUnlock = -1;
  int frameIndexToUnlock = -1;
  std::vector<std::string> asked;
  void Awake() override { Ads::Register(*this, *this); }
  void OnDestroy() override { Ads::Unregister(*this); }
  void ShowInterstitialAd() override { asked.emplace_back("interstitial"); }
  // Records the request and grants nothing, so a test that wants an unlock writes the key itself
  // and then calls UnlockCharacter or UnlockFrame.
  void ShowRewardedVideoAd(RewardKind reward) override {
    asked.emplace_back(RewardKindName(reward));
  }
  void SetCharacterIndexToUnlock(int index) override { characterIndexToUnlock = index; }
  void SetFrameIndexToUnlock(int index) override { frameIndexToUnlock = index; }
  bool IsVisitedFromGame() const override { return visited; }
};

constexpr int kCharacters = 4;
constexpr int kFrames = 6;
// In character order. It needs at least kCharacters entries, because Build indexes it once per
// character.
const std::vector<std::string> kNames{"Fox", "Panda", "Frog", "Bunny"};

// The menu as the selection screen sees it: four characters (the last without an animator), lock
// markers on characters 2 and 3 (none on 1) and on frames 4 and 5, the two tabs, the profile
// frames and the hand hint. Built inside the menu scene of the rig's build list.
struct MenuScene {
  PlayerSelection* selection = nullptr;
  std::vector<engine::GameObject*> cars;
  // Has the same order and length as cars, with null for a character that has no marker;
  // frameLocks does the same for the frames.
  std::vector<engine::GameObject*> carLocks;
  std::vector<engine::GameObject*> frameLocks;
  engine::Text* name = nullptr;
  engine::Image* frameImage = nullptr;
  engine::Image* mainMenuFrame = nullptr;
  engine::GameObject* hand = nullptr;
  engine::AudioSource* voice = nullptr;

  // With withCars false the character loop is skipped, so the screen gets empty character lists,
  // while the frames and widgets are still built.
  void Build(engine::World& w, bool withCars = true) {
    engine::GameObject& root = w.CreateObject("PlayerSelection");
    // Disabled while it is wired, as a scene file's component wakes with its fields filled.
    root.SetActive(false);
    PlayerSelection& s = root.AddComponent<PlayerSelection>();
    selection = &s;
    voice = &root.AddComponent<engine::AudioSource>();
    // Switched off while the root is inactive, so the source does not start playing when the root
    // is enabled at the end.
    voice->playOnAwake = false;
    s.audioSource = *voice;
    for (int i = 0; withCars && i < kCharacters; ++i) {
      engine::GameObject& car = w.CreateObject("Car" + std::to_string(i));
      if (i < 3) car.AddComponent<engine::Animator>();
      cars.push_back(&car);
      s.cars.emplace_back(car);
      s.carNames.push_back(kNames[static_cast<std::size_t>(i)]);
      s.characterAvatar.push_back("avatar_" + std::to_string(i));
      s.animalSoundClips.push_back("voice_" + std::to_string(i));
      engine::GameObject* lock = i >= 2 ? &w.CreateObject("CarLock" + std::to_string(i)) : nullptr;
      carLocks.push_back(lock);
      // The screen's lists are parallel: entry i of the cars, names, avatars, voices and lock
      // markers belongs to the same character. An empty reference is therefore pushed where there
      // is no marker, as skipping it would shift the later markers to the wrong character.
      s.lockButtons.push_back(lock ? engine::Ref<engine::GameObject>(*lock)
                                   : engine::Ref<engine::GameObject>());
    }
    for (int i = 0; i < kFrames; ++i) {
      s.frameSprite.push_back("frame_" + std::to_string(i));
      engine::GameObject* lock =
          i >= 4 ? &w.CreateObject("FrameLock" + std::to_string(i)) : nullptr;
      frameLocks.push_back(lock);
      s.frameLocked.push_back(lock ? engine::Ref<engine::GameObject>(*lock)
                                   : engine::Ref<engine::GameObject>());
    }
    name = &w.CreateObject("Name").AddComponent<engine::Text>();
    frameImage = &w.CreateObject("Frame").AddComponent<engine::Image>();
    mainMenuFrame = &w.CreateObject("MenuFrame").AddComponent<engine::Image>();
    hand = &w.CreateObject("Hand");
    // Starts hidden, so a hand that is active after opening was switched on by the screen.
    hand->SetActive(false);
    s.characterNameText = *name;
    s.frameImage = *frameImage;
    s.mainMenuFrame = *mainMenuFrame;
    s.handIndication = *hand;
    root.SetActive(true);
  }
};

// A rig whose analytics outlive scene loads and whose menu is rebuilt on each load. The pointers
// in scene belong to the latest load, so a widget pointer taken before a second Open must not be
// used after it.
struct MenuRig {
  FlowRig rig;
  MenuScene scene;
  ORLA_CloudManager* analytics = nullptr;

  explicit MenuRig(bool withCars = true) {
    engine::GameObject& services = rig.world().CreateObject("Services");
    // Open replaces the scene; without this the analytics object would go with the old one and the
    // pointer kept here would dangle.
    rig.world().DontDestroyOnLoad(services);
    analytics = &services.AddComponent<ORLA_CloudManager>();
    // The builder captures this, so a MenuRig must stay at its address once it is constructed.
    rig.builders[FlowRig::kPlayerSelection] = [this, withCars](engine::World& w) {
      // Drops the pointers of the previous load. Without the reset a second Open would leave cars
      // with 8 entries instead of 4, the first four pointing into the scene that was unloaded.
      scene = MenuScene{};
      scene.Build(w, withCars);
    };
  }
  void Open() {
    rig.world().LoadSceneNow(FlowRig::kPlayerSelection);
    rig.world().Step(FlowRig::kDt);
  }
  engine::World& world() { return rig.world(); }
  int Stored(const SavedState::IntKey& key) { return SavedState::Read(world(), key); }
};

// Makes a whole row of objects comparable in one assertion. A null entry counts as not shown, so a
// missing marker and a hidden one both read false.
std::vector<bool> Shown(const std::vector<engine::GameObject*>& objects) {
  std::vector<bool> out;
  for (const engine::GameObject* o : objects)
    out.push_back(o && o->activeSelf());
  return out;
}

TEST(PlayerSelectionTest, OpeningShowsAndStoresTheStoredCharacterAndFillsThePlayerRecord) {
  // -1 stands for a first launch with nothing stored, which has to fall back to character 0; 2 is
  // a stored choice that has to be kept.
  for (const int stored : {-1, 2}) {
    MenuRig m;
    if (stored >= 0) SavedState::Write(m.world(), SavedState::kSelectedCarIndex, stored);
    m.Open();
    const int expected = stored >= 0 ? stored : 0;
    // Stored (and flushed) even on a first launch, where nothing was stored before.
    EXPECT_EQ(m.rig.runtime->settings().GetInt("SelectedCarIndex", -1), expected);
    EXPECT_EQ(m.scene.selection->GetCurrentCarIndex(), expected);
    std::vector<bool> shown(kCharacters, false);
    shown[static_cast<std::size_t>(expected)] = true;
    EXPECT_EQ(Shown(m.scene.cars), shown);
    EXPECT_EQ(m.scene.cars[static_cast<std::size_t>(expected)]
                  ->GetComponent<engine::Animator>()
                  ->GetInteger("CharacterIndex"),
              expected);
    EXPECT_EQ(m.scene.name->text, kNames[static_cast<std::size_t>(expected)]);
    const PlayerAnimalData& record = PlayerAnimalData::Instance(m.world());
    EXPECT_EQ(record.animalName, kNames[static_cast<std::size_t>(expected)]);
    EXPECT_EQ(record.avatar, "avatar_" + std::to_string(expected));
    // Frame 0 shows until the player applies another.
    EXPECT_EQ(m.scene.frameImage->sprite, "frame_0");
    EXPECT_EQ(m.scene.mainMenuFrame->sprite, "frame_0");
    // Showing the stored character on opening does not report its name, whereas choosing one
    // through SetCarIndex does.
    EXPECT_EQ(m.analytics->events, std::vector<std::string>{"MainMenu"});
  }
}

TEST(PlayerSelectionTest, AFrameAppliedEarlierIsWornWhenTheMenuOpensAgain) {
  MenuRig m;
  m.Open();
  m.scene.selection->SetProfileFrame(3);
  m.scene.selection->SaveFrame();
  // The second load starts with new, empty widgets, so frame_3 can appear on them only if the
  // screen puts the saved frame back.
  m.Open();
  EXPECT_EQ(m.scene.mainMenuFrame->sprite, "frame_3");
  EXPECT_EQ(m.scene.frameImage->sprite, "frame_3");
  EXPECT_EQ(PlayerAnimalData::Instance(m.world()).Frame, "frame_3");
}

TEST(PlayerSelectionTest, InvalidCarIndexLogsAndChangesNothing) {
  MenuRig m;
  m.Open();
  // Starts from character 1 rather than the default 0, so a bad index that fell back to the first
  // character would be noticed.
  m.scene.selection->SetCarIndex(1);
  // One index below the range, the first one past the last character (3), and one far outside.
  for (const int bad : {-1, 4, 99}) {
    engine::LogCapture log;
    m.scene.selection->SelectCar(bad);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Invalid car index."), 1) << bad;
    EXPECT_EQ(m.Stored(SavedState::kSelectedCarIndex), 1) << bad;
    EXPECT_EQ(Shown(m.scene.cars), (std::vector<bool>{false, true, false, false})) << bad;
  }
}

// Follows a single SetCarIndex call through everything it changes: the stored index, the name
// text, the voice clip, the player record and the analytics event.
TEST(PlayerSelectionTest, FullSelectionNamesVoicesAndRecordsTheCharacter) {
  MenuRig m;
  m.Open();
  engine::LogCapture log;
  m.scene.selection->SetCarIndex(3);
  // Character 3 has no animator: one error line, and the selection still completes.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Animator not found on selected car."), 1);
  EXPECT_EQ(m.rig.runtime->settings().GetInt("SelectedCarIndex", -1), 3);
  EXPECT_EQ(m.scene.name->text, "Bunny");
  EXPECT_EQ(m.scene.voice->clip, "voice_3");
  EXPECT_EQ(PlayerAnimalData::Instance(m.world()).animalName, "Bunny");
  EXPECT_EQ(PlayerAnimalData::Instance(m.world()).avatar, "avatar_3");
  EXPECT_EQ(m.analytics->events, (std::vector<std::string>{"MainMenu", "Bunny"}));
}

TEST(PlayerSelectionTest, LockMarkersFollowTheComposedUnlockKeys) {
  MenuRig m;
  // Character 1 has no marker: its key changes nothing. Keys other than 1 keep a marker.
  SavedState::SetCharacterUnlocked(m.world(), 1, 1);
  SavedState::SetCharacterUnlocked(m.world(), 2, 1);
  SavedState::SetCharacterUnlocked(m.world(), 3, 2);
  SavedState::SetFrameUnlocked(m.world(), 5, 1);
  m.Open();
  // Character 2 holds 1, so its marker is gone; character 3 holds 2 and keeps its marker. The
  // first two entries are false because those characters have no marker at all.
  EXPECT_EQ(Shown(m.scene.carLocks), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(Shown(m.scene.frameLocks),
            (std::vector<bool>{false, false, false, false, true, false}));

  // A granted unlock: the key is written by the reward, then the screen catches up.
  SavedState::SetCharacterUnlocked(m.world(), 3, 1);
  // Unlocking also selects: the current index, the stored index and the player record all move to
  // character 3 without a SetCarIndex call.
  m.scene.selection->UnlockCharacter(3);
  EXPECT_FALSE(m.scene.carLocks[3]->activeSelf());
  EXPECT_EQ(m.scene.selection->GetCurrentCarIndex(), 3);
  EXPECT_EQ(m.Stored(SavedState::kSelectedCarIndex), 3);
  EXPECT_EQ(PlayerAnimalData::Instance(m.world()).animalName, "Bunny");

  SavedState::SetFrameUnlocked(m.world(), 4, 1);
  // Unlocking a frame applies it as well, so the stored index, the menu frame and the record
  // change with no call to SaveFrame.
  m.scene.selection->UnlockFrame(4);
  EXPECT_FALSE(m.scene.frameLocks[4]->activeSelf());
  EXPECT_EQ(m.rig.runtime->settings().GetInt("SelectedFrameIndex", -1), 4);
  EXPECT_EQ(m.scene.mainMenuFrame->sprite, "frame_4");
  EXPECT_EQ(PlayerAnimalData::Instance(m.world()).Frame, "frame_4");
}

TEST(PlayerSelectionTest, LockedItemsAskForTheirRewardedAdAndNothingUnlocksWithoutOne) {
  {
    // This part runs without an ad controller, in a block of its own so that its rig is gone
    // before the second one is built.
    MenuRig m;
    m.Open();
    engine::LogCapture log;
    m.scene.selection->OnVideoRewardUnlock(3);
    m.scene.selection->OnVideoRewardFrame(5);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "MediationAdController is missing: the rewarded ad that unlocks a "
                        "character skipped"),
              1);
    EXPECT_TRUE(m.scene.carLocks[3]->activeSelf());
    EXPECT_TRUE(m.scene.frameLocks[5]->activeSelf());
    EXPECT_EQ(m.scene.selection->GetCurrentCarIndex(), 0);
  }
  MenuRig m;
  engine::GameObject& adsHolder = m.world().CreateObject("Ads");
  m.world().DontDestroyOnLoad(adsHolder);
  MediationAdController& ads = adsHolder.AddComponent<MediationAdController>();
  m.Open();
  m.scene.selection->OnVideoRewardUnlock(3);
  // The index travels separately from the ad request, because ShowRewardedVideoAd takes just the
  // kind of reward.
  EXPECT_EQ(ads.characterIndexToUnlock, 3);
  m.scene.selection->OnVideoRewardFrame(5);
  EXPECT_EQ(ads.frameIndexToUnlock, 5);
  EXPECT_EQ(ads.asked, (std::vector<std::string>{"UnlockCharacter", "UnlockFrame"}));
}

TEST(PlayerSelectionTest, SaveFrameWithNothingPickedDoesNothing) {
  // Without cars the screen stops before it shows a frame, so nothing is picked.
  MenuRig m(false);
  // Has to exist before Open, because the missing-cars error is logged while the screen opens.
  engine::LogCapture log;
  m.Open();
  EXPECT_EQ(
      log.Count(engine::LogLevel::Error, "No cars assigned! Please assign cars in the inspector."),
      1);
  // An ASSERT, because the checks that follow mean nothing if a frame has already been picked.
  ASSERT_EQ(m.scene.selection->selectedFrameIndex, -1);
  m.scene.selection->SaveFrame();
  EXPECT_FALSE(m.rig.runtime->settings().HasKey("SelectedFrameIndex"));
  EXPECT_EQ(m.scene.mainMenuFrame->sprite, "");
  EXPECT_EQ(PlayerAnimalData::Instance(m.world()).Frame, "");

  // On the same screen without cars, a picked frame saves normally. So it was the index of -1 that
  // made the earlier call do nothing, not the missing cars.
  m.scene.selection->SetProfileFrame(2);
  m.scene.selection->SaveFrame();
  EXPECT_EQ(m.rig.runtime->settings().GetInt("SelectedFrameIndex", -1), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Frame 2 applied and saved"));
}

TEST(PlayerSelectionTest, FirstPlayStartsLevelOneAndMarksTheTutorial) {
  MenuRig m;
  m.Open();
  // The very first visit shows the hand hint once.
  EXPECT_TRUE(m.scene.hand->activeSelf());
  EXPECT_EQ(m.Stored(SavedState::kIndication), 1);
  engine::LogCapture log;
  m.scene.selection->NextScene();
  EXPECT_FALSE(m.scene.hand->activeSelf());
  EXPECT_EQ(m.Stored(SavedState::kCurrentLevel), 1);
  EXPECT_EQ(m.Stored(SavedState::kTutorial), 1);
  // This line is logged at error level, so a test that counts errors across NextScene has to allow
  // for it.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Loading level at index: 1"));
  EXPECT_EQ(m.analytics->events, (std::vector<std::string>{"MainMenu", "Lvl_Start_1"}));
  // The active scene is read after a step, which leaves room for the load to happen in the next
  // frame rather than inside NextScene.
  m.world().Step(FlowRig::kDt);
  EXPECT_EQ(m.rig.activeScene(), "Gameplay");
}

TEST(PlayerSelectionTest, LaterPlaysKeepTheStoredLevelAndShowAnInterstitialAfterARace) {
  MenuRig m;
  SavedState::Write(m.world(), SavedState::kCurrentLevel, 7);
  // With the tutorial and hint keys already at 1 this is not a first visit: the hand stays hidden,
  // and the stored level 7 is kept instead of being set to 1.
  SavedState::Write(m.world(), SavedState::kTutorial, 1);
  SavedState::Write(m.world(), SavedState::kIndication, 1);
  engine::GameObject& adsHolder = m.world().CreateObject("Ads");
  m.world().DontDestroyOnLoad(adsHolder);
  MediationAdController& ads = adsHolder.AddComponent<MediationAdController>();
  // Set before Open, so the answer is already true whenever the screen asks for it.
  ads.visited = true;
  m.Open();
  EXPECT_FALSE(m.scene.hand->activeSelf());
  m.scene.selection->NextScene();
  EXPECT_EQ(ads.asked, std::vector<std::string>{"interstitial"});
  EXPECT_EQ(m.Stored(SavedState::kCurrentLevel), 7);
  EXPECT_EQ(m.analytics->events.back(), "Lvl_Start_7");
}

TEST(PlayerSelectionTest, TabsSwapTheirLooksAndPanels) {
  MenuRig m;
  m.Open();
  PlayerSelection& s = *m.scene.selection;
  engine::World& w = m.world();
  // The tabs are created and wired after Open, so this test also has the screen open with its tab
  // references unset.
  engine::Image& avatarTab = w.CreateObject("AvatarTab").AddComponent<engine::Image>();
  engine::Image& frameTab = w.CreateObject("FrameTab").AddComponent<engine::Image>();
  engine::GameObject& avatarPanel = w.CreateObject("AvatarPanel");
  engine::GameObject& framePanel = w.CreateObject("FramePanel");
  s.avatarButtonImage = avatarTab;
  s.frameButtonImage = frameTab;
  s.avatarPanel = avatarPanel;
  s.framePanel = framePanel;
  s.selectedSprite = "on";
  s.deSelectedSprite = "off";
  s.OnClickFrame(0);
  // The avatar tab's sprite comes first, so "offon" means that the frame tab is the selected one;
  // one comparison covers both tabs.
  EXPECT_EQ(avatarTab.sprite + frameTab.sprite, "offon");
  EXPECT_FALSE(avatarPanel.activeSelf());
  EXPECT_TRUE(framePanel.activeSelf());
  s.OnClickAvatar(0);
  EXPECT_EQ(avatarTab.sprite + frameTab.sprite, "onoff");
  EXPECT_TRUE(avatarPanel.activeSelf());
  EXPECT_FALSE(framePanel.activeSelf());
}

TEST(PlayerSelectionTest, ProfilePictureNamesThePlayerAndSavingShowsIt) {
  MenuRig m;
  // The picture has a key of its own, apart from the selected character: here the picture is 1
  // while the character stays at the default 0.
  SavedState::Write(m.world(), SavedState::kPlayerProfileIndex, 1);
  m.Open();
  engine::World& w = m.world();
  PlayerProfile& profile = w.CreateObject("PlayerProfile").AddComponent<PlayerProfile>();
  // The picker takes its names from the selection screen, so picture 1 reads "Panda" and picture 2
  // reads "Frog", as in kNames.
  profile.playerSelection = *m.scene.selection;
  engine::GameObject& panel = w.CreateObject("ProfilePanel");
  profile.profilePanel = panel;
  for (int i = 0; i < kCharacters; ++i) {
    engine::Image& option =
        w.CreateObject("Option" + std::to_string(i)).AddComponent<engine::Image>();
    option.sprite = "picture_" + std::to_string(i);
    profile.profileImageOptions.emplace_back(option);
  }
  engine::Image& preview = w.CreateObject("Preview").AddComponent<engine::Image>();
  engine::Image& display = w.CreateObject("Display").AddComponent<engine::Image>();
  engine::Text& menuName = w.CreateObject("MenuName").AddComponent<engine::Text>();
  engine::Text& pickerName = w.CreateObject("PickerName").AddComponent<engine::Text>();
  profile.selectedProfileImage = preview;
  profile.profileImageDisplay = display;
  profile.playerNameDisplay = menuName;
  profile.playerNamePlayerProfile = pickerName;
  // The profile is created after Open has done its step, so it needs one of its own before the
  // stored picture and name reach the menu.
  w.Step(FlowRig::kDt);
  EXPECT_EQ(display.sprite, "picture_1");
  EXPECT_EQ(menuName.text, "Panda");

  profile.SelectProfileImage(2);
  EXPECT_EQ(preview.sprite, "picture_2");
  EXPECT_EQ(pickerName.text, "Frog");
  EXPECT_EQ(menuName.text, "Panda");  // the menu changes on saving only
  // The shared record follows the pick at once, before SaveProfile, so it can already differ from
  // the name the menu still shows.
  EXPECT_EQ(PlayerAnimalData::Instance(w).avatar, "picture_2");
  EXPECT_EQ(PlayerAnimalData::Instance(w).animalName, "Frog");
  profile.SaveProfile();
  // Saving is what stores the picked index; it also brings the menu's picture and name up to date
  // and closes the panel.
  EXPECT_EQ(m.Stored(SavedState::kPlayerProfileIndex), 2);
  EXPECT_EQ(display.sprite, "picture_2");
  EXPECT_EQ(menuName.text, "Frog");
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace game
