#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The live components of one type in a world (enabled, on an active object), in the order a walk
// over the scene meets them: objects in creation order, each object's components in the order
// they were added. The world keeps the set up to date as components go live and dormant (enabled,
// disabled, activated, deactivated, destroyed, unloaded with their scene), so code that visits
// them every drawn frame walks only these instead of every object. Ask World::Live<T>() for one.
class LiveSetBase {
 public:
  LiveSetBase() = default;
  LiveSetBase(const LiveSetBase&) = delete;
  LiveSetBase& operator=(const LiveSetBase&) = delete;
  virtual ~LiveSetBase() = default;

  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }

 protected:
  std::vector<Component*> members_;

 private:
  friend class World;

  virtual bool Accepts(const Component& component) const = 0;
  // Both keep the scene order; inserting a member twice or erasing a stranger changes nothing.
  void Insert(Component& component);
  void Erase(const Component& component);

  const void* type_ = nullptr;
  // The component flag that marks this set's type, or -1 when the world ran out of flags and
  // fills this set afresh on every request.
  int bit_ = -1;
};

template <class T>
class LiveSet final : public LiveSetBase {
 public:
  class Iterator {
   public:
    explicit Iterator(std::vector<Component*>::const_iterator at) : at_(at) {}
    T* operator*() const { return static_cast<T*>(*at_); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    std::vector<Component*>::const_iterator at_;
  };

  Iterator begin() const { return Iterator(members_.begin()); }
  Iterator end() const { return Iterator(members_.end()); }
  T* operator[](std::size_t index) const { return static_cast<T*>(members_[index]); }

 private:
  bool Accepts(const Component& component) const override {
    return dynamic_cast<const T*>(&component) != nullptr;
  }
};

// A distinct address per type, to find a type's set without comparing type names.
template <class T>
struct LiveSetKey {
  static constexpr char id = 0;
};

}  // namespace engine
