#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsAccess.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine::physics_detail {

namespace {

bool KeyLess(const Touch& a, const Touch& b) {
  if (a.firstSerial != b.firstSerial) return a.firstSerial < b.firstSerial;
  if (a.secondSerial != b.secondSerial) return a.secondSerial < b.secondSerial;
  return a.trigger < b.trigger;
}

bool SameKey(const Touch& a, const Touch& b) { return !KeyLess(a, b) && !KeyLess(b, a); }

// Calls `deliver` on every component of `object`. Handlers may add components, so the list is
// read afresh at every index.
template <class Deliver>
void SendTo(GameObject& object, Deliver&& deliver) {
  const auto& components = object.components();
  for (std::size_t i = 0; i < components.size(); ++i)
    deliver(*components[i]);
}

// The collider's own object hears about it, and so does its rigid body's object when that is a
// different one (a car hears about the wheels' triggers).
template <class Deliver>
void SendToRecipients(Collider& receiver, Deliver&& deliver) {
  GameObject& own = receiver.gameObject();
  Rigidbody* body = receiver.attachedRigidbody();
  SendTo(own, deliver);
  if (body && &body->gameObject() != &own) SendTo(body->gameObject(), deliver);
}

Collision DescribeOther(Collider& other, Vector3 point, Vector3 normal) {
  Rigidbody* body = other.attachedRigidbody();
  return Collision{&other, body ? &body->gameObject() : &other.gameObject(), body, point, normal};
}

}  // namespace

ContactTracker::ContactTracker() {
  // Room for a busy race's touches, so that a new contact does not allocate mid-race.
  constexpr std::size_t kTypicalTouches = 128;
  previous_.reserve(kTypicalTouches);
  current_.reserve(kTypicalTouches);
  exits_.reserve(kTypicalTouches);
  enters_.reserve(kTypicalTouches);
}

void ContactTracker::Add(const Touch& touch) {
  Touch ordered = touch;
  if (ordered.secondSerial < ordered.firstSerial) {
    std::swap(ordered.first, ordered.second);
    std::swap(ordered.firstSerial, ordered.secondSerial);
    ordered.normal = -ordered.normal;
  }
  current_.push_back(ordered);
}

void ContactTracker::FinishStep() {
  // One entry per pair: the deepest of its contact points describes the contact.
  std::sort(current_.begin(), current_.end(), [](const Touch& a, const Touch& b) {
    return KeyLess(a, b) || (SameKey(a, b) && a.depth > b.depth);
  });
  current_.erase(std::unique(current_.begin(), current_.end(), SameKey), current_.end());

  exits_.clear();
  enters_.clear();
  std::size_t before = 0;
  std::size_t now = 0;
  while (before < previous_.size() || now < current_.size()) {
    if (now == current_.size() ||
        (before < previous_.size() && KeyLess(previous_[before], current_[now]))) {
      if (previous_[before].trigger) exits_.push_back(previous_[before]);
      ++before;
    } else if (before == previous_.size() || KeyLess(current_[now], previous_[before])) {
      enters_.push_back(current_[now]);
      ++now;
    } else {
      ++before;
      ++now;
    }
  }
  previous_.swap(current_);
  current_.clear();

  // Handlers may disable colliders (which calls Forget) or add new ones; the lists delivered from
  // here are copies and are not touched by that.
  auto stillSimulated = [](const Collider* collider, std::uint32_t serial) {
    return Access::Serial(*collider) == serial;
  };
  auto bothSimulated = [&](const Touch& t) {
    return stillSimulated(t.first, t.firstSerial) && stillSimulated(t.second, t.secondSerial);
  };
  for (const Touch& t : exits_) {
    if (bothSimulated(t))
      SendToRecipients(*t.first, [&](Component& c) { c.OnTriggerExit(*t.second); });
    if (bothSimulated(t))
      SendToRecipients(*t.second, [&](Component& c) { c.OnTriggerExit(*t.first); });
  }
  for (const Touch& t : enters_) {
    if (t.trigger) {
      if (bothSimulated(t))
        SendToRecipients(*t.first, [&](Component& c) { c.OnTriggerEnter(*t.second); });
      if (bothSimulated(t))
        SendToRecipients(*t.second, [&](Component& c) { c.OnTriggerEnter(*t.first); });
    } else {
      if (bothSimulated(t)) {
        const Collision collision = DescribeOther(*t.second, t.point, t.normal);
        SendToRecipients(*t.first, [&](Component& c) { c.OnCollisionEnter(collision); });
      }
      if (bothSimulated(t)) {
        const Collision collision = DescribeOther(*t.first, t.point, -t.normal);
        SendToRecipients(*t.second, [&](Component& c) { c.OnCollisionEnter(collision); });
      }
    }
  }
}

void ContactTracker::Forget(std::uint32_t serial) {
  std::erase_if(previous_, [serial](const Touch& t) {
    return t.firstSerial == serial || t.secondSerial == serial;
  });
}

void ContactTracker::Clear() {
  previous_.clear();
  current_.clear();
  exits_.clear();
  enters_.clear();
}

}  // namespace engine::physics_detail
