#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

// Placement of a game object: local position, rotation and scale relative to its parent, and the
// ordered list of its children. World values are derived from the chain of parents.
class Transform final : public Component {
  TOBOGGAN_COMPONENT(Transform)

 public:
  Transform() = default;
  // A copy takes the local placement only; hierarchy is rebuilt by whoever copies the tree.
  Transform(const Transform& other)
      : Component(other),
        localPosition_(other.localPosition_),
        localRotation_(other.localRotation_),
        localScale_(other.localScale_) {}

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Moved();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    Moved();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Moved();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) {
    localRotation_ = Quaternion::Euler(e);
    Moved();
  }

  Vector3 position() const { return ComputeWorldPose().position; }
  void SetPosition(Vector3 world);
  Quaternion rotation() const { return ComputeWorldPose().rotation; }
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const { return ComputeWorldPose().scale; }
  // A number that stays the same for as long as the world placement does, so a follower (the
  // physics, say) can tell at a glance whether there is anything to catch up with. It changes
  // whenever the placement is composed anew after this transform or one above it moved.
  std::uint64_t poseVersion() const {
    ComputeWorldPose();
    return poseVersion_;
  }
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);

  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  Vector3 forward() const { return rotation() * Vector3::forward; }
  // Turns the object so that its forward axis points along `direction`, keeping world up.
  void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

  void Translate(Vector3 translation, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up);

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const;
  Vector3 TransformVector(Vector3 local) const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  // Reparents this object. With worldPositionStays the world placement is kept; otherwise the
  // local values are kept. A parent inside this object's own subtree is refused.
  bool SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // The descendant at a slash-separated path of child names ("Body/Wheel"), or null.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

 private:
  // Tells every component of `root` and below that the hierarchy above them changed.
  static void NotifyParentChanged(Transform& root);
  friend class World;

  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  // The world placement, composed from the parent's (itself cached) and kept until this
  // transform or one above it moves: most transforms are read far more often than moved.
  const WorldPose& ComputeWorldPose() const {
    return worldPoseValid_ ? worldPose_ : ComposeWorldPose();
  }
  const WorldPose& ComposeWorldPose() const;
  // Forgets the cached world placement here and below. A transform without a valid cache has
  // no valid cache below it either, since a child's placement is always composed after its
  // parent's; so a transform moved again before anyone read it stops at once.
  void Moved() {
    if (worldPoseValid_) ForgetWorldPoses();
  }
  void ForgetWorldPoses();

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable WorldPose worldPose_;
  mutable bool worldPoseValid_ = false;
  mutable std::uint64_t poseVersion_ = 0;
};

}  // namespace engine
