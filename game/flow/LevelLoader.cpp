/*
 * Drives the scene changes of a run. At launch a coroutine fills the bar and opens the main menu.
 * After a race, LoadLevel either goes straight to DelayLoad or passes through DelayAd first, and
 * DelayLoad picks the scene. The pending flag set by LoadLevel and cleared by DelayLoad ties these
 * steps into one transition at a time.
 */
#include "game/flow/LevelLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Methods.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/flow/GameConstants.h"
#include "game/flow/LevelIndex.h"
#include "game/flow/SavedState.h"
#include "game/ports/AdPort.h"

namespace game {

void LevelLoader::OnEnable() {
  // A loader of a later scene is on its way out (the first one stays the instance): it must not
  // touch its bar or open the menu.
  if (instance() != this) return;
  if (fillImage) fillImage->SetFillAmount(0.0f);
  StartCoroutine(LoadingProgression());
}

// Without a bar the routine ends at once and opens no menu, so only a loader with fillImage set
// leads there.
engine::Routine LevelLoader::LoadingProgression() {
  if (!fillImage) co_return;
  float elapsed = 0.0f;
  while (true) {
    // Tested before the division below, so a duration of 0 loads the menu at once and never
    // divides by zero.
    if (!(elapsed < duration)) {
      world().scenes().LoadScene(kMainMenuBuildIndex);
      co_return;
    }
    elapsed += time().deltaTime();
    // The bar is fetched anew each frame because it can go away while the routine is suspended;
    // the countdown to the menu goes on without it.
    if (engine::Image* bar = fillImage.get()) bar->SetFillAmount(elapsed / duration);
    co_await engine::NextFrame();
  }
}

void LevelLoader::LoadLevel() {
  if (nextRaceOnItsWay_) {
    engine::Log::Info("LevelLoader: the next race is already on its way");
    return;
  }
  nextRaceOnItsWay_ = true;
  // More than a value for the log: this call also saves level 1 when the stored number is still 0.
  const int index = Actual_Level_Index();
  engine::Log::Error("Lvl Index is" + std::to_string(index));
  AdPort& ads = Ads::Get("the interstitial before the next level");
  // With ads paused the load happens within this call; otherwise it follows after the two delays,
  // 1.0 and then 0.5.
  if (ads.AdsPaused()) {
    DelayLoad();
    return;
  }
  ads.SetAdLoadingScreen(true);
  Invoke("DelayAd", 1.0f);
}

void LevelLoader::DelayAd() {
  AdPort& ads = Ads::Get("the interstitial");
  ads.SetAdLoadingScreen(false);
  ads.ShowInterstitialAd();
  Invoke("DelayLoad", 0.5f);
}

void LevelLoader::DelayLoad() {
  // The loader outlives the scene it loads, so a flag left set here would make every later
  // LoadLevel return early.
  nextRaceOnItsWay_ = false;
  engine::World& w = world();
  // The first race started from the menu leads back to it once.
  if (SavedState::Read(w, SavedState::kTutorial) == 1 &&
      SavedState::Read(w, SavedState::kMainMenu) == 0) {
    // Written before the load, so the next DelayLoad finds 1 and goes on to the gameplay scene.
    SavedState::Write(w, SavedState::kMainMenu, 1);
    w.scenes().LoadScene(kMainMenuScene);
    return;
  }
  w.scenes().LoadScene(kGameplayScene);
}

void LevelLoader::LevelCompleted() {
  engine::World& w = world();
  // The number grows past 15 without wrapping, since looping is applied on reading: 15 becomes 16,
  // which plays as level 2 when initialLevels is 1.
  SavedState::Write(w, SavedState::kCurrentLevel,
                    SavedState::Read(w, SavedState::kCurrentLevel) + 1);
}

int LevelLoader::Actual_Level_Index() { return ActualLevelIndex(world(), initialLevels); }

int LevelLoader::SetLevelIndexForDirectPlay() {
  isInitScene = true;
  engine::World& w = world();
  // Replaces whatever progress was stored. The result is read back, so it is the fallback 0 when
  // no settings store is available.
  SavedState::Write(w, SavedState::kCurrentLevel, w.scenes().GetActiveScene().buildIndex);
  return SavedState::Read(w, SavedState::kCurrentLevel);
}

void LevelLoader::Reflect(engine::FieldVisitor& v) {
  v.Field("isInitScene", isInitScene);
  v.Field("fillImage", fillImage);
  v.Field("duration", duration);
  v.Field("TouchStart", TouchStart);
  v.Field("initialLevels", initialLevels);
}

// The names "DelayAd" and "DelayLoad" must stay equal to the strings given to Invoke above.
const engine::MethodTable* LevelLoader::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("LoadLevel", &LevelLoader::LoadLevel)
          .Add("LevelCompleted", &LevelLoader::LevelCompleted)
          .Add("DelayAd", &LevelLoader::DelayAd)
          .Add("DelayLoad", &LevelLoader::DelayLoad)
          .Add("Actual_Level_Index", &LevelLoader::Actual_Level_Index)
          .Add("SetLevelIndexForDirectPlay", &LevelLoader::SetLevelIndexForDirectPlay);
  return &table;
}

}  // namespace game
