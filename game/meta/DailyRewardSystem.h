#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/services/WallClock.h"

namespace engine {
class GameObject;
}

namespace game {

// The main menu's calendar of reward days: the days are claimed strictly in order, one claim per
// interval, and after the last day the calendar starts again from the first. The position and
// the time of the last claim are stored together, so a claim survives the game being killed
// right after it. The game keeps no coin balance or collection, so a reward is reported in the
// log only.
//
// The looks are worked out when the screen starts and after each claim: a day whose waiting time
// ends while the menu is open becomes claimable the next time the menu opens.
class DailyRewardSystem final : public engine::Component {
  TOBOGGAN_COMPONENT(DailyRewardSystem)

 public:
  // How long the next day waits after a claim: none, a minute, a day.
  enum class RewardInterval : std::int32_t { Instant = 0, OneMinute = 1, OneDay = 2 };

  // One day of the calendar: its reward and its three looks (any may be absent). The claim look
  // carries the control that claims the day.
  struct DailyRewardButton {
    enum class RewardType : std::int32_t { Coins = 0, Animal = 1, CoinsAndAnimal = 2 };
    enum class RewardState : std::int32_t { Lock = 0, Claim = 1, Claimed = 2 };

    RewardType rewardType = RewardType::Coins;
    int rewardAmount = 0;
    engine::Ref<engine::GameObject> animalTemplate;
    engine::Ref<engine::GameObject> claimObj;
    engine::Ref<engine::GameObject> lockObj;
    engine::Ref<engine::GameObject> claimedObj;

    void SetState(RewardState state);
    void GiveReward();
    void GiveCoins();
    void UnlockAnimal();
    void Reflect(engine::FieldVisitor& v);
  };
  using RewardType = DailyRewardButton::RewardType;
  using RewardState = DailyRewardButton::RewardState;

  RewardInterval interval = RewardInterval::OneDay;
  std::vector<DailyRewardButton> rewardButtons;
  // The next day to claim.
  int currentDay = 0;
  // The last claim, or the earliest time there is when none is stored (or it does not read).
  engine::LocalTime lastClaimTime = engine::LocalTime::min();

  void Start() override;

  void LoadData();
  void UpdateUI();
  // Whether the next day may be claimed now.
  bool IsRewardReady() const;
  // A day's claim control; only the next day's claim counts.
  void ClaimReward(int dayIndex);
  void ResetAllRewards();

  // The waiting time of an interval, in seconds.
  static double IntervalSeconds(RewardInterval interval);
  // Whether a claim at `last` lets the next day be claimed at `now`: the full interval has
  // passed. A clock set back before the last claim is not ready.
  static bool IntervalPassed(RewardInterval interval, engine::LocalTime last,
                             engine::LocalTime now);

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  engine::LocalTime Now() const;
};

inline constexpr engine::EnumEntry kRewardIntervals[] = {
    {"Instant", 0}, {"OneMinute", 1}, {"OneDay", 2}};
inline std::span<const engine::EnumEntry> EnumEntries(DailyRewardSystem::RewardInterval) {
  return kRewardIntervals;
}
inline constexpr engine::EnumEntry kRewardTypes[] = {
    {"Coins", 0}, {"Animal", 1}, {"CoinsAndAnimal", 2}};
inline std::span<const engine::EnumEntry> EnumEntries(DailyRewardSystem::RewardType) {
  return kRewardTypes;
}
inline constexpr engine::EnumEntry kRewardStates[] = {{"Lock", 0}, {"Claim", 1}, {"Claimed", 2}};
inline std::span<const engine::EnumEntry> EnumEntries(DailyRewardSystem::RewardState) {
  return kRewardStates;
}

}  // namespace game
