/*
 * Keeps the distance counters in race order and writes the resulting rank and label to each.
 * Update notes the start time at the first touch and sorts again while sorting is enabled;
 * CarFinished stamps a result and sorts at once instead of waiting for the next frame. Skipping a
 * level is separate: one method requests the rewarded video, the other completes the level and
 * loads.
 */
#include "game/race/RaceManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldText.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/LevelLoader.h"
#include "game/ports/AdPort.h"

namespace game {

// Unlike Player, the latest instance to wake replaces an earlier one.
void RaceManager::Awake() { instance = engine::Ref<RaceManager>(this); }

void RaceManager::Start() { canSort = true; }

void RaceManager::Update() {
  const LevelLoader* loader = LevelLoader::instance();
  // A negative startTime means the race has not begun, so the time is taken once and later touches
  // leave it alone.
  if (startTime < 0.0 && loader && loader->TouchStart) startTime = time().time();
  if (!isTutorial && canSort) BubbleSort(allDistance);
}

// Runs every frame on six elements: it swaps references in place and writes texts only when they
// change, so a steady frame allocates nothing.
void RaceManager::BubbleSort(std::span<engine::Ref<DistanceCounter>> dis) {
  // Update has checked this already, but CarFinished calls in directly.
  if (isTutorial) return;
  if (!SixCounters(dis)) return;
  const int n = static_cast<int>(dis.size());
  // Each pass moves the car furthest behind to index i + 1, so the next pass can stop one earlier.
  // Six cars take 5 + 4 + 3 + 2 + 1 = 15 comparisons.
  for (int i = n - 2; i >= 0; --i) {
    for (int j = 0; j <= i; ++j) {
      if (dis[j + 1]->IsAheadOf(*dis[j])) std::swap(dis[j], dis[j + 1]);
    }
  }
  for (int k = 0; k < kCars; ++k) {
    DistanceCounter& counter = *dis[k];
    if (engine::WorldText* label = counter.text.get()) {
      if (label->text != kRankTexts[k]) label->text = kRankTexts[k];
    }
    counter.rank = k + 1;
  }
}

void RaceManager::CarFinished(DistanceCounter& counter, int place) {
  counter.finishPlace = place;
  // A start at 12 and a finish at 75 give 63; with no start recorded, the negative marker counts
  // as 0 and the result is 75.
  counter.finishTime = static_cast<float>(time().time() - std::max(startTime, 0.0));
  BubbleSort(allDistance);
}

bool RaceManager::SixCounters(std::span<const engine::Ref<DistanceCounter>> dis) {
  // The sort dereferences every slot and the ranking loop indexes up to kCars, so both the size
  // and each reference must hold. The error is logged once because this can run every frame.
  bool complete = dis.size() == static_cast<std::size_t>(kCars);
  for (const engine::Ref<DistanceCounter>& counter : dis)
    complete = complete && counter;
  if (!complete && !configurationReported_) {
    configurationReported_ = true;
    engine::Log::Error(
        "RaceManager: allDistance must hold six distance counters; the standings "
        "are not ranked");
  }
  return complete;
}

void RaceManager::SkipLevel() {
  Ads::Get("the skip-level rewarded video").ShowRewardedVideoAd(RewardKind::SkipLevel);
}

void RaceManager::SkipLevelOnVideoReward() {
  time().SetTimeScale(1.0f);
  if (GameCanvasControl* canvas = GameCanvasControl::Instance.get()) {
    canvas->gameState = GameState::LevelCompleted;
  } else {
    // Without a canvas the level is still completed and loaded.
    engine::Log::Error("RaceManager: GameCanvasControl.Instance is missing; the game state stays");
  }
  LevelLoader& loader = LevelLoader::Instance(world());
  loader.LevelCompleted();
  loader.LoadLevel();
}

void RaceManager::Reflect(engine::FieldVisitor& v) {
  v.Field("allDistance", allDistance);
  v.Field("canSort", canSort);
  v.Field("isTutorial", isTutorial);
  v.Field("startTime", startTime);
}

const engine::MethodTable* RaceManager::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("SkipLevel", &RaceManager::SkipLevel)
          .Add("SkipLevelOnVideoReward", &RaceManager::SkipLevelOnVideoReward);
  return &table;
}

}  // namespace game
