#include "engine/storage/DataDirectory.h"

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
    if (base.is_absolute()) return base / "toboggan";
  }
  if (const char* home = NonEmptyEnvironment("HOME")) {
    return std::filesystem::path(home) / ".local" / "share" / "toboggan";
  }
  return std::filesystem::path(".") / "toboggan-data";
}

}  // namespace engine
