#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// What the file system says about a file without reading it: which file it is (device and
// inode), its size, and when its contents and its entry last changed, in nanoseconds. Equal stamps
// mean unchanged contents only for a stamp that has settled (see Settled).
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // contents, as the file's owner may set it
  std::int64_t changed = 0;   // contents or entry, set by the system to its clock

  // How far the last change must lie before a read for the stamp to vouch for what was read. A
  // file system keeps times in steps (a couple of seconds on the coarsest), and a write within
  // the step of an earlier one leaves the times as they were.
  static constexpr std::int64_t kSettleNanoseconds = 3'000'000'000;

  bool operator==(const FileStamp&) const = default;

  // The stamp of a regular file, or nothing when it is not one or cannot be looked at.
  static std::optional<FileStamp> Of(const std::string& path);
  // The system clock the change times are set from, in nanoseconds.
  static std::int64_t Now();

  // Whether an equal stamp later proves the file holds what was read after `readStarted` (a Now
  // taken once this stamp was taken, before the read). Only when the last change lies well before
  // the read: any later write then sets the change time to a later step, so the stamp differs.
  bool Settled(std::int64_t readStarted) const {
    return changed < readStarted - kSettleNanoseconds;
  }
};

}  // namespace engine
