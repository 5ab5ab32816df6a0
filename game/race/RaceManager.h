#pragma once

#include <span>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "game/race/DistanceCounter.h"

namespace game {

// The live standings of a race: every frame it orders the six cars' distance counters by how far
// along the track each car is, leader first, and writes each car's rank and label. The player's
// crossing of the finish line stops it for good, so the standings at that moment are final
// (apart from each later car over the line taking the place it crossed in). It
// also offers the skip-level action that a rewarded video pays for.
class RaceManager final : public engine::Component {
  TOBOGGAN_COMPONENT(RaceManager)

 public:
  static constexpr int kCars = 6;
  static constexpr const char* kRankTexts[kCars] = {"1st", "2nd", "3rd", "4th", "5th", "6th"};

  // Set at creation; the rewarded-video dispatch reaches the skip-level reward through it.
  static inline engine::Ref<RaceManager> instance;

  // The player's and the five AI cars' counters, in the scene's starting order. Every sort
  // re-orders them in place, so element 0 is the leader and ties keep the last frame's order.
  std::vector<engine::Ref<DistanceCounter>> allDistance;
  bool canSort = false;
  bool isTutorial = false;
  // Game time of the race's start tap, finish times count from it; negative before the tap.
  double startTime = -1.0;

  void Awake() override;
  void Start() override;
  void Update() override;

  // A descending bubble sort by distance (only strictly smaller distances move back), then the
  // rank texts "1st".."6th" and ranks 1..6 in the new order. Finished cars come first, in their
  // order over the line.
  void BubbleSort(std::span<engine::Ref<DistanceCounter>> dis);
  // A car crossed the line in `place`: it ranks by that place from now on, and the standings are
  // ranked once more at once, frozen or not, so its label shows the place it crossed in. The
  // car's finish time is taken now.
  void CarFinished(DistanceCounter& counter, int place);
  // Bound to the HUD's skip-level button: asks the ad controller for the rewarded video.
  void SkipLevel();
  // The skip-level reward: straight on to the next level, without the finish sequence.
  void SkipLevelOnVideoReward();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  // False, logging the problem once per race, unless `dis` holds six live counters.
  bool SixCounters(std::span<const engine::Ref<DistanceCounter>> dis);

  bool configurationReported_ = false;
};

}  // namespace game
