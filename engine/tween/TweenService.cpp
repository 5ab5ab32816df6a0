#include "engine/tween/TweenService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

constexpr double kBeforeStart = -std::numeric_limits<double>::infinity();
constexpr double kAfterEnd = std::numeric_limits<double>::infinity();
// A frame long enough to cross more loops than this (a huge real-time step over a very short
// sequence) skips the loops in between instead of replaying each of them.
constexpr int kMaxLoopsPerUpdate = 64;

Vector4 FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
Vector3 ToVector3(Vector4 v) { return {v.x, v.y, v.z}; }
Vector4 FromQuaternion(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion ToQuaternion(Vector4 v) { return {v.x, v.y, v.z, v.w}; }

// True for a reference that was set and whose object has since been destroyed.
bool Destroyed(const Ref<Object>& ref) { return ref.anchorOrNull() && !ref.get(); }

struct LoopPosition {
  int loop = 0;
  double local = 0.0;
};

// Where a play time falls: loop k covers (k * length, (k + 1) * length], loop 0 includes 0, so
// the very end of a loop still shows that loop's end value. Rounding of summed frame steps is
// forgiven as for every other deadline.
LoopPosition Locate(double time, double length, int loops) {
  const int last = loops < 0 ? std::numeric_limits<int>::max() : loops - 1;
  if (length <= 0.0) return {loops < 0 ? 0 : last, 0.0};
  const double k = std::ceil((time - Time::kDeadlineSlack) / length) - 1.0;
  const int loop = static_cast<int>(std::clamp(k, 0.0, static_cast<double>(last)));
  return {loop, std::clamp(time - loop * length, 0.0, length)};
}

double OneLoop(double length, int loops) { return loops < 0 ? kAfterEnd : length * loops; }

// The offset of a punch at progress p, in units of the punch: `vibrato` half-swings, the first
// towards the punch, shrinking linearly to nothing at the end. Swings back past the start are
// scaled by elasticity.
float PunchShape(float p, int vibrato, float elasticity) {
  if (p <= 0.0f || p >= 1.0f) return 0.0f;
  const float swing = std::sin(Mathf::PI * static_cast<float>(vibrato) * p);
  return (1.0f - p) * (swing < 0.0f ? swing * elasticity : swing);
}

// Owns a world's tween service for Tweens(world). The service unregisters itself when the host
// is freed, which happens after every OnDestroy of the world has run, so OnDestroy code can still
// reach the service.
class TweenServiceHost final : public Component {
  TOBOGGAN_COMPONENT(TweenServiceHost)

 public:
  TweenServiceHost() = default;
  // A copy of the host object carries no service.
  TweenServiceHost(const TweenServiceHost& other) : Component(other) {}

  std::unique_ptr<TweenService> service;
};

}  // namespace

TweenService::TweenService(World& world) : world_(&world) {
  // Slots for the tweens a race keeps alive at once, made up front so that a new tween in the
  // middle of a race allocates nothing; the first free slot handed out is slot 0.
  constexpr std::uint32_t kReadySlots = 128;
  slots_.resize(kReadySlots);
  free_.reserve(kReadySlots * 2);
  matches_.reserve(kReadySlots);
  retired_.reserve(kReadySlots * 2);
  for (std::uint32_t index = kReadySlots; index-- > 0;)
    free_.push_back(index);
  world.AddSystem(*this);
}

TweenService::~TweenService() { world_->RemoveSystem(*this); }

TweenService& Tweens(World& world) {
  if (TweenService* service = world.GetSystem<TweenService>()) return *service;
  GameObject& holder = world.CreateObject("[Tweens]");
  world.DontDestroyOnLoad(holder);
  auto& host = holder.AddComponent<TweenServiceHost>();
  host.service = std::make_unique<TweenService>(world);
  return *host.service;
}

// ---- Creating ---------------------------------------------------------------------------------

Tween TweenService::Make(Kind kind, Property property, const Object* target, float duration) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  InvariantHolds(!slot.live, "a free tween slot is still in use");
  slot.live = true;
  slot.kind = kind;
  slot.property = property;
  if (target) slot.target = Ref<Object>(const_cast<Object&>(*target));
  slot.duration = duration > 0.0f ? duration : 0.0f;
  slot.ease = property == Property::Punch ? Ease::Linear : kDefaultEase;
  slot.played = kBeforeStart;
  slot.createdFrame = world_->time().frameCount();
  return Tween(*this, index, slot.generation);
}

Tween TweenService::MakeValue(Property property, Transform& target, Vector4 to, float duration) {
  Tween tween = Make(Kind::Value, property, &target, duration);
  slots_[tween.index_].to = to;
  return tween;
}

Tween TweenService::MakeCustom(const Object& owner, InplaceFunction<Vector4()> getter,
                               InplaceFunction<void(Vector4)> setter, Vector4 to, float duration) {
  Tween tween = Make(Kind::Value, Property::Custom, &owner, duration);
  Slot& slot = slots_[tween.index_];
  slot.getter = std::move(getter);
  slot.setter = std::move(setter);
  slot.to = to;
  return tween;
}

Tween TweenService::Move(Transform& target, Vector3 position, float duration) {
  return MakeValue(Property::Position, target, FromVector3(position), duration);
}

Tween TweenService::LocalMove(Transform& target, Vector3 localPosition, float duration) {
  return MakeValue(Property::LocalPosition, target, FromVector3(localPosition), duration);
}

Tween TweenService::Rotate(Transform& target, Vector3 eulerAngles, float duration) {
  return Rotate(target, Quaternion::Euler(eulerAngles), duration);
}

Tween TweenService::Rotate(Transform& target, Quaternion rotation, float duration) {
  return MakeValue(Property::Rotation, target, FromQuaternion(rotation.normalized()), duration);
}

Tween TweenService::LocalRotate(Transform& target, Vector3 localEulerAngles, float duration) {
  return LocalRotate(target, Quaternion::Euler(localEulerAngles), duration);
}

Tween TweenService::LocalRotate(Transform& target, Quaternion localRotation, float duration) {
  return MakeValue(Property::LocalRotation, target, FromQuaternion(localRotation.normalized()),
                   duration);
}

Tween TweenService::Scale(Transform& target, Vector3 scale, float duration) {
  return MakeValue(Property::Scale, target, FromVector3(scale), duration);
}

Tween TweenService::Scale(Transform& target, float scale, float duration) {
  return Scale(target, Vector3{scale, scale, scale}, duration);
}

Tween TweenService::PunchScale(Transform& target, Vector3 punch, float duration, int vibrato,
                               float elasticity) {
  Tween tween = Make(Kind::Value, Property::Punch, &target, duration);
  Slot& slot = slots_[tween.index_];
  slot.punch = punch;
  slot.vibrato = std::max(vibrato, 1);
  slot.elasticity = Mathf::Clamp01(elasticity);
  return tween;
}

Tween TweenService::To(const Object& owner, std::function<float()> getter,
                       std::function<void(float)> setter, float end, float duration) {
  return MakeCustom(
      owner,
      [get = std::move(getter)] {
        return Vector4{get(), 0.0f, 0.0f, 0.0f};
      },
      [set = std::move(setter)](Vector4 v) { set(v.x); }, Vector4{end, 0.0f, 0.0f, 0.0f}, duration);
}

Tween TweenService::To(const Object& owner, std::function<Vector2()> getter,
                       std::function<void(Vector2)> setter, Vector2 end, float duration) {
  return MakeCustom(
      owner,
      [get = std::move(getter)] {
        const Vector2 v = get();
        return Vector4{v.x, v.y, 0.0f, 0.0f};
      },
      [set = std::move(setter)](Vector4 v) {
        set(Vector2{v.x, v.y});
      },
      Vector4{end.x, end.y, 0.0f, 0.0f}, duration);
}

Tween TweenService::To(const Object& owner, std::function<Vector3()> getter,
                       std::function<void(Vector3)> setter, Vector3 end, float duration) {
  return MakeCustom(
      owner, [get = std::move(getter)] { return FromVector3(get()); },
      [set = std::move(setter)](Vector4 v) { set(ToVector3(v)); }, FromVector3(end), duration);
}

Tween TweenService::To(const Object& owner, std::function<Color()> getter,
                       std::function<void(Color)> setter, Color end, float duration) {
  return MakeCustom(
      owner,
      [get = std::move(getter)] {
        const Color c = get();
        return Vector4{c.r, c.g, c.b, c.a};
      },
      [set = std::move(setter)](Vector4 v) {
        set(Color{v.x, v.y, v.z, v.w});
      },
      Vector4{end.r, end.g, end.b, end.a}, duration);
}

Tween TweenService::DelayedCall(float seconds, TweenCallback callback, bool realTime) {
  Tween call = Make(Kind::Call, Property::Custom, nullptr, 0.0f);
  Slot& slot = slots_[call.index_];
  slot.delay = seconds > 0.0f ? seconds : 0.0f;
  slot.onComplete = std::move(callback);
  slot.realTime = realTime;
  return call;
}

Sequence TweenService::CreateSequence() {
  Tween sequence = Make(Kind::Sequence, Property::Custom, nullptr, 0.0f);
  slots_[sequence.index_].ease = Ease::Linear;
  return Sequence(*this, sequence.index_, sequence.generation_);
}

// ---- Finding ----------------------------------------------------------------------------------

TweenService::Slot* TweenService::Find(std::uint32_t index, std::uint32_t generation) {
  if (index >= slots_.size()) return nullptr;
  Slot& slot = slots_[index];
  return slot.live && slot.generation == generation ? &slot : nullptr;
}

const TweenService::Slot* TweenService::Find(std::uint32_t index, std::uint32_t generation) const {
  return const_cast<TweenService*>(this)->Find(index, generation);
}

TweenService::Slot* TweenService::SlotOf(const Tween& handle) {
  TweenService* service = handle.service_.get();
  return service ? service->Find(handle.index_, handle.generation_) : nullptr;
}

int TweenService::ActiveCount() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) {
    return slot.live && slot.parent == kNone;
  }));
}

// ---- Playing ----------------------------------------------------------------------------------

void TweenService::UpdateTweens(World& world) {
  const Time& time = world.time();
  const std::int64_t frame = time.frameCount();
  ++busy_;
  // Tweens created by callbacks during this pass are past the end or were created this frame;
  // either way they wait for the next frame.
  for (std::uint32_t i = 0, n = static_cast<std::uint32_t>(slots_.size()); i < n; ++i) {
    const Slot& slot = slots_[i];
    if (!slot.live || slot.parent != kNone || slot.createdFrame == frame) continue;
    Advance(i, slot.realTime ? time.unscaledDeltaTime() : time.deltaTime());
  }
  --busy_;
  Settle();
}

void TweenService::Advance(std::uint32_t index, float dt) {
  Slot& slot = slots_[index];
  if (Destroyed(slot.link) || (slot.kind == Kind::Value && !slot.target) ||
      (slot.kind == Kind::Sequence && TargetsGone(slot))) {
    Retire(index);
    return;
  }
  if (slot.paused) return;
  slot.elapsed += dt;
  if (!Time::Reached(slot.elapsed, slot.delay)) return;

  const double length = slot.kind == Kind::Sequence ? slot.length : slot.duration;
  const double total = OneLoop(length, slot.loops);
  // Within the slack of the end of the delay is the very start.
  double play = slot.elapsed - slot.delay;
  if (play < Time::kDeadlineSlack) play = 0.0;
  const bool finished = Time::Reached(play, total);
  if (finished) play = total;

  // Custom accessors and sequence callbacks are game code: they may kill this very tween.
  const std::uint32_t generation = slot.generation;
  if (slot.kind == Kind::Value) {
    if (!slot.captured) Capture(slot);
    Render(slot, play);
  } else if (slot.kind == Kind::Sequence) {
    PlaySequence(index, slot.played, play);
  }
  if (!Alive(index, generation)) return;
  slot.played = play;
  if (finished) Complete(index);
}

// Plays a sequence's timeline from one play time to a later one, loop by loop. Returns false
// when the sequence ended on the way (a callback killed it).
bool TweenService::PlaySequence(std::uint32_t index, double from, double to) {
  Slot& slot = slots_[index];
  const std::uint32_t generation = slot.generation;
  slot.locked = true;
  const double length = slot.length;
  if (length <= 0.0) {
    // Only callbacks at 0: they run once.
    return from != kBeforeStart || Sweep(index, generation, kBeforeStart, 0.0);
  }
  const bool yoyo = slot.loopType == LoopType::Yoyo;
  const bool restart = !yoyo;
  const LoopPosition end = Locate(to, length, slot.loops);
  int loop = 0;
  double local = 0.0;
  bool entering = true;
  if (from != kBeforeStart) {
    const LoopPosition start = Locate(from, length, slot.loops);
    loop = start.loop;
    local = start.local;
    entering = false;
  }
  if (end.loop - loop > kMaxLoopsPerUpdate) {
    loop = end.loop - 1;
    entering = true;
  }
  for (; loop <= end.loop; ++loop, entering = true) {
    const bool forward = !(yoyo && loop % 2 == 1);
    // A restarted loop first puts every tween back to its start, latest first.
    if (entering && loop > 0 && restart && !Sweep(index, generation, kAfterEnd, 0.0)) return false;
    const double a =
        entering ? (forward ? kBeforeStart : kAfterEnd) : (forward ? local : length - local);
    const double bLocal = loop == end.loop ? end.local : length;
    const double b = forward ? bLocal : length - bLocal;
    if (!Sweep(index, generation, a, b)) return false;
  }
  return true;
}

// Moves a sequence's playhead from position `from` to `to` within one loop, updating each item
// whose span the move touches: in start order going forwards, in reverse going backwards.
// Callbacks (and the completion of tweens inside) run when passed going forwards. As with every
// deadline, a point counts as reached once the playhead is within the slack of it, and a point
// reached in one update is not reached again in the next.
bool TweenService::Sweep(std::uint32_t index, std::uint32_t generation, double from, double to) {
  constexpr double slack = Time::kDeadlineSlack;
  const bool forward = to >= from;
  const double reached = to + slack;
  const double passed = from + slack;
  const std::size_t count = slots_[index].children.size();
  for (std::size_t step = 0; step < count; ++step) {
    const Child& child = slots_[index].children[forward ? step : count - 1 - step];
    const double start = child.at;
    const double end = child.at + child.span;
    const bool touched =
        forward ? (start <= reached && end > passed) : (start < from && end >= to - slack);
    if (!touched) continue;

    if (child.slot == kNone) {
      if (forward && child.callback) {
        ++busy_;
        child.callback();
        --busy_;
        if (!Alive(index, generation)) return false;
      }
      continue;
    }

    Slot* tween = Find(child.slot, child.generation);
    if (!tween) continue;
    if (tween->kind == Kind::Value && !tween->target) {
      Retire(child.slot);
      continue;
    }
    const double total = OneLoop(tween->duration, tween->loops);
    double local = to - start - tween->delay;
    if (forward) {
      if (local < -slack) continue;  // still in the tween's own delay
      local = local + slack >= total ? total : std::max(local, 0.0);
    } else {
      if (!tween->captured) continue;
      local = local <= slack ? 0.0 : std::min(local, total);
    }
    if (tween->kind == Kind::Value) {
      if (!tween->captured) Capture(*tween);
      Render(*tween, local);
      if (!Alive(index, generation)) return false;
    }
    tween->captured = true;
    if (forward && end > passed && end <= reached && tween->onComplete) {
      ++busy_;
      tween->onComplete();
      --busy_;
      if (!Alive(index, generation)) return false;
    }
  }
  return true;
}

void TweenService::Capture(Slot& slot) {
  slot.from = Read(slot);
  slot.captured = true;
}

void TweenService::Render(Slot& slot, double playTime) {
  const LoopPosition at = Locate(playTime, slot.duration, slot.loops);
  float progress = slot.duration > 0.0f ? static_cast<float>(at.local / slot.duration) : 1.0f;
  if (slot.loopType == LoopType::Yoyo && at.loop % 2 == 1) progress = 1.0f - progress;
  const float eased = Evaluate(slot.ease, progress);

  if (slot.property == Property::Punch) {
    const float offset = PunchShape(eased, slot.vibrato, slot.elasticity);
    Write(slot, FromVector3(ToVector3(slot.from) + slot.punch * offset));
    return;
  }
  // The ends are written as they are, so a finished tween sits exactly on its target.
  if (eased == 0.0f) {
    Write(slot, slot.from);
  } else if (eased == 1.0f) {
    Write(slot, slot.to);
  } else if (slot.property == Property::Rotation || slot.property == Property::LocalRotation) {
    Write(slot, FromQuaternion(Quaternion::SlerpUnclamped(ToQuaternion(slot.from),
                                                          ToQuaternion(slot.to), eased)));
  } else {
    Write(slot, slot.from + (slot.to - slot.from) * eased);
  }
}

Vector4 TweenService::Read(const Slot& slot) const {
  // Only the transform properties have a Transform as their target.
  const auto transform = [&slot] { return static_cast<const Transform*>(slot.target.get()); };
  switch (slot.property) {
    case Property::Position:
      return FromVector3(transform()->position());
    case Property::LocalPosition:
      return FromVector3(transform()->localPosition());
    case Property::Rotation:
      return FromQuaternion(transform()->rotation());
    case Property::LocalRotation:
      return FromQuaternion(transform()->localRotation());
    case Property::Scale:
    case Property::Punch:
      return FromVector3(transform()->localScale());
    case Property::Custom:
      return slot.getter ? slot.getter() : Vector4{};
  }
  return {};
}

void TweenService::Write(Slot& slot, Vector4 value) {
  const auto transform = [&slot] { return static_cast<Transform*>(slot.target.get()); };
  switch (slot.property) {
    case Property::Position:
      transform()->SetPosition(ToVector3(value));
      break;
    case Property::LocalPosition:
      transform()->SetLocalPosition(ToVector3(value));
      break;
    case Property::Rotation:
      transform()->SetRotation(ToQuaternion(value));
      break;
    case Property::LocalRotation:
      transform()->SetLocalRotation(ToQuaternion(value));
      break;
    case Property::Scale:
    case Property::Punch:
      transform()->SetLocalScale(ToVector3(value));
      break;
    case Property::Custom:
      if (slot.setter) slot.setter(value);
      break;
  }
}

bool TweenService::TargetsGone(const Slot& sequence) const {
  int tweens = 0;
  for (const Child& child : sequence.children) {
    const Slot* tween = child.slot == kNone ? nullptr : Find(child.slot, child.generation);
    if (!tween || tween->kind != Kind::Value) continue;
    if (tween->target) return false;
    ++tweens;
  }
  return tweens > 0;
}

// ---- Ending -----------------------------------------------------------------------------------

void TweenService::Complete(std::uint32_t index) {
  TweenCallback done = std::move(slots_[index].onComplete);
  Retire(index);
  if (!done) return;
  ++busy_;
  done();
  --busy_;
}

void TweenService::KillSlot(std::uint32_t index, bool complete) {
  Slot& slot = slots_[index];
  const bool targetGone = Destroyed(slot.link) || (slot.kind == Kind::Value && !slot.target);
  // A tween whose target is gone ends quietly even when asked to complete.
  if (!complete || targetGone) {
    Retire(index);
    return;
  }
  const std::uint32_t generation = slot.generation;
  const double length = slot.kind == Kind::Sequence ? slot.length : slot.duration;
  // An endless tween completes at the end of the loop it is in.
  double end = OneLoop(length, slot.loops);
  if (slot.loops < 0) end = (Locate(std::max(slot.played, 0.0), length, -1).loop + 1) * length;
  ++busy_;
  if (slot.kind == Kind::Value) {
    if (!slot.captured) Capture(slot);
    Render(slot, end);
  } else if (slot.kind == Kind::Sequence) {
    PlaySequence(index, slot.played, end);
  }
  if (Alive(index, generation)) Complete(index);
  --busy_;
}

template <class Match>
int TweenService::KillMatching(Match match, bool complete) {
  // Collected first: completion callbacks may create new tweens that happen to match. A kill
  // made from such a callback stacks its own matches above these and removes them again.
  const std::size_t base = matches_.size();
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].live && match(slots_[i])) matches_.emplace_back(i, slots_[i].generation);
  }
  const std::size_t top = matches_.size();
  ++busy_;
  int killed = 0;
  for (std::size_t m = base; m < top; ++m) {
    const auto [index, generation] = matches_[m];
    if (!Alive(index, generation)) continue;
    KillSlot(index, complete);
    ++killed;
  }
  --busy_;
  matches_.resize(base);
  Settle();
  return killed;
}

int TweenService::KillById(int id, bool complete) {
  return KillMatching([id](const Slot& slot) { return slot.id == id; }, complete);
}

int TweenService::KillByTag(std::string_view tag, bool complete) {
  if (tag.empty()) return 0;  // untagged tweens are not one group
  return KillMatching([tag](const Slot& slot) { return slot.tag == tag; }, complete);
}

int TweenService::KillTweensOf(const Object& target, bool complete) {
  return KillMatching(
      [&target](const Slot& slot) {
        return slot.target.get() == &target || slot.link.get() == &target;
      },
      complete);
}

int TweenService::KillAll(bool complete) {
  return KillMatching([](const Slot& slot) { return slot.parent == kNone; }, complete);
}

void TweenService::Retire(std::uint32_t index) {
  Slot& slot = slots_[index];
  if (!slot.live) return;
  slot.live = false;
  ++slot.generation;
  retired_.push_back(index);
  // The tweens of a sequence belong to it and end with it.
  for (const Child& child : slot.children) {
    if (child.slot != kNone && Alive(child.slot, child.generation)) Retire(child.slot);
  }
}

void TweenService::Settle() {
  if (busy_ > 0) return;
  for (std::uint32_t index : retired_) {
    Slot& slot = slots_[index];
    if (!InvariantHolds(!slot.live, "a retired tween slot is still in use")) continue;
    const std::uint32_t generation = slot.generation;
    std::vector<Child> children = std::move(slot.children);
    children.clear();
    slot = Slot{};
    slot.generation = generation;
    // The timeline's storage is kept for the next sequence in this slot.
    slot.children = std::move(children);
    free_.push_back(index);
  }
  retired_.clear();
}

// ---- Building sequences -----------------------------------------------------------------------

bool TweenService::Editable(const Slot& sequence) const {
  if (!sequence.locked) return true;
  Log::Error("A tween sequence cannot be changed once it has started playing");
  return false;
}

void TweenService::InsertChild(Slot& sequence, Child child) {
  // Ordered by start time; items starting together keep the order they were added in.
  const double at = child.at;
  const auto place = std::upper_bound(sequence.children.begin(), sequence.children.end(), at,
                                      [](double t, const Child& c) { return t < c.at; });
  sequence.lastStart = at;
  sequence.length = std::max(sequence.length, at + child.span);
  sequence.children.insert(place, std::move(child));
}

void TweenService::AddToSequence(std::uint32_t sequence, std::uint32_t generation, double at,
                                 const Tween& tween) {
  Slot* owner = Find(sequence, generation);
  if (!owner || !Editable(*owner)) return;
  if (tween.service_.get() != this) {
    if (tween.service_.get()) Log::Error("A tween can only join a sequence of its own service");
    return;
  }
  Slot* slot = Find(tween.index_, tween.generation_);
  if (!slot) return;
  if (slot->kind == Kind::Sequence) {
    Log::Error("Tween sequences cannot be placed inside other sequences");
    return;
  }
  if (slot->parent != kNone || slot->elapsed > 0.0 || slot->played != kBeforeStart) {
    Log::Error("A tween that is already playing or in a sequence cannot be added to a sequence");
    return;
  }
  if (slot->loops < 0) {
    Log::Warning("An endless tween placed in a sequence plays once");
    slot->loops = 1;
  }
  slot->parent = sequence;
  const double span = slot->delay + OneLoop(slot->duration, slot->loops);
  InsertChild(*owner, Child{at, span, tween.index_, tween.generation_, {}});
}

void TweenService::AddCallback(std::uint32_t sequence, std::uint32_t generation, double at,
                               TweenCallback callback) {
  Slot* owner = Find(sequence, generation);
  if (!owner || !Editable(*owner)) return;
  InsertChild(*owner, Child{at, 0.0, kNone, 0, std::move(callback)});
}

void TweenService::AddInterval(std::uint32_t sequence, std::uint32_t generation, double seconds) {
  Slot* owner = Find(sequence, generation);
  if (!owner || !Editable(*owner) || seconds <= 0.0) return;
  owner->lastStart = owner->length;
  owner->length += seconds;
}

}  // namespace engine
