/*
 * Picks the lasting data folder from the environment without creating it, and manages throwaway
 * folders that live as long as their object.
 */
#include "engine/storage/DataDirectory.h"

#include <string>

#include <cstdlib>

namespace engine {
namespace {

// An unset variable and an empty one mean the same to the XDG rules.
const char* NonEmptyEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
  if (const char* dataHome = NonEmptyEnvironment("XDG_DATA_HOME")) {
    const std::filesystem::path base(dataHome);
    // A relative value falls through to HOME.
    if (base.is_absolute()) return base / "toboggan";
  }
  if (const char* home = NonEmptyEnvironment("HOME")) {
    return std::filesystem::path(home) / ".local" / "share" / "toboggan";
  }
  return std::filesystem::path(".") / "toboggan-data";
}

ScratchDirectory::ScratchDirectory(const char* prefix) {
  // mkdtemp writes the final name over the X's, so it needs a buffer of its own to change.
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (char* made = mkdtemp(pattern.data())) path_ = made;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace engine
