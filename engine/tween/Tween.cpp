/*
 * Implements the handles through which callers configure and control tweens whose state is kept in
 * slots of a TweenService. Each call looks its slot up again with SlotOf; when that gives null,
 * setters and controls do nothing and queries return false or 0. Setters return the handle itself,
 * so calls can be chained even after the tween is gone. Sequence methods work out a start time
 * where one is needed and leave the change to the service.
 */
#include "engine/tween/Tween.h"

#include <limits>
#include <utility>

#include "engine/tween/TweenService.h"

namespace engine {

namespace {

constexpr EnumEntry kLoopTypeEntries[] = {
    {"Restart", static_cast<int>(LoopType::Restart)},
    {"Yoyo", static_cast<int>(LoopType::Yoyo)},
};

}  // namespace

// Overload chosen by the enum's type; the argument's value is not used.
std::span<const EnumEntry> EnumEntries(LoopType) { return kLoopTypeEntries; }

Tween::Tween(TweenService& service, std::uint32_t index, std::uint32_t generation)
    : service_(service), index_(index), generation_(generation) {}

Tween& Tween::SetEase(Ease ease) {
  if (auto* slot = TweenService::SlotOf(*this)) slot->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Negative and NaN delays become 0.
  if (auto* slot = TweenService::SlotOf(*this)) slot->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

// Duration relies on this normalization: any stored negative count means endless, and 0 is never
// stored.
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto* slot = TweenService::SlotOf(*this)) {
    // Zero or other negative counts make no sense as a loop count: treat them as one play and
    // as forever respectively.
    slot->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    slot->loopType = type;
  }
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  // A slot holds one callback, so a second call replaces the first.
  if (auto* slot = TweenService::SlotOf(*this)) slot->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetId(int id) {
  if (auto* slot = TweenService::SlotOf(*this)) slot->id = id;
  return *this;
}

Tween& Tween::SetTag(std::string tag) {
  if (auto* slot = TweenService::SlotOf(*this)) slot->tag = std::move(tag);
  return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
  if (auto* slot = TweenService::SlotOf(*this)) slot->realTime = realTime;
  return *this;
}

Tween& Tween::SetLink(const Object& owner) {
  if (auto* slot = TweenService::SlotOf(*this))
    slot->link = Ref<Object>(const_cast<Object&>(owner));
  return *this;
}

// The slot check comes first because service_ is dereferenced right after it. Both service calls
// go through a local reference, so this handle's members are not read again once KillSlot has run.
void Tween::Kill(bool complete) {
  if (!TweenService::SlotOf(*this)) return;
  TweenService& service = *service_.get();
  service.KillSlot(index_, complete);
  service.Settle();
}

void Tween::Pause() {
  if (auto* slot = TweenService::SlotOf(*this)) slot->paused = true;
}

void Tween::Play() {
  if (auto* slot = TweenService::SlotOf(*this)) slot->paused = false;
}

bool Tween::IsActive() const { return TweenService::SlotOf(*this) != nullptr; }

// Looks only at the pause flag, so an active tween with a delay set counts as playing too.
bool Tween::IsPlaying() const {
  const auto* slot = TweenService::SlotOf(*this);
  return slot && !slot->paused;
}

// The delay is not included. A 0.5 s tween with 3 loops gives 1.5, or 0.5 without loops; an
// endless one gives infinity.
float Tween::Duration(bool includeLoops) const {
  const auto* slot = TweenService::SlotOf(*this);
  if (!slot) return 0.0f;
  // A sequence's time is in `length`; other kinds use `duration`.
  const double one = slot->kind == TweenService::Kind::Sequence ? slot->length : slot->duration;
  if (!includeLoops) return static_cast<float>(one);
  if (slot->loops < 0) return std::numeric_limits<float>::infinity();
  return static_cast<float>(one * slot->loops);
}

// Starts the tween at the sequence's present end: with a length of 2 s, it is added at 2.
Sequence& Sequence::Append(Tween tween) {
  if (auto* slot = TweenService::SlotOf(*this))
    service_.get()->AddToSequence(index_, generation_, slot->length, tween);
  return *this;
}

// Uses the slot's lastStart instead of its end, so the tween runs alongside an earlier one rather
// than after it.
Sequence& Sequence::Join(Tween tween) {
  if (auto* slot = TweenService::SlotOf(*this))
    service_.get()->AddToSequence(index_, generation_, slot->lastStart, tween);
  return *this;
}

// The time counts from the start of the sequence, not from its end; negative and NaN times become
// 0.
Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  if (TweenService::SlotOf(*this))
    service_.get()->AddToSequence(index_, generation_, atSeconds > 0.0f ? atSeconds : 0.0f, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenService::SlotOf(*this)) service_.get()->AddInterval(index_, generation_, seconds);
  return *this;
}

// Placed at the sequence's end as it stands at this call, so the order of the chained calls
// matters.
Sequence& Sequence::AppendCallback(TweenCallback callback) {
  if (auto* slot = TweenService::SlotOf(*this))
    service_.get()->AddCallback(index_, generation_, slot->length, std::move(callback));
  return *this;
}

// Takes a time from the sequence's start, with negative and NaN values treated as 0, as in Insert.
Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback callback) {
  if (TweenService::SlotOf(*this))
    service_.get()->AddCallback(index_, generation_, atSeconds > 0.0f ? atSeconds : 0.0,
                                std::move(callback));
  return *this;
}

}  // namespace engine
