#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

// Runs every tween, sequence and delayed call of a world, in the tween phase of the frame (after
// Update, before the routines). A tween created during a frame's updates starts advancing in the
// next frame; one created between frames advances in the next one.
//
// Tweens hold their targets as safe references: a tween whose target object is destroyed ends
// quietly at its next update, without its completion callback. Start values are taken when a
// tween starts (after its delay, or when its sequence reaches it), so a tween always starts from
// where its target stands then.
//
// Ownership: the service registers itself with the world on construction and leaves it on
// destruction, so whoever owns it must keep the world alive longer. Tweens(world) gives the
// world's service, making one on first use that the world itself owns (it lives on a hidden
// "[Tweens]" object kept across scene loads and goes with the world).
//
// Updating allocates nothing: tweens live in reused slots. Creating a tween may allocate (its
// callbacks, tag and custom accessors).
class TweenService final : public FrameSystem, public Object {
 public:
  static constexpr Ease kDefaultEase = Ease::OutQuad;

  explicit TweenService(World& world);
  ~TweenService() override;
  TweenService(const TweenService&) = delete;
  TweenService& operator=(const TweenService&) = delete;

  // Transform tweens. Rotations take Euler angles (or a rotation) as their target and turn the
  // shortest way there.
  Tween Move(Transform& target, Vector3 position, float duration);
  Tween LocalMove(Transform& target, Vector3 localPosition, float duration);
  Tween Rotate(Transform& target, Vector3 eulerAngles, float duration);
  Tween Rotate(Transform& target, Quaternion rotation, float duration);
  Tween LocalRotate(Transform& target, Vector3 localEulerAngles, float duration);
  Tween LocalRotate(Transform& target, Quaternion localRotation, float duration);
  // Local scale.
  Tween Scale(Transform& target, Vector3 scale, float duration);
  Tween Scale(Transform& target, float scale, float duration);
  // Swings the local scale towards start + punch and back, `vibrato` swings in all, each smaller
  // than the last; elasticity (0..1) is how far the swings back go past the start. Ends exactly
  // at the start scale.
  Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);

  // Any value reached through a getter and a setter. `owner` is the object the value belongs to:
  // once it is destroyed the tween ends without calling the accessors again. Colour, opacity and
  // anchored-position tweens of the UI are made with these.
  Tween To(const Object& owner, std::function<float()> getter, std::function<void(float)> setter,
           float end, float duration);
  Tween To(const Object& owner, std::function<Vector2()> getter,
           std::function<void(Vector2)> setter, Vector2 end, float duration);
  Tween To(const Object& owner, std::function<Vector3()> getter,
           std::function<void(Vector3)> setter, Vector3 end, float duration);
  Tween To(const Object& owner, std::function<Color()> getter, std::function<void(Color)> setter,
           Color end, float duration);

  // Calls `callback` after `seconds` of game time, or of real time when realTime is set.
  Tween DelayedCall(float seconds, TweenCallback callback, bool realTime = false);

  Sequence CreateSequence();

  // Kill every tween with this id or tag, or targeting (or linked to) this object; see
  // Tween::Kill. Tweens inside sequences can be killed this way too; the sequence goes on without
  // them. Each returns how many were killed.
  int KillById(int id, bool complete = false);
  int KillByTag(std::string_view tag, bool complete = false);
  int KillTweensOf(const Object& target, bool complete = false);
  int KillAll(bool complete = false);

  // Running tweens, delayed calls and sequences (tweens inside sequences are not counted).
  int ActiveCount() const;

  void UpdateTweens(World& world) override;

 private:
  friend class Tween;
  friend class Sequence;

  static constexpr std::uint32_t kNone = 0xffffffffu;

  enum class Kind : std::uint8_t { Value, Call, Sequence };
  // What a value tween drives. Quaternions, colours and the smaller vectors travel in a Vector4.
  enum class Property : std::uint8_t {
    Position,
    LocalPosition,
    Rotation,
    LocalRotation,
    Scale,
    Punch,
    Custom,
  };

  // An entry of a sequence's timeline: a tween (slot) or a callback.
  struct Child {
    double at = 0.0;
    double span = 0.0;
    std::uint32_t slot = kNone;
    std::uint32_t generation = 0;
    TweenCallback callback;
  };

  struct Slot {
    // Bumped whenever the slot ends, so handles to the old tween stop matching.
    std::uint32_t generation = 1;
    bool live = false;
    Kind kind = Kind::Value;
    Property property = Property::Custom;
    Ref<Object> target;
    Ref<Object> link;
    InplaceFunction<Vector4()> getter;
    InplaceFunction<void(Vector4)> setter;
    Vector4 from;
    Vector4 to;
    Vector3 punch;
    int vibrato = 10;
    float elasticity = 1.0f;

    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool realTime = false;
    bool paused = false;
    std::optional<int> id;
    std::string tag;
    TweenCallback onComplete;

    // Clock: time since creation (delay included) and the play time of the last update, which
    // is negative infinity until the tween has started.
    double elapsed = 0.0;
    double played = 0.0;
    bool captured = false;
    std::int64_t createdFrame = 0;
    // The sequence this tween belongs to, or kNone.
    std::uint32_t parent = kNone;

    // Sequences: the timeline, ordered by start time.
    std::vector<Child> children;
    double length = 0.0;
    double lastStart = 0.0;
    bool locked = false;
  };

  Tween Make(Kind kind, Property property, const Object* target, float duration);
  Tween MakeValue(Property property, Transform& target, Vector4 to, float duration);
  Tween MakeCustom(const Object& owner, InplaceFunction<Vector4()> getter,
                   InplaceFunction<void(Vector4)> setter, Vector4 to, float duration);
  Slot* Find(std::uint32_t index, std::uint32_t generation);
  // The live slot a handle refers to, or null.
  static Slot* SlotOf(const Tween& handle);
  const Slot* Find(std::uint32_t index, std::uint32_t generation) const;
  bool Alive(std::uint32_t index, std::uint32_t generation) const {
    return Find(index, generation) != nullptr;
  }

  // Playing.
  void Advance(std::uint32_t index, float dt);
  bool PlaySequence(std::uint32_t index, double from, double to);
  bool Sweep(std::uint32_t index, std::uint32_t generation, double from, double to);
  void Capture(Slot& slot);
  void Render(Slot& slot, double playTime);
  Vector4 Read(const Slot& slot) const;
  void Write(Slot& slot, Vector4 value);
  // True for a sequence whose tweens have all lost their targets.
  bool TargetsGone(const Slot& sequence) const;

  // Ending.
  void Complete(std::uint32_t index);
  void KillSlot(std::uint32_t index, bool complete);
  template <class Match>
  int KillMatching(Match match, bool complete);
  void Retire(std::uint32_t index);
  void Settle();

  // Building sequences.
  void AddToSequence(std::uint32_t sequence, std::uint32_t generation, double at,
                     const Tween& tween);
  void AddCallback(std::uint32_t sequence, std::uint32_t generation, double at,
                   TweenCallback callback);
  void AddInterval(std::uint32_t sequence, std::uint32_t generation, double seconds);
  // False, with an error logged, once the sequence has started.
  bool Editable(const Slot& sequence) const;
  void InsertChild(Slot& sequence, Child child);

  World* world_;
  // A deque keeps every slot where it is while callbacks create more.
  std::deque<Slot> slots_;
  std::vector<std::uint32_t> free_;
  // Ended slots are recycled only once no callback is running, so nothing a callback or a
  // sweep still reads is cleared under it.
  std::vector<std::uint32_t> retired_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> matches_;
  int busy_ = 0;
};

// The world's tween service, created (owned by the world) on first use.
TweenService& Tweens(World& world);

}  // namespace engine
