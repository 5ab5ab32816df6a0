/*
 * Checks where the data folder goes for different values of XDG_DATA_HOME and HOME. Each row sets
 * both variables through a guard, asks for the folder, and lets the guards restore the old
 * environment before the next row.
 */
#include "engine/storage/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, with nullopt, unsets) an environment variable and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied, because the text getenv points to may change once the variable is set or removed.
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ~ScopedEnvironment() { Apply(old_); }

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> old_;
};

// An empty optional means the variable is unset; an empty text means it is set to nothing. Both
// must lead to the same folder.
struct DirectoryCase {
  std::optional<std::string> dataHome;
  std::optional<std::string> home;
  std::string expected;
};

TEST(DefaultDataDirectoryTest, FollowsTheXdgRulesThenHomeThenTheWorkingFolder) {
  const DirectoryCase cases[] = {
      {"/xdg/data", "/home/ada", "/xdg/data/toboggan"},
      {"/xdg/data/", "/home/ada", "/xdg/data/toboggan"},
      {std::nullopt, "/home/ada", "/home/ada/.local/share/toboggan"},
      {"", "/home/ada", "/home/ada/.local/share/toboggan"},
      {"relative/data", "/home/ada", "/home/ada/.local/share/toboggan"},
      {"/xdg/data", std::nullopt, "/xdg/data/toboggan"},
      {std::nullopt, std::nullopt, "./toboggan-data"},
      {"", "", "./toboggan-data"},
      {"relative/data", std::nullopt, "./toboggan-data"},
  };
  for (const DirectoryCase& c : cases) {
    SCOPED_TRACE("XDG_DATA_HOME=" + c.dataHome.value_or("(unset)") +
                 " HOME=" + c.home.value_or("(unset)"));
    ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
    ScopedEnvironment home("HOME", c.home);
    // Normalizing both sides makes ./toboggan-data equal toboggan-data and drops doubled slashes.
    EXPECT_EQ(engine::DefaultDataDirectory().lexically_normal(),
              std::filesystem::path(c.expected).lexically_normal());
  }
}

}  // namespace
