/*
 * Checks the match-making screen and its roster variant by building a six-slot lobby and stepping
 * the world in small frames. Lobby::Open fills the scene, activates the screen and runs one frame;
 * the tests then read names, pictures and placeholders from the objects it kept. In match-making
 * the slots fill one after another, a tip follows and the screen closes, while a flag on the race
 * canvas stays set for as long as the screen is open. The roster shows the racers at once and
 * stays open. A player record must be filled before Open, since that is when the player's slot is
 * set.
 */
#include "game/meta/MultiPlayerScreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameCanvasControl.h"
#include "game/menus/PlayerAnimalData.h"
#include "game/ports/AdPort.h"
#include "game/race/AI.h"
#include "tests/game/GameWorld.h"
#include "tests/game/PortStandIns.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

class MediationAdController final : public engine::Component, public testing::AdStandIn {
  TOBOGGAN_COMPONENT(MediationAdController)
 public:
  // Set by the screen and never cleared here, so a test can tell whether the visit was reported at
  // all, whereas banners counts repeated calls.
  bool visited = false;
  int banners = 0;
  void Awake() override { Ads::Register(*this, *this); }
  void OnDestroy() override { Ads::Unregister(*this); }
  void SetVisitedFromGame() override { visited = true; }
  bool IsVisitedFromGame() const override { return visited; }
  void ShowBanner() override { ++banners; }
};

// Timing checks below allow about 1.5 frames (0.015 s) of slack, because a change is noticed only
// after the step in which it happens.
constexpr float kDt = 0.01f;
// Both lists are indexed by a racer's car model, so they must keep the same order: model 3 is
// "Penguin" with "circle_navy".
const Lines kOpponentNames{"Fox", "Panda", "Frog", "Penguin"};
const Lines kOpponentPictures{"circle_orange", "circle_white", "circle_green", "circle_navy"};

// The race's screen canvas and a match-making screen with six slots over `opponents` AI racers
// whose car models are 1, 3, 0, 2, 1 in turn (the racers themselves never wake: only their
// picks are read).
struct Lobby {
  testing::GameWorld game;
  MediationAdController* ads = nullptr;
  GameCanvasControl* canvas = nullptr;
  MultiPlayerScreenManager* screen = nullptr;
  std::vector<engine::Text*> names;
  std::vector<engine::Image*> pictures;
  std::vector<engine::GameObject*> placeholders;
  engine::Image* frame = nullptr;
  engine::GameObject* title = nullptr;
  engine::GameObject* tips = nullptr;

  // Takes 0 to 5 opponents, as the model table below has five entries. With roster set, the same
  // scene opens as the list of racers instead of the search.
  void Open(int opponents, bool roster = false) {
    engine::World& w = *game.world;
    ads = &w.CreateObject("Ads").AddComponent<MediationAdController>();
    canvas = &w.CreateObject("GameCanvas").AddComponent<GameCanvasControl>();
    engine::GameObject& root = w.CreateObject("Lobby");
    root.SetActive(false);
    screen = &root.AddComponent<MultiPlayerScreenManager>();
    screen->isFailPanel = roster;
    // The race scene's own copy of the run's player record, as configured.
    PlayerAnimalData& sceneRecord =
        w.CreateObject("PlayerAnimalData").AddComponent<PlayerAnimalData>();
    sceneRecord.avatar = "circle_orange";
    screen->animalDataPlayer = engine::Ref<PlayerAnimalData>(&sceneRecord);
    // With the lists above, slots 0 to 4 become Panda, Penguin, Fox, Frog and Panda. The order
    // differs from the slot order, so a lookup by slot instead of by model would show.
    const int models[] = {1, 3, 0, 2, 1};
    for (int i = 0; i < opponents; ++i) {
      engine::GameObject& car = w.CreateObject("AiCar" + std::to_string(i + 1));
      car.SetActive(false);
      AI& ai = car.AddComponent<AI>();
      ai.aiAnimalsNames = kOpponentNames;
      ai.aiAnimalsAvatars = kOpponentPictures;
      ai.CarIndex = models[i];
      screen->AllOpponents.emplace_back(&ai);
    }
    for (int i = 0; i < MultiPlayerScreenManager::kSlots; ++i) {
      // Each slot holds a Frame with the Picture inside, and beside it the Name and the Searching
      // placeholder. SlotShown relies on this nesting when it goes from the picture to its parent.
      engine::GameObject& slot = w.CreateObject("Slot" + std::to_string(i));
      slot.transform().SetParent(&root.transform());
      engine::GameObject& slotFrame = w.CreateObject("Frame");
      slotFrame.transform().SetParent(&slot.transform());
      engine::GameObject& picture = w.CreateObject("Picture");
      picture.transform().SetParent(&slotFrame.transform());
      pictures.push_back(&picture.AddComponent<engine::Image>());
      engine::GameObject& name = w.CreateObject("Name");
      name.transform().SetParent(&slot.transform());
      names.push_back(&name.AddComponent<engine::Text>());
      engine::GameObject& searching = w.CreateObject("Searching");
      searching.transform().SetParent(&slot.transform());
      searching.SetActive(false);
      placeholders.push_back(&searching);
      screen->playerTexts.emplace_back(names.back());
      screen->avatarImages.emplace_back(pictures.back());
      screen->loadings.emplace_back(&searching);
      // The player's frame alone gets an image, the one that receives the record's frame picture.
      if (i == MultiPlayerScreenManager::kPlayerSlot)
        frame = &slotFrame.AddComponent<engine::Image>();
    }
    screen->frameSprite = engine::Ref<engine::Image>(frame);
    title = &w.CreateObject("Title");
    tips = &w.CreateObject("Tip");
    screen->loadingsTitle = engine::Ref<engine::GameObject>(title);
    screen->tips = engine::Ref<engine::GameObject>(tips);
    w.time().SetTimeScale(0.3f);  // as the previous race's slow-down may have left it
    root.SetActive(true);
    w.Step(kDt);
  }

  // A slot is either filled, with name and frame visible and the placeholder hidden, or the exact
  // reverse. Any mixture fails here, so each call also checks that the three agree.
  bool SlotShown(int i) const {
    const bool name = names[static_cast<std::size_t>(i)]->gameObject().activeSelf();
    const bool picture =
        pictures[static_cast<std::size_t>(i)]->transform().parent()->gameObject().activeSelf();
    EXPECT_EQ(name, picture) << "slot " << i;
    EXPECT_NE(name, placeholders[static_cast<std::size_t>(i)]->activeSelf()) << "slot " << i;
    return name;
  }
  // Without arguments this is the query; the other Open needs an opponent count, so the two cannot
  // be confused in a call.
  bool Open() const { return screen->gameObject().activeSelf(); }
  double Now() const { return game.world->time().time(); }
};

TEST(MultiPlayerScreenManagerTest, TheSlotsFillOneByOneThenTheTipShowsAndTheScreenCloses) {
  Lobby lobby;
  lobby.Open(5);
  const double opened = lobby.Now();
  // The opening must undo the 0.3 left in the world, or the waits measured below would be
  // stretched.
  EXPECT_EQ(lobby.game.world->time().timeScale(), 1.0f);
  EXPECT_EQ(lobby.ads->banners, 1);
  EXPECT_TRUE(lobby.ads->visited);
  EXPECT_TRUE(lobby.canvas->isOnMultiplayerScreen);
  EXPECT_TRUE(lobby.title->activeSelf());
  EXPECT_FALSE(lobby.tips->activeSelf());
  // The player's slot is filled at once; every opponent is still being searched for, though
  // its name and picture are already in place.
  EXPECT_TRUE(lobby.SlotShown(5));
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(lobby.SlotShown(i));
  EXPECT_EQ(lobby.names[0]->text, "Panda");
  EXPECT_EQ(lobby.pictures[1]->sprite, "circle_navy");
  EXPECT_EQ(lobby.names[2]->text, "Fox");
  EXPECT_TRUE(lobby.pictures[2]->preserveAspect);

  std::vector<double> joined;
  double tipShown = -1, closed = -1, titleHidden = -1;
  // The 5 s limit ends the loop if the screen never closes; closed then stays at -1 and the checks
  // after it fail.
  while (lobby.Open() && lobby.Now() - opened < 5) {
    lobby.game.world->Step(kDt);
    const double t = lobby.Now() - opened;
    // Starts at the first slot not yet recorded and stops at the first one still hidden. If two
    // slots filled in the same step, the check that later ones are hidden would fail for the
    // first.
    for (int i = static_cast<int>(joined.size()); i < 5 && lobby.SlotShown(i); ++i) {
      joined.push_back(t);
      // One by one, in slot order.
      for (int later = i + 1; later < 5; ++later)
        EXPECT_FALSE(lobby.SlotShown(later));
    }
    if (titleHidden < 0 && !lobby.title->activeSelf()) titleHidden = t;
    if (tipShown < 0 && lobby.tips->activeSelf()) tipShown = t;
    if (!lobby.Open()) closed = t;
    EXPECT_EQ(lobby.canvas->isOnMultiplayerScreen, lobby.Open());
  }
  // Has to stop the test, as back() on an empty list below would be undefined.
  ASSERT_EQ(joined.size(), 5u);
  double previous = 0;
  for (double t : joined) {
    // Each opponent takes 0.3 to 0.5 s after the one before, the first counted from the opening.
    EXPECT_GE(t - previous, 0.3 - 1.5 * kDt);
    EXPECT_LE(t - previous, 0.5 + 1.5 * kDt);
    previous = t;
  }
  EXPECT_NEAR(titleHidden, joined.back(), 1e-9);
  EXPECT_NEAR(tipShown - joined.back(), 0.2, 1.5 * kDt);
  EXPECT_NEAR(closed - tipShown, 0.5, 1.5 * kDt);
  // Five waits of 0.3 to 0.5 s give 1.5 to 2.5 s; the 0.2 s before the tip and 0.5 s after it make
  // 2.2 to 3.2 s in all.
  EXPECT_GE(closed, 2.2 - 2 * kDt);
  EXPECT_LE(closed, 3.2 + 2 * kDt);
  EXPECT_FALSE(lobby.canvas->isOnMultiplayerScreen);
}

TEST(MultiPlayerScreenManagerTest, WithoutOpponentsOnlyThePlayerJoinsAndItClosesAfterATip) {
  Lobby lobby;
  lobby.Open(0);
  EXPECT_TRUE(lobby.SlotShown(5));
  const double opened = lobby.Now();
  while (lobby.Open() && lobby.Now() - opened < 2)
    lobby.game.world->Step(kDt);
  // With nobody to wait for, just the two fixed pauses remain: 0.2 + 0.5 = 0.7 s.
  EXPECT_NEAR(lobby.Now() - opened, 0.7, 1.5 * kDt);
  EXPECT_FALSE(lobby.canvas->isOnMultiplayerScreen);
}

TEST(MultiPlayerScreenManagerTest, TheRosterShowsEveryRacerAtOnce) {
  Lobby lobby;
  lobby.Open(5, /*roster=*/true);
  EXPECT_TRUE(lobby.ads->visited);
  EXPECT_EQ(lobby.ads->banners, 0);
  EXPECT_FALSE(lobby.canvas->isOnMultiplayerScreen);
  // The roster leaves the time scale as it found it, unlike the match-making screen, which resets
  // it to 1.
  EXPECT_EQ(lobby.game.world->time().timeScale(), 0.3f);
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(lobby.names[static_cast<std::size_t>(i)]->gameObject().activeSelf()) << i;
  EXPECT_EQ(lobby.names[1]->text, "Penguin");
  EXPECT_EQ(lobby.pictures[3]->sprite, "circle_green");
  EXPECT_EQ(lobby.names[5]->text, "Player");
  // 400 frames are 4 s, longer than the slowest match-making run of 3.2 s, so a roster that closed
  // itself would be caught.
  lobby.game.world->RunFrames(400, kDt);
  EXPECT_TRUE(lobby.Open());
}

TEST(MultiPlayerScreenManagerTest, ThePlayersSlotShowsTheRecordTheMenuFilled) {
  {
    // A race started without the menu: the scene's record as configured.
    Lobby lobby;
    lobby.Open(5);
    EXPECT_EQ(lobby.names[5]->text, "Player");
    EXPECT_EQ(lobby.pictures[5]->sprite, "circle_orange");
  }
  Lobby lobby;
  // This record exists before the scene's own copy is created in Open, and its values must win
  // over that copy's "circle_orange".
  PlayerAnimalData& record = PlayerAnimalData::Instance(*lobby.game.world);
  record.animalName = "Frog";
  record.avatar = "circle_green";
  record.Frame = "rounded_purple";
  lobby.Open(5);
  EXPECT_EQ(lobby.names[5]->text, "Frog");
  EXPECT_EQ(lobby.pictures[5]->sprite, "circle_green");
  EXPECT_EQ(lobby.frame->sprite, "rounded_purple");
  EXPECT_TRUE(lobby.frame->preserveAspect);
}

TEST(MultiPlayerScreenManagerTest, HidingTheScreenEarlyLetsTheRacePauseAgain) {
  Lobby lobby;
  lobby.Open(5);
  // Half a second in, well before the earliest possible close at 2.2 s, so the flag is still set
  // by the running search.
  lobby.game.world->RunFrames(50, kDt);
  ASSERT_TRUE(lobby.canvas->isOnMultiplayerScreen);
  // No frame runs between hiding the screen and the next check, so the flag has to be cleared by
  // the hiding itself.
  lobby.screen->gameObject().SetActive(false);
  EXPECT_FALSE(lobby.canvas->isOnMultiplayerScreen);
  // Long enough for an unbroken sequence to fill the last opponent's slot; it must stay empty
  // because hiding the screen stops the search.
  lobby.game.world->RunFrames(400, kDt);
  EXPECT_FALSE(lobby.SlotShown(4));
}

}  // namespace
}  // namespace game
