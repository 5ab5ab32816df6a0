#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

namespace game {

// Where one subsystem finds another that builds on it: the provider of an interface (player
// control, the ad controller, analytics, the tutorial) registers itself when it is created and
// unregisters when it is destroyed; callers ask the port for it by the interface's type, so a
// rename fails to compile instead of turning into a log line.
//
// The first live registration wins, which keeps a persistent provider in place when a duplicate
// is created and destroyed beside it. A provider whose owner is destroyed without unregistering is
// simply no longer called. Registration happens at creation, never per frame; looking a provider
// up walks a list of one or two entries and never allocates.
//
// `Interface` supplies `static Interface& None()`, the implementation that does nothing, and
// `static void ReportMissing(std::string_view what)`, the one line logged for a call that goes
// nowhere.
template <class Interface>
class Port {
 public:
  // Makes `provider` receive calls for as long as `owner` lives (or until Unregister).
  static void Register(Interface& provider, const engine::Object& owner) {
    Prune();
    for (const Entry& entry : entries_)
      if (entry.provider == &provider) return;
    entries_.push_back(Entry{&provider, engine::Ref<const engine::Object>(owner)});
  }

  static void Unregister(const Interface& provider) {
    std::erase_if(entries_, [&provider](const Entry& entry) {
      return entry.provider == &provider || !entry.owner;
    });
  }

  // The live provider, or null. For callers that do something only when it is there.
  static Interface* Live() {
    for (const Entry& entry : entries_)
      if (entry.owner) return entry.provider;
    return nullptr;
  }

  // The live provider; while there is none, the implementation that does nothing, after one line
  // saying that `what` is skipped.
  static Interface& Get(std::string_view what) {
    if (Interface* live = Live()) return *live;
    Interface::ReportMissing(what);
    return Interface::None();
  }

 private:
  struct Entry {
    Interface* provider = nullptr;
    engine::Ref<const engine::Object> owner;
  };

  static void Prune() {
    std::erase_if(entries_, [](const Entry& entry) { return !entry.owner; });
  }

  static inline std::vector<Entry> entries_;
};

}  // namespace game
