#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Detaches its handler when it goes (or on Reset). A caller that keeps one per placement attaches
// that placement's handler exactly once: while the subscription is held, subscribing again is a
// choice the caller makes, never an accident of calling a set-up step twice.
class AdSubscription {
 public:
  AdSubscription() = default;
  AdSubscription(AdSubscription&& other) noexcept { *this = std::move(other); }
  AdSubscription& operator=(AdSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      detach_ = std::move(other.detach_);
      other.detach_ = nullptr;
    }
    return *this;
  }
  AdSubscription(const AdSubscription&) = delete;
  AdSubscription& operator=(const AdSubscription&) = delete;
  ~AdSubscription() { Reset(); }

  // Whether a handler is attached through this subscription.
  bool active() const { return static_cast<bool>(detach_); }
  void Reset() {
    if (detach_) detach_();
    detach_ = nullptr;
  }

 private:
  template <class...>
  friend class AdSignal;
  explicit AdSubscription(std::function<void()> detach) : detach_(std::move(detach)) {}
  std::function<void()> detach_;
};

// A list of handlers that an ad SDK raises one event through. Raised only on the main thread, in
// the frame's event phase. A handler may subscribe or unsubscribe others while it runs: those
// changes take effect from the next raise.
template <class... Args>
class AdSignal {
 public:
  using Handler = std::function<void(Args...)>;

  AdSignal() : slots_(std::make_shared<Slots>()) {}
  AdSignal(const AdSignal&) = delete;
  AdSignal& operator=(const AdSignal&) = delete;

  [[nodiscard]] AdSubscription Subscribe(Handler handler) {
    const std::uint64_t id = ++slots_->nextId;
    slots_->handlers.push_back(Slot{id, std::make_shared<Handler>(std::move(handler))});
    std::weak_ptr<Slots> weak = slots_;
    return AdSubscription([weak, id] {
      if (auto slots = weak.lock())
        std::erase_if(slots->handlers, [id](const Slot& s) { return s.id == id; });
    });
  }

  std::size_t handlerCount() const { return slots_->handlers.size(); }

  void Raise(Args... args) const {
    // A copy of the list, so handlers may change it while it is raised.
    const std::vector<Slot> current = slots_->handlers;
    for (const Slot& slot : current)
      (*slot.handler)(args...);
  }

 private:
  struct Slot {
    std::uint64_t id;
    std::shared_ptr<Handler> handler;
  };
  struct Slots {
    std::vector<Slot> handlers;
    std::uint64_t nextId = 0;
  };
  std::shared_ptr<Slots> slots_;
};

}  // namespace engine
