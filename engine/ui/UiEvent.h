#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Reflection.h"

namespace engine {

// A UI event (a button's click, a drop-down's new value): the calls bound by name in scene
// configuration, then the listeners game code added. A copied component keeps the bound calls
// but starts without listeners, because those capture the objects of the original.
//
// Listeners may add or remove listeners, and raise the event again, while it is being raised:
// a listener added during a raise is first called by the next one.
template <class... Args>
class UiEvent {
 public:
  using ListenerId = int;

  UiEvent() = default;
  UiEvent(const UiEvent& other) : binding(other.binding) {}
  UiEvent& operator=(const UiEvent& other) {
    binding = other.binding;
    RemoveAllListeners();
    return *this;
  }

  EventBinding binding;

  ListenerId AddListener(std::function<void(Args...)> listener) {
    const ListenerId id = ++lastId_;
    (raising_ > 0 ? added_ : listeners_).push_back(Entry{id, std::move(listener), false});
    return id;
  }
  void RemoveListener(ListenerId id) {
    for (Entry& e : listeners_)
      e.removed = e.removed || e.id == id;
    for (Entry& e : added_)
      e.removed = e.removed || e.id == id;
    Settle();
  }
  void RemoveAllListeners() {
    for (Entry& e : listeners_)
      e.removed = true;
    for (Entry& e : added_)
      e.removed = true;
    Settle();
  }
  std::size_t listenerCount() const {
    auto live = [](const Entry& e) { return !e.removed; };
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(), live) +
                                    std::count_if(added_.begin(), added_.end(), live));
  }

  void Invoke(Args... args) {
    binding.Invoke();
    ++raising_;
    // Indexing, not iterators: nothing is appended to listeners_ while raising, but a nested raise
    // may run the same loop.
    for (std::size_t i = 0, n = listeners_.size(); i < n; ++i) {
      if (!listeners_[i].removed) listeners_[i].call(args...);
    }
    --raising_;
    Settle();
  }

 private:
  struct Entry {
    ListenerId id;
    std::function<void(Args...)> call;
    bool removed;
  };

  // Drops removed listeners and takes in the ones added while raising, once no raise is running.
  void Settle() {
    if (raising_ > 0) return;
    std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
    for (Entry& e : added_) {
      if (!e.removed) listeners_.push_back(std::move(e));
    }
    added_.clear();
  }

  std::vector<Entry> listeners_;
  std::vector<Entry> added_;
  int raising_ = 0;
  ListenerId lastId_ = 0;
};

}  // namespace engine
