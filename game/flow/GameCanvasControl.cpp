/*
 * Turns the canvas's taps and buttons into calls on the race, the ads and the scene manager, and
 * implements the race-start notification. OnTouched sets the loader's flag, starts the gameplay
 * panel and the player, and only then invokes OnTouchEvent. That event is static, so its
 * subscriptions are not tied to one canvas; TouchEvent drops entries whose subscriber is gone.
 * Player and ads are reached through ports, looked up at each use.
 */
#include "game/flow/GameCanvasControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Methods.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/flow/GameConstants.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/flow/GameplayPanelControl.h"
#include "game/flow/LevelLoader.h"
#include "game/ports/AdPort.h"
#include "game/ports/PlayerControlPort.h"

namespace game {

// --- TouchEvent ---------------------------------------------------------------------------------

TouchEvent::Subscription TouchEvent::Add(const engine::Object& subscriber, Action action) {
  DropDead();
  // Handles count up from 1 and are not reused, so an old handle cannot remove a newer
  // subscription.
  const Subscription id = next_++;
  entries_.push_back(Entry{id, engine::Ref<const engine::Object>(subscriber), std::move(action)});
  // Subscribers come with the scene; the race start that calls them must not allocate.
  calling_.reserve(entries_.capacity());
  return id;
}

void TouchEvent::Remove(Subscription subscription) {
  std::erase_if(entries_, [subscription](const Entry& e) { return e.id == subscription; });
}

// Entries of destroyed subscribers are cleared in the same pass.
void TouchEvent::Remove(const engine::Object& subscriber) {
  std::erase_if(entries_, [&subscriber](const Entry& e) {
    return !e.subscriber || e.subscriber.get() == &subscriber;
  });
}

void TouchEvent::Invoke() {
  DropDead();
  // Call by handle from a snapshot, so callbacks may add and remove subscriptions meanwhile. The
  // snapshot lives in storage kept from call to call (a callback that notifies again gets fresh
  // storage of its own).
  std::vector<Subscription> calling = std::move(calling_);
  // The kept storage still holds the previous call's handles; clearing removes them but keeps the
  // capacity.
  calling.clear();
  for (const Entry& e : entries_)
    calling.push_back(e.id);
  for (Subscription id : calling) {
    // Each handle is looked up afresh, as callbacks may have shifted the entries. With handles 1,
    // 2 and 3, if callback 1 removes 2 and adds 4, then 2 is skipped, 3 runs and 4 waits.
    auto found =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (found == entries_.end() || !found->subscriber) continue;
    // A copy, because the callback may remove its own entry.
    Action action = found->action;
    if (action) action();
  }
  // A nested call or an Add may have given calling_ storage of its own meanwhile; the larger block
  // is kept.
  if (calling.capacity() > calling_.capacity()) calling_ = std::move(calling);
}

int TouchEvent::Count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const Entry& e) { return bool(e.subscriber); }));
}

void TouchEvent::DropDead() {
  std::erase_if(entries_, [](const Entry& e) { return !e.subscriber; });
}

// --- GameCanvasControl --------------------------------------------------------------------------

void GameCanvasControl::Awake() {
  // A canvas that is still alive keeps the slot; a later one takes it only once the handle reads
  // null.
  if (!Instance) Instance = this;
  if (loading) loading->SetActive(false);
  BackKey::Register(*this, *this);
}

void GameCanvasControl::OnDestroy() { BackKey::Unregister(*this); }

void GameCanvasControl::OnEnable() {
  GameOverPanelControl* panel = gameOverPanelControl.get();
  if (!panel) {
    engine::Log::Warning("GameCanvasControl: gameOverPanelControl is missing; nothing to reset");
    return;
  }
  panel->ResetPanel();
}

void GameCanvasControl::OnTouched() {
  engine::Log::Error("Started...........");
  // Set before anything is started, so the panel, the player and the subscribers already see it. A
  // missing panel does not stop the start.
  LevelLoader::Instance(world()).TouchStart = true;
  if (GameplayPanelControl* panel = gameplayPanelControl.get()) {
    panel->GameStarted();
  } else {
    engine::Log::Error("GameCanvasControl: gameplayPanelControl is missing");
  }
  PlayerControlPort& player = PlayerControl::Get("the race start");
  player.StartGame();
  player.PlayAnim();
  // Subscribers come last, so the player has already been told to start when they run.
  OnTouchEvent.Invoke();
}

void GameCanvasControl::RemuseGame() {
  // Normal speed is restored before the player is told to resume.
  time().SetTimeScale(1.0f);
  Ads::Get("hiding the medium rectangle").HideRect();
  PlayerControl::Get("the resume").ResumeGame();
}

void GameCanvasControl::Home() {
  // The cover goes up before the scene load is requested, so it can hide the change.
  if (loading) loading->SetActive(true);
  AdPort& ads = Ads::Get("the banner on the way home");
  ads.HideRect();
  ads.ShowBanner();
  world().scenes().LoadScene(kMainMenuBuildIndex);
}

void GameCanvasControl::Reflect(engine::FieldVisitor& v) {
  v.Field("gameState", gameState);
  v.Field("gameplayPanelControl", gameplayPanelControl);
  v.Field("gameOverPanelControl", gameOverPanelControl);
  v.Field("PausePanel", PausePanel);
  v.Field("loading", loading);
  v.Field("isOnMultiplayerScreen", isOnMultiplayerScreen);
}

// The strings are the names by which these methods are found, so they must stay in step with
// whatever refers to them, "RemuseGame" included.
const engine::MethodTable* GameCanvasControl::Methods() const {
  static const engine::MethodTable table = engine::MethodTable()
                                               .Add("OnTouched", &GameCanvasControl::OnTouched)
                                               .Add("RemuseGame", &GameCanvasControl::RemuseGame)
                                               .Add("Home", &GameCanvasControl::Home);
  return &table;
}

}  // namespace game
