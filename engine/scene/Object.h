#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

// Shared liveness record of one engine object. Safe references hold it; the object clears it when
// it is destroyed, so every reference to a destroyed object reads as null.
struct ObjectAnchor {
  class Object* target = nullptr;
};

// Base of everything a scene owns (game objects and components). Copying an object gives the copy
// an identity of its own: references to the original never see the copy.
class Object {
 public:
  Object() : anchor_(std::make_shared<ObjectAnchor>(ObjectAnchor{this})) {}
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) = delete;
  virtual ~Object() { anchor_->target = nullptr; }

  const std::shared_ptr<ObjectAnchor>& anchor() const { return anchor_; }

 private:
  std::shared_ptr<ObjectAnchor> anchor_;
};

// A reference to an object that reads as null once the object has been destroyed. Copying one
// never allocates.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : anchor_(object ? object->anchor() : nullptr) {}
  Ref(T& object) : anchor_(object.anchor()) {}
  template <class U>
  Ref(const Ref<U>& other) : anchor_(other.anchorOrNull()) {
    static_assert(std::is_base_of_v<T, U>);
  }

  T* get() const { return anchor_ && anchor_->target ? static_cast<T*>(anchor_->target) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { anchor_.reset(); }

  const std::shared_ptr<ObjectAnchor>& anchorOrNull() const { return anchor_; }

 private:
  std::shared_ptr<ObjectAnchor> anchor_;
};

}  // namespace engine
