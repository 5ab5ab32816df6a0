/*
 * Drives the animal claim sequence through a real engine world and checks what it shows, stores,
 * logs and asks of the ad port. ClaimMenu builds the scene over a Game, whose runtime keeps its
 * data in a temporary folder, and two recording components stand in for ads and analytics. A test
 * writes any stored state first, then calls Open, because the stored position and finished flag
 * decide what the opening shows. Taps and frame steps then move the sequence on, and the recorded
 * calls are compared in order.
 */
#include "game/meta/AnimalClaimSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/fx/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/SavedState.h"
#include "game/ports/AdPort.h"
#include "game/ports/AnalyticsPort.h"
#include "tests/game/GameWorld.h"
#include "tests/game/PortStandIns.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

class ORLA_CloudManager final : public engine::Component, public AnalyticsPort {
  TOBOGGAN_COMPONENT(ORLA_CloudManager)
 public:
  Lines events;
  void Awake() override { Analytics::Register(*this, *this); }
  void OnDestroy() override { Analytics::Unregister(*this); }
  // Builds an owned string from the view, so the recorded name stays valid after the caller's
  // buffer is gone.
  void LogEvent(std::string_view name) override { events.emplace_back(name); }
};

// An ad controller that writes down the placements it is asked for.
class MediationAdController final : public engine::Component, public testing::AdStandIn {
  TOBOGGAN_COMPONENT(MediationAdController)
 public:
  Lines asked;
  void Awake() override { Ads::Register(*this, *this); }
  void OnDestroy() override { Ads::Unregister(*this); }
  void ShowRect() override { asked.emplace_back("ShowRect"); }
  void HideRect() override { asked.emplace_back("HideRect"); }
  void ShowRect2() override { asked.emplace_back("ShowRect2"); }
  void HideRect2() override { asked.emplace_back("HideRect2"); }
  void RequestBannerAd() override { asked.emplace_back("RequestBannerAd"); }
  void ShowBanner() override { asked.emplace_back("ShowBanner"); }
  // Hands over the calls so far and leaves the list empty, so each comparison covers just the
  // calls made since the previous Take.
  Lines Take() { return std::exchange(asked, {}); }
};

constexpr float kDt = 0.05f;

}  // namespace

namespace testing {
// The running game's world (with its sound system) over a fresh data folder.
struct Game {
  Game() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "toboggan-claim-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer it is given and returns a pointer to that same
    // buffer, so the pattern has to be a writable string. The assignment to folder makes a copy
    // that outlives it.
    folder = mkdtemp(pattern.data());
    runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.dataDirectory = folder});
    world = &runtime->world();
    for (const char* clip : {"cow", "duck"})
      runtime->audio().library().Register(clip, 0.8f);
  }
  ~Game() {
    // The runtime goes first, while its data folder still exists; after this the world pointer
    // dangles. The error code overload keeps a failed removal from throwing out of the destructor.
    runtime.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  std::unique_ptr<engine::Runtime> runtime;
  engine::World* world = nullptr;
};
}  // namespace testing

namespace {

// The menu with three animals ("Cow", "Sheep" without a voice, "Duck"), the claim panel and the
// menu's player character, over a fresh or preset store.
struct ClaimMenu {
  testing::Game game;
  MediationAdController* ads = nullptr;
  ORLA_CloudManager* analytics = nullptr;
  AnimalClaimSystem* claim = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* player = nullptr;
  engine::Button* button = nullptr;
  engine::Text* name = nullptr;
  engine::AudioSource* voice = nullptr;
  std::vector<engine::GameObject*> animals;

  void Open() {
    engine::World& w = *game.world;
    ads = &w.CreateObject("Ads").AddComponent<MediationAdController>();
    analytics = &w.CreateObject("Analytics").AddComponent<ORLA_CloudManager>();
    // Panel and player both begin hidden, so whichever is active after the opening was switched on
    // by the claim system.
    panel = &w.CreateObject("ClaimPanel");
    panel->SetActive(false);
    player = &w.CreateObject("Player");
    player->SetActive(false);
    button = &w.CreateObject("ClaimButton").AddComponent<engine::Button>();
    name = &w.CreateObject("Name").AddComponent<engine::Text>();
    engine::GameObject& root = w.CreateObject("AnimalClaimSystem");
    // The root stays inactive while the component's lists and references are filled in. Activating
    // it earlier would start the claim system on an empty setup. The step after activation runs
    // its first frame, and that frame counts towards later timings.
    root.SetActive(false);
    voice = &root.AddComponent<engine::AudioSource>();
    claim = &root.AddComponent<AnimalClaimSystem>();
    const Lines names{"Cow", "Sheep", "Duck"};
    for (const std::string& n : names) {
      engine::GameObject& animal = w.CreateObject(n);
      animal.SetActive(false);
      animal.AddComponent<engine::Animator>();
      animals.push_back(&animal);
      claim->animals.emplace_back(&animal);
    }
    claim->animalName = names;
    claim->animalSounds = {"cow", "", "duck"};
    claim->panel = engine::Ref<engine::GameObject>(panel);
    claim->player = engine::Ref<engine::GameObject>(player);
    claim->claimButton = engine::Ref<engine::Button>(button);
    claim->animalNameText = engine::Ref<engine::Text>(name);
    claim->audioSource = engine::Ref<engine::AudioSource>(voice);
    root.SetActive(true);
    w.Step(kDt);
  }
  // Adding 0.5 before the cast rounds to the nearest frame count: 1.9 s over 0.05 s gives 38
  // frames, even if the float division lands just under 38.
  void Run(float seconds) { game.world->RunFrames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
  // A tap on the claim button, then time for the button to come back.
  void ClaimAndWait() {
    button->Click();
    Run(AnimalClaimSystem::kClaimCooldown + 0.1f);
  }
  // Returns the index of the animal on show, or -1 when none is. A second active animal fails the
  // expectation, and the later index is then returned.
  int Shown() const {
    int shown = -1;
    for (std::size_t i = 0; i < animals.size(); ++i) {
      if (!animals[i]->activeSelf()) continue;
      EXPECT_EQ(shown, -1) << "two animals on show";
      shown = static_cast<int>(i);
    }
    return shown;
  }
  int Stored(const SavedState::IntKey& key) { return SavedState::Read(*game.world, key); }
};

TEST(AnimalClaimSystemTest, TheSequenceShowsEachAnimalWithItsAdsAndClosesForGood) {
  ClaimMenu menu;
  engine::LogCapture log;
  menu.Open();
  EXPECT_EQ(menu.Stored(SavedState::kIsClaimReward), 0);
  // The key is spelled out here because it is the name in the stored settings; changing it would
  // orphan the flag in existing saves. The opening writes the flag even when its value is still 0.
  EXPECT_TRUE(SavedState::Has(*menu.game.world, "isClaimReward"));
  EXPECT_TRUE(menu.panel->activeSelf());
  EXPECT_FALSE(menu.player->activeSelf());
  EXPECT_EQ(menu.Shown(), 0);
  EXPECT_EQ(menu.name->text, "Cow");
  EXPECT_EQ(menu.voice->clip, "cow");
  EXPECT_TRUE(menu.voice->isPlaying());
  EXPECT_EQ(menu.animals[0]->GetComponent<engine::Animator>()->GetInteger("CharacterIndex"), 0);
  // Both rectangles are taken down before one goes up. Even positions (0, 2) use the first
  // rectangle and odd ones (1) the second, so the order of these calls matters.
  EXPECT_EQ(menu.ads->Take(), (Lines{"HideRect", "HideRect2", "ShowRect"}));

  menu.ClaimAndWait();
  EXPECT_EQ(menu.Shown(), 1);
  EXPECT_EQ(menu.name->text, "Sheep");
  EXPECT_FALSE(menu.voice->isPlaying());  // no voice: the cow's call is cut, nothing plays
  EXPECT_EQ(menu.Stored(SavedState::kClaimIndex), 1);
  EXPECT_EQ(menu.ads->Take(), (Lines{"HideRect", "HideRect2", "ShowRect2"}));
  EXPECT_EQ(menu.animals[1]->GetComponent<engine::Animator>()->GetInteger("CharacterIndex"), 1);

  menu.ClaimAndWait();
  EXPECT_EQ(menu.Shown(), 2);
  // Position 2 is even, so the first rectangle returns; it is also the last animal, which adds the
  // banner request ahead of the closing claim.
  EXPECT_EQ(menu.ads->Take(), (Lines{"HideRect", "HideRect2", "ShowRect", "RequestBannerAd"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "RequestBannerAd"));

  menu.ClaimAndWait();
  EXPECT_EQ(menu.analytics->events,
            (Lines{"Index 0 Name: Cow", "Index 1 Name: Sheep", "Index 2 Name: Duck"}));
  // The last animal (an even one) had the first rectangle up: both go with the panel.
  EXPECT_EQ(menu.ads->Take(), (Lines{"ShowBanner", "HideRect", "HideRect2"}));
  // The stored position ends one past the last index: three animals occupy 0 to 2, so 3 means that
  // all are claimed.
  EXPECT_EQ(menu.Stored(SavedState::kClaimIndex), 3);
  EXPECT_EQ(menu.Stored(SavedState::kIsClaimReward), 1);
  EXPECT_TRUE(menu.player->activeSelf());
  EXPECT_FALSE(menu.panel->activeSelf());
  EXPECT_EQ(menu.Shown(), -1);
}

// Leaving the menu (a race starts) while the sequence is up takes its rectangles down; a
// finished sequence has none up and asks for nothing.
TEST(AnimalClaimSystemTest, LeavingTheMenuTakesTheRectanglesDown) {
  for (const bool finished : {false, true}) {
    SCOPED_TRACE(finished);
    ClaimMenu menu;
    // The flag has to be in the store before Open, since the first frame already acts on it.
    SavedState::Write(*menu.game.world, SavedState::kIsClaimReward, finished ? 1 : 0);
    menu.Open();
    // Drops the calls made by the opening, so that just those caused by the destruction are
    // compared below.
    menu.ads->Take();
    menu.game.world->Destroy(menu.claim->gameObject());
    // Exactly one frame, as 0.05 / 0.05 + 0.5 is cut to 1.
    menu.Run(kDt);
    EXPECT_EQ(menu.ads->Take(), finished ? Lines{} : (Lines{"HideRect", "HideRect2"}));
  }
}

TEST(AnimalClaimSystemTest, TheNextVisitResumesAtTheStoredAnimal) {
  ClaimMenu menu;
  // Position 2 is the last of three, so a single claim finishes the sequence, and the animals
  // before it are neither shown nor logged again.
  SavedState::Write(*menu.game.world, SavedState::kClaimIndex, 2);
  SavedState::Write(*menu.game.world, SavedState::kIsClaimReward, 0);
  menu.Open();
  EXPECT_EQ(menu.Shown(), 2);
  EXPECT_EQ(menu.name->text, "Duck");
  EXPECT_EQ(menu.ads->Take(), (Lines{"HideRect", "HideRect2", "ShowRect", "RequestBannerAd"}));
  menu.ClaimAndWait();
  EXPECT_EQ(menu.analytics->events, (Lines{"Index 2 Name: Duck"}));
  EXPECT_EQ(menu.Stored(SavedState::kIsClaimReward), 1);
}

TEST(AnimalClaimSystemTest, AnyNonZeroFinishedFlagSkipsThePanel) {
  // The value 2 shows that the flag is tested against zero and not compared with 1.
  for (int finished : {1, 2}) {
    ClaimMenu menu;
    SavedState::Write(*menu.game.world, SavedState::kIsClaimReward, finished);
    menu.Open();
    EXPECT_TRUE(menu.player->activeSelf());
    EXPECT_FALSE(menu.panel->activeSelf());
    EXPECT_EQ(menu.Shown(), -1);
    EXPECT_TRUE(menu.ads->Take().empty());
    menu.button->Click();
    EXPECT_TRUE(menu.analytics->events.empty());
  }
}

struct StoredIndexCase {
  int stored;
  int shown;  // -1: the sequence is closed at once
};

TEST(AnimalClaimSystemTest, AStoredPositionOutsideTheSequenceIsBounded) {
  // Before the first animal starts over; past the last (the game stopped right after the last
  // claim, before the sequence was closed) closes it for good instead of showing an empty panel.
  const StoredIndexCase cases[] = {{-4, 0}, {3, -1}, {9, -1}};
  for (const StoredIndexCase& c : cases) {
    SCOPED_TRACE(c.stored);
    ClaimMenu menu;
    SavedState::Write(*menu.game.world, SavedState::kClaimIndex, c.stored);
    SavedState::Write(*menu.game.world, SavedState::kIsClaimReward, 0);
    menu.Open();
    EXPECT_EQ(menu.Shown(), c.shown);
    EXPECT_EQ(menu.panel->activeSelf(), c.shown >= 0);
    EXPECT_EQ(menu.player->activeSelf(), c.shown < 0);
    EXPECT_EQ(menu.Stored(SavedState::kIsClaimReward), c.shown < 0 ? 1 : 0);
    // The tap checks the position behind the display: after -4 the claim must log index 0, and
    // after 3 or 9 the closed sequence must log nothing.
    menu.button->Click();
    EXPECT_EQ(menu.analytics->events, c.shown >= 0 ? Lines{"Index 0 Name: Cow"} : Lines{});
  }
}

TEST(AnimalClaimSystemTest, ASecondTapWithinTwoSecondsDoesNothing) {
  ClaimMenu menu;
  menu.Open();
  menu.button->Click();
  // 38 frames, still inside the pause. The next animal is already up by then, so an accepted tap
  // would log the Sheep too early. Four more frames bring the total to 2.1 s, past the pause.
  menu.Run(1.9f);
  menu.button->Click();
  EXPECT_EQ(menu.analytics->events, (Lines{"Index 0 Name: Cow"}));
  EXPECT_EQ(menu.Shown(), 1);
  menu.Run(0.2f);
  menu.button->Click();
  EXPECT_EQ(menu.analytics->events, (Lines{"Index 0 Name: Cow", "Index 1 Name: Sheep"}));
}

TEST(AnimalClaimSystemTest, AnAnimalPopsInAndSettlesAtItsRestingSize) {
  ClaimMenu menu;
  menu.Open();
  engine::Transform& t = menu.animals[0]->transform();
  // Seven frames plus the one in Open make 0.4 s, where the scale is near its peak; the wider
  // tolerance allows for sampling a moving value. Twelve more frames reach 1.0 s, when it must
  // rest exactly.
  menu.Run(0.35f);  // 0.4 s since it began
  EXPECT_NEAR(t.localScale().x, AnimalClaimSystem::kPopScale, 0.03f);
  menu.Run(0.6f);
  EXPECT_NEAR(t.localScale().x, AnimalClaimSystem::kRestScale, 1e-4f);
  EXPECT_NEAR(t.localScale().z, AnimalClaimSystem::kRestScale, 1e-4f);
}

}  // namespace
}  // namespace game
