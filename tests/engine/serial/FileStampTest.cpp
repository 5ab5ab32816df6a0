/*
 * Checks the settling rule on stamps filled in by hand, with times in nanoseconds, then takes
 * stamps of real files through a write, a repeat and a rewrite.
 */
#include "engine/serial/FileStamp.h"

#include <gtest/gtest.h>

#include "tests/engine/serial/SerialTestComponents.h"

namespace engine::serial_test {
namespace {

TEST(FileStampTest, OnlyAChangeWellBeforeTheReadVouchesForTheBytesRead) {
  constexpr std::int64_t kSecond = 1'000'000'000;
  constexpr std::int64_t kRead = 1'000'000 * kSecond;
  struct Case {
    const char* when;
    std::int64_t changed;
    bool settled;
  };
  // The limit is strict: a change one nanosecond older than the settling time counts as settled,
  // one of exactly that age does not.
  const Case cases[] = {
      {"an hour before", kRead - 3600 * kSecond, true},
      {"just past the settling time before", kRead - FileStamp::kSettleNanoseconds - 1, true},
      {"exactly the settling time before", kRead - FileStamp::kSettleNanoseconds, false},
      {"a moment before", kRead - 1, false},
      {"at the read", kRead, false},
      {"after the read (another clock)", kRead + kSecond, false},
  };
  for (const Case& c : cases) {
    FileStamp stamp;
    // Two hours old in each case, so a rule that looked at it would call them all settled.
    stamp.modified = kRead - 7200 * kSecond;  // an owner may set this one to anything
    stamp.changed = c.changed;
    EXPECT_EQ(stamp.Settled(kRead), c.settled) << c.when;
  }
}

TEST(FileStampTest, AStampIsForARegularFileAndFollowsItsChanges) {
  FileTree files;
  EXPECT_FALSE(FileStamp::Of(files.Name("missing.json")));
  const std::string file = files.Write("dir/a.json", "12345");
  EXPECT_FALSE(FileStamp::Of(files.Name("dir"))) << "a folder has no stamp";
  const std::optional<FileStamp> first = FileStamp::Of(file);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 5u);
  EXPECT_FALSE(first->Settled(FileStamp::Now())) << "just written";
  EXPECT_EQ(FileStamp::Of(file), first);
  // The size goes from 5 to 6, so the stamps differ even if both writes fall on the same clock
  // tick.
  files.Write("dir/a.json", "123456");
  EXPECT_NE(FileStamp::Of(file), first);
}

}  // namespace
}  // namespace engine::serial_test
