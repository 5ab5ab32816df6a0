/*
 * Places objects in a hierarchy, with local values as the stored truth and world values as a cache
 * derived from them. World-space setters convert their input through the parent, write the local
 * values and call Moved, which drops the cache here and below. The next read composes it again,
 * parents first. Reparenting also edits both child lists and then notifies the subtree.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Component-wise reciprocal that leaves a zero scale at zero instead of dividing by it.
Vector3 SafeReciprocal(Vector3 s) {
  // A scale of (2, 0, 4) gives (0.5, 0, 0.25), so a flattened axis maps to zero rather than
  // infinity.
  auto inv = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
  return Vector3{inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

const Transform::WorldPose& Transform::ComposeWorldPose() const {
  if (!parent_) {
    worldPose_ = WorldPose{localPosition_, localRotation_, localScale_};
  } else {
    // Reading the parent this way makes its cache valid before this one, which Moved relies on
    // when it stops at an invalid transform. With an unrotated parent at x = 10 and scale 2, local
    // x = 1 lands at 12.
    const WorldPose& p = parent_->ComputeWorldPose();
    worldPose_ = WorldPose{p.position + p.rotation * Vector3::Scale(p.scale, localPosition_),
                           p.rotation * localRotation_, Vector3::Scale(p.scale, localScale_)};
  }
  worldPoseValid_ = true;
  ++poseVersion_;
  return worldPose_;
}

void Transform::ForgetWorldPoses() {
  // Cleared before descending; each child then repeats the check, so branches already invalid are
  // skipped.
  worldPoseValid_ = false;
  for (Transform* child : children_)
    child->Moved();
}

void Transform::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Moved();
}

void Transform::SetRotation(Quaternion world) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  const Quaternion local = parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world;
  localRotation_ = local.normalized();
  Moved();
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
  // Self uses the rotation but not the scale: moving by 1 covers one world unit even on an object
  // scaled by 5.
  const Vector3 worldDelta =
      relativeTo == Space::Self ? TransformDirection(translation) : translation;
  SetPosition(position() + worldDelta);
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
  const Quaternion turn = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  const WorldPose pose = ComputeWorldPose();
  // Turns the offset from the pivot, then the object itself by the same amount. Half a turn about
  // the up axis through x = 1 takes an object from x = 3 to x = -1.
  SetPosition(point + turn * (pose.position - point));
  SetRotation(turn * pose.rotation);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  const Vector3 direction = worldPoint - position();
  // A target at the object's own position gives no direction to face, so the rotation stays.
  if (direction.sqrMagnitude() == 0.0f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  const WorldPose pose = ComputeWorldPose();
  return pose.position + pose.rotation * Vector3::Scale(pose.scale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const WorldPose pose = ComputeWorldPose();
  // Undoes TransformPoint in reverse order: position, rotation, then scale. On an axis with zero
  // scale the result is 0, whatever the input.
  return Vector3::Scale(SafeReciprocal(pose.scale),
                        Quaternion::Inverse(pose.rotation) * (world - pose.position));
}

Vector3 Transform::InverseTransformDirection(Vector3 world) const {
  return Quaternion::Inverse(rotation()) * world;
}

Vector3 Transform::TransformVector(Vector3 local) const {
  const WorldPose pose = ComputeWorldPose();
  return pose.rotation * Vector3::Scale(pose.scale, local);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_)
    t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as a child of itself; SetParent thereby also
  // refuses an object as its own parent.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return true;
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("Cannot parent '" + gameObject().name() + "' under its own descendant '" +
               newParent->gameObject().name() + "'");
    return false;
  }
  // Copied before the links change, since afterwards the same local values would compose under the
  // new parent.
  const WorldPose pose = ComputeWorldPose();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  Moved();
  if (worldPositionStays) {
    SetPositionAndRotation(pose.position, pose.rotation);
    // Divides the new parent's scale out: world scale 6 under a parent of scale 2 becomes local 3.
    // An axis on which the parent has zero scale becomes 0.
    localScale_ =
        parent_ ? Vector3::Scale(pose.scale, SafeReciprocal(parent_->lossyScale())) : pose.scale;
    Moved();
  }
  world().RefreshActivation(gameObject());
  NotifyParentChanged(*this);
  return true;
}

void Transform::NotifyParentChanged(Transform& root) {
  for (const auto& component : root.gameObject().components())
    component->OnTransformParentChanged();
  // Depth first: an object's own components hear of the change before those of its children.
  for (Transform* child : root.children_)
    NotifyParentChanged(*child);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  // Objects without a parent have no sibling list here, so they report 0 and SetSiblingIndex
  // ignores them.
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // The index counts positions after removal. Moving A to 2 in [A, B, C] first leaves [B, C], then
  // gives [B, C, A]; larger values also end up last, negative ones first.
  const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + clamped, this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  // An empty path returns this transform, and a trailing slash is ignored, so "Body/" finds Body.
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : current->children_) {
      if (child->gameObject().name() == name) {
        // The first child of that name is taken for good; if the rest of the path fails below it,
        // a later namesake is not tried.
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

}  // namespace engine
