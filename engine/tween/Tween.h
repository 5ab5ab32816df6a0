#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/InplaceFunction.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenService;

// What a tween calls when it completes; small callables are kept without allocating.
using TweenCallback = InplaceFunction<void()>;

// What a looping tween does at the end of each loop: jump back to its start, or play backwards.
enum class LoopType { Restart, Yoyo };

std::span<const EnumEntry> EnumEntries(LoopType);

// A handle to a tween, delayed call or sequence of the tween service, with the settings of a
// tween as chainable calls:
//   Tweens(world).LocalRotate(body, {0, 0, 0}, 0.75f).SetEase(Ease::Linear).OnComplete(fn);
// Settings are meant to be made when the tween is created, before its first update. A handle
// stays safe to use after its tween has ended (and after the service is gone): it then refers to
// nothing, its settings do nothing and IsActive() is false, even once the service has reused the
// tween's storage for another tween.
class Tween {
 public:
  Tween() = default;

  // The easing curve (OutQuad unless set; punches default to Linear).
  Tween& SetEase(Ease ease);
  // Waits this long before the first loop starts. The start value is taken when the wait ends.
  Tween& SetDelay(float seconds);
  // Plays `loops` times (-1: forever). Infinite loops never complete on their own.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Called once when the tween completes (not when it is killed without completing, nor when
  // its target is destroyed).
  Tween& OnComplete(TweenCallback callback);
  Tween& SetId(int id);
  Tween& SetTag(std::string tag);
  // true: runs on real (unscaled) time and keeps going while the game stands still.
  // false (the default): runs on game time and stalls at time scale 0.
  Tween& SetUpdate(bool realTime);
  // Ties the tween to an object: once that object is destroyed the tween ends quietly, without
  // its completion callback. Delayed calls into a component should be linked to it.
  Tween& SetLink(const Object& owner);

  // Stops the tween. With complete, it first jumps to its end (the end of the current loop when
  // it loops forever) and runs its completion callback.
  void Kill(bool complete = false);
  void Pause();
  void Play();

  // True until the tween completes, is killed or loses its target.
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  // The length of one loop, or of all loops, without the delay; infinity for endless loops and
  // 0 for a handle that refers to nothing.
  float Duration(bool includeLoops = true) const;

 protected:
  friend class TweenService;
  Tween(TweenService& service, std::uint32_t index, std::uint32_t generation);

  Ref<TweenService> service_;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// A timeline of tweens, intervals and callbacks played as one tween. A tween placed in a
// sequence is driven by the sequence's clock: its own delay shifts it along the timeline and its
// update setting is ignored. The timeline itself runs linearly; ease the tweens inside it.
// Sequences are built right after creation and cannot change once they have started playing.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // Places the tween at the current end of the timeline.
  Sequence& Append(Tween tween);
  // Places the tween at the start of the item added last (tween, interval or callback).
  Sequence& Join(Tween tween);
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& InsertCallback(float atSeconds, TweenCallback callback);

  // The settings of Tween, returning the sequence so that building can go on.
  Sequence& SetEase(Ease) = delete;
  Sequence& SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
  }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
    Tween::SetLoops(loops, type);
    return *this;
  }
  Sequence& OnComplete(TweenCallback callback) {
    Tween::OnComplete(std::move(callback));
    return *this;
  }
  Sequence& SetId(int id) {
    Tween::SetId(id);
    return *this;
  }
  Sequence& SetTag(std::string tag) {
    Tween::SetTag(std::move(tag));
    return *this;
  }
  Sequence& SetUpdate(bool realTime) {
    Tween::SetUpdate(realTime);
    return *this;
  }
  Sequence& SetLink(const Object& owner) {
    Tween::SetLink(owner);
    return *this;
  }

 private:
  friend class TweenService;
  using Tween::Tween;
};

}  // namespace engine
