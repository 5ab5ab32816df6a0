/*
 * Runs a repeating calendar of rewards from two stored values, the current day and the time of the
 * last claim. Start loads them and paints each day as claimed, claimable or locked. A claim
 * reports its reward, moves the day on, stores both values and repaints. Readiness is worked out
 * from the stored text and not from the loaded member, so a claim has to be stored before the
 * looks are refreshed.
 */
#include "game/meta/DailyRewardSystem.h"

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "game/flow/SavedState.h"

namespace game {

namespace {

void ShowIf(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// The stored time of the last claim; nothing when none is stored or the text does not read as
// a time (a sound reading of a damaged value: the next day is then ready at once).
std::optional<engine::LocalTime> StoredClaimTime(engine::World& world) {
  // A missing entry is the normal state before the first claim, so it returns without the warning
  // that unreadable text gets.
  if (!SavedState::Has(world, SavedState::kLastClaimTime.name)) return std::nullopt;
  const std::string text = SavedState::Read(world, SavedState::kLastClaimTime);
  std::optional<engine::LocalTime> time = engine::ParseLocalTime(text);
  if (!time) engine::Log::Warning("DailyRewardSystem: LastClaimTime \"{}\" is not a time", text);
  return time;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// One day

void DailyRewardSystem::DailyRewardButton::SetState(RewardState state) {
  // Each look is compared with the same state, so at most one is active, and switching one on
  // switches the others off.
  ShowIf(claimObj, state == RewardState::Claim);
  ShowIf(lockObj, state == RewardState::Lock);
  ShowIf(claimedObj, state == RewardState::Claimed);
}

void DailyRewardSystem::DailyRewardButton::GiveReward() {
  // The combined reward runs both single paths, coins first. A value outside the enum matches no
  // case and gives nothing.
  switch (rewardType) {
    case RewardType::Coins:
      GiveCoins();
      break;
    case RewardType::Animal:
      UnlockAnimal();
      break;
    case RewardType::CoinsAndAnimal:
      GiveCoins();
      UnlockAnimal();
      break;
  }
}

void DailyRewardSystem::DailyRewardButton::GiveCoins() {
  engine::Log::Info("Reward claimed: " + std::to_string(rewardAmount) + " Coins");
}

void DailyRewardSystem::DailyRewardButton::UnlockAnimal() {
  if (engine::GameObject* animal = animalTemplate.get()) {
    engine::Log::Info("Animal unlocked: " + animal->name());
  } else {
    engine::Log::Warning("⚠ Animal reward is not assigned for this day");
  }
}

void DailyRewardSystem::DailyRewardButton::Reflect(engine::FieldVisitor& v) {
  v.Field("rewardType", rewardType);
  v.Field("rewardAmount", rewardAmount);
  v.Field("animalTemplate", animalTemplate);
  v.Field("claimObj", claimObj);
  v.Field("lockObj", lockObj);
  v.Field("claimedObj", claimedObj);
}

// ---------------------------------------------------------------------------------------------
// The calendar

void DailyRewardSystem::Start() {
  LoadData();
  UpdateUI();
}

void DailyRewardSystem::LoadData() {
  engine::World& w = world();
  currentDay = SavedState::Read(w, SavedState::kCurrentDay);
  // Valid days run from 0 to size - 1: with 7 days, a stored 6 is kept and a stored 7 becomes 0.
  // An empty calendar rejects even day 0, so it logs the warning too.
  if (currentDay < 0 || static_cast<std::size_t>(currentDay) >= rewardButtons.size()) {
    // A stored day beyond this calendar (a shorter calendar, a damaged value) starts it over.
    engine::Log::Warning("DailyRewardSystem: stored day {} is not a day of the calendar of {}",
                         currentDay, rewardButtons.size());
    currentDay = 0;
  }
  lastClaimTime = StoredClaimTime(w).value_or(engine::LocalTime::min());
}

// Locks everything first, then overrides the days before the current one and the current day
// itself. With 7 days and currentDay 2, days 0 and 1 are claimed, day 2 is claimable or locked,
// and 3 to 6 stay locked.
void DailyRewardSystem::UpdateUI() {
  for (DailyRewardButton& day : rewardButtons)
    day.SetState(RewardState::Lock);
  // The size is checked again because currentDay is a public, reflected field that can change
  // without passing through LoadData.
  for (int i = 0; i < currentDay && static_cast<std::size_t>(i) < rewardButtons.size(); ++i)
    rewardButtons[static_cast<std::size_t>(i)].SetState(RewardState::Claimed);
  if (currentDay >= 0 && static_cast<std::size_t>(currentDay) < rewardButtons.size()) {
    rewardButtons[static_cast<std::size_t>(currentDay)].SetState(
        IsRewardReady() ? RewardState::Claim : RewardState::Lock);
  }
}

// OneDay leaves the switch for the shared return, so a value outside the enum also waits a full
// day.
double DailyRewardSystem::IntervalSeconds(RewardInterval interval) {
  switch (interval) {
    case RewardInterval::Instant:
      return 0.0;
    case RewardInterval::OneMinute:
      return 60.0;
    case RewardInterval::OneDay:
      break;
  }
  return 86400.0;
}

bool DailyRewardSystem::IntervalPassed(RewardInterval interval, engine::LocalTime last,
                                       engine::LocalTime now) {
  // Answering before the subtraction keeps Instant ready even when the clock was set back, where a
  // negative elapsed time would fail the comparison with 0.
  if (interval == RewardInterval::Instant) return true;
  const double elapsed = std::chrono::duration<double>(now - last).count();
  // For OneMinute, 59.5 seconds after the claim is too early and exactly 60 is enough.
  return elapsed >= IntervalSeconds(interval);
}

bool DailyRewardSystem::IsRewardReady() const {
  if (interval == RewardInterval::Instant) return true;
  // The stored text, read afresh: it is what a claim wrote, whatever this screen loaded.
  const std::optional<engine::LocalTime> last = StoredClaimTime(world());
  // With no readable claim the day is ready at once, so the earliest-time placeholder in
  // lastClaimTime never enters the subtraction.
  if (!last) return true;
  return IntervalPassed(interval, *last, Now());
}

void DailyRewardSystem::ClaimReward(int dayIndex) {
  // The empty check matters because index 0 equals currentDay 0 even when there is no day to
  // index.
  if (dayIndex != currentDay || rewardButtons.empty()) return;
  rewardButtons[static_cast<std::size_t>(currentDay)].GiveReward();
  lastClaimTime = Now();
  currentDay += 1;
  // Wrapping happens before the write, so the stored day is a valid index: claiming day 6 of 7
  // gives 7, which is stored as 0.
  if (static_cast<std::size_t>(currentDay) >= rewardButtons.size()) {
    currentDay = 0;
    ResetAllRewards();
  }
  // Must come before UpdateUI, which reads this time back to decide whether the new current day is
  // claimable or has to wait.
  SavedState::WriteTogether(world(), SavedState::kCurrentDay, currentDay,
                            SavedState::kLastClaimTime, engine::FormatLocalTime(lastClaimTime));
  UpdateUI();
}

// Changes only the looks; currentDay and the stored values stay as they are, and a later UpdateUI
// paints over the result.
void DailyRewardSystem::ResetAllRewards() {
  for (DailyRewardButton& day : rewardButtons)
    day.SetState(RewardState::Lock);
  engine::Log::Info("✅ Daily Reward Cycle Reset — Starting again from Day 1");
}

engine::LocalTime DailyRewardSystem::Now() const {
  // A clock registered as a world service takes precedence, so claim times and readiness checks
  // both follow it; the host clock is the fallback.
  if (const engine::WallClock* clock = world().Service<engine::WallClock>()) return clock->Now();
  static const engine::HostClock host;
  return host.Now();
}

void DailyRewardSystem::Reflect(engine::FieldVisitor& v) {
  v.Field("interval", interval);
  v.Field("rewardButtons", rewardButtons);
  v.Field("currentDay", currentDay);
}

const engine::MethodTable* DailyRewardSystem::Methods() const {
  // Built on the first call and shared by all instances, so the returned pointer stays valid after
  // the call.
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("LoadData", &DailyRewardSystem::LoadData)
          .Add("UpdateUI", &DailyRewardSystem::UpdateUI)
          .Add("IsRewardReady", &DailyRewardSystem::IsRewardReady)
          .Add("ClaimReward", &DailyRewardSystem::ClaimReward)
          .Add("ResetAllRewards", &DailyRewardSystem::ResetAllRewards);
  return &table;
}

}  // namespace game
