/*
 * Drives a panel of six racer slots in one of two modes. As a roster it fills the slots at once.
 * As match-making it hides them behind placeholders, and a coroutine then reveals them one at a
 * time, shows a tip and deactivates the panel. Both modes take opponents from their AI components
 * and the player from the shared record that Start fetches, so Start has to run before any slot is
 * filled. While staging runs, a flag on the game canvas marks the screen as open.
 */
#include "game/meta/MultiPlayerScreenManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameCanvasControl.h"
#include "game/menus/PlayerAnimalData.h"
#include "game/ports/AdPort.h"
#include "game/race/AI.h"

namespace game {

namespace {

// Gives null both for an index outside the list and for an empty reference, so callers need one
// check and short lists are tolerated.
template <class T>
T* EntryAt(const std::vector<engine::Ref<T>>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)].get();
}

const std::string& NameAt(const std::vector<std::string>& list, int index) {
  // The result is a reference, so the fallback must outlive the call; a local string would dangle.
  static const std::string none;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return none;
  return list[static_cast<std::size_t>(index)];
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void MultiPlayerScreenManager::OnEnable() {
  if (isFailPanel) return;
  Ads::Get("the banner under the match-making screen").ShowBanner();
  // The staging waits count game seconds, so a slowed or stopped time scale left from before would
  // stretch or stall them.
  time().SetTimeScale(1.0f);
}

void MultiPlayerScreenManager::Start() {
  // Live is used instead of Get, so a missing controller is passed over without a log line.
  if (AdPort* ads = Ads::Live()) ads->SetVisitedFromGame();
  // The record the whole run shares. The copy this scene brings only stands in when the race
  // is started without the menu; otherwise it gives way (and goes at the end of this frame) to
  // the one the menu filled.
  animalDataPlayer = engine::Ref<PlayerAnimalData>(&PlayerAnimalData::Instance(world()));
  if (isFailPanel) {
    ShowRoster();
  } else {
    StartMatchMaking();
  }
}

void MultiPlayerScreenManager::OnDisable() {
  // Closed early (the race left, the screen hidden): the pause gesture works again.
  if (holdsCanvas_) SetOnMultiplayerScreen(false);
}

int MultiPlayerScreenManager::OpponentCount() const {
  // Capped so that opponents never reach the player's slot: 8 opponents give 5, while 3 give 3 and
  // leave slots 3 and 4 untouched.
  return std::min(static_cast<int>(AllOpponents.size()), kPlayerSlot);
}

// Text and picture are looked up separately, so a slot that has only one of them still gets it.
void MultiPlayerScreenManager::FillSlot(int slot, const std::string& name,
                                        const std::string& picture) {
  if (engine::Text* text = EntryAt(playerTexts, slot)) text->SetText(name);
  if (engine::Image* image = EntryAt(avatarImages, slot)) {
    image->SetSprite(picture);
    image->preserveAspect = true;
  }
}

void MultiPlayerScreenManager::FillPlayerSlot() {
  const PlayerAnimalData* record = animalDataPlayer.get();
  if (!record) return;
  FillSlot(kPlayerSlot, record->animalName, record->avatar);
  if (engine::Image* frame = frameSprite.get()) {
    frame->SetSprite(record->Frame);
    frame->preserveAspect = true;
  }
}

void MultiPlayerScreenManager::ShowSlot(int slot, bool shown) {
  if (engine::Text* text = EntryAt(playerTexts, slot)) text->gameObject().SetActive(shown);
  if (engine::Image* image = EntryAt(avatarImages, slot)) {
    // A picture without a parent is toggled itself.
    engine::Transform* frame = image->transform().parent();
    (frame ? frame->gameObject() : image->gameObject()).SetActive(shown);
  }
}

void MultiPlayerScreenManager::ShowPlaceholder(int slot, bool shown) {
  if (engine::GameObject* placeholder = EntryAt(loadings, slot)) placeholder->SetActive(shown);
}

void MultiPlayerScreenManager::ShowRoster() {
  for (int i = 0; i < OpponentCount(); ++i) {
    const AI* opponent = AllOpponents[static_cast<std::size_t>(i)].get();
    // A missing opponent leaves its slot as the scene set it up.
    if (!opponent) continue;
    ShowSlot(i, true);
    // CarIndex picks from both lists, so a name and its picture must sit at the same position; an
    // index outside a list gives an empty string.
    FillSlot(i, NameAt(opponent->aiAnimalsNames, opponent->CarIndex),
             NameAt(opponent->aiAnimalsAvatars, opponent->CarIndex));
  }
  FillPlayerSlot();
}

void MultiPlayerScreenManager::StartMatchMaking() {
  SetOnMultiplayerScreen(true);
  Show(loadingsTitle, true);
  Show(tips, false);
  for (int i = 0; i < OpponentCount(); ++i) {
    ShowPlaceholder(i, true);
    ShowSlot(i, false);
    if (const AI* opponent = AllOpponents[static_cast<std::size_t>(i)].get()) {
      // Filled while still hidden, so that joining later only has to reveal the slot. A missing
      // opponent still takes its turn, with whatever the slot already holds.
      FillSlot(i, NameAt(opponent->aiAnimalsNames, opponent->CarIndex),
               NameAt(opponent->aiAnimalsAvatars, opponent->CarIndex));
    }
  }
  ShowPlaceholder(kPlayerSlot, true);
  ShowSlot(kPlayerSlot, false);
  StartCoroutine(Staging());
}

// With five opponents the joins take 1.5 to 2.5 seconds; the tip delay and tip time add 0.7, so
// the screen closes after about 2.2 to 3.2 seconds.
engine::Routine MultiPlayerScreenManager::Staging() {
  FillPlayerSlot();
  ShowPlaceholder(kPlayerSlot, false);
  ShowSlot(kPlayerSlot, true);
  for (int i = 0; i < OpponentCount(); ++i) {
    co_await engine::Seconds(random().Range(kJoinMin, kJoinMax));
    ShowPlaceholder(i, false);
    ShowSlot(i, true);
  }
  Show(loadingsTitle, false);
  co_await engine::Seconds(kTipDelay);
  Show(tips, true);
  co_await engine::Seconds(kTipTime);
  // Released before deactivating, so OnDisable finds nothing left to release.
  SetOnMultiplayerScreen(false);
  gameObject().SetActive(false);
}

void MultiPlayerScreenManager::SetOnMultiplayerScreen(bool on) {
  // Recorded even when there is no canvas, so that OnDisable knows a release is due. Only taking
  // hold warns about a missing canvas; releasing without one passes silently.
  holdsCanvas_ = on;
  if (GameCanvasControl* canvas = GameCanvasControl::Instance.get()) {
    canvas->isOnMultiplayerScreen = on;
  } else if (on) {
    engine::Log::Warning("MultiPlayerScreenManager: no game canvas to hold off the pause on");
  }
}

// holdsCanvas_ is left out because it is run-time state that belongs to the staging in progress.
void MultiPlayerScreenManager::Reflect(engine::FieldVisitor& v) {
  v.Field("isFailPanel", isFailPanel);
  v.Field("AllOpponents", AllOpponents);
  v.Field("animalDataPlayer", animalDataPlayer);
  v.Field("playerTexts", playerTexts);
  v.Field("avatarImages", avatarImages);
  v.Field("loadings", loadings);
  v.Field("frameSprite", frameSprite);
  v.Field("loadingsTitle", loadingsTitle);
  v.Field("tips", tips);
}

}  // namespace game
