#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

// A few shared values that never change, each kept under a key for whoever asks for it again.
// Once more than `maxEntries` of them, or more than `maxBytes` together, are held, the least
// recently used goes; whoever still holds it keeps it. Safe to use from several threads.
template <class Key, class Value>
class BoundedCache {
 public:
  BoundedCache(std::size_t maxEntries, std::size_t maxBytes)
      : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

  // The value under the first key `matches` accepts, counted as a hit, or null.
  template <class Matches>
  std::shared_ptr<const Value> Find(Matches&& matches) {
    const std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) {
      if (!matches(entry.key)) continue;
      entry.lastUse = ++clock_;
      ++hits_;
      return entry.value;
    }
    return nullptr;
  }

  // Keeps `value` under `key` as `bytes` of room, unless it alone needs more than all the room.
  void Keep(Key key, std::shared_ptr<const Value> value, std::size_t bytes) {
    const std::lock_guard lock(mutex_);
    if (maxEntries_ == 0 || bytes > maxBytes_) return;
    EvictBeyond(maxEntries_ - 1, maxBytes_ - bytes);
    entries_.push_back(Entry{std::move(key), std::move(value), bytes, ++clock_});
    bytes_ += bytes;
  }

  std::size_t entries() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
  }
  std::size_t bytes() const {
    const std::lock_guard lock(mutex_);
    return bytes_;
  }
  std::uint64_t hits() const {
    const std::lock_guard lock(mutex_);
    return hits_;
  }

 private:
  struct Entry {
    Key key;
    std::shared_ptr<const Value> value;
    std::size_t bytes;
    std::uint64_t lastUse;
  };

  void EvictBeyond(std::size_t entries, std::size_t bytes) {
    while (!entries_.empty() && (entries_.size() > entries || bytes_ > bytes)) {
      const auto oldest =
          std::min_element(entries_.begin(), entries_.end(),
                           [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
      bytes_ -= oldest->bytes;
      entries_.erase(oldest);
    }
  }

  const std::size_t maxEntries_;
  const std::size_t maxBytes_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
  std::uint64_t hits_ = 0;
};

}  // namespace engine
