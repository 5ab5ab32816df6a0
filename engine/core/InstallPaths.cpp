/*
 * Finds the installed data from the running executable's own location, read from Linux's
 * /proc/self/exe link, with an empty path passed along as the sign of failure.
 */
#include "engine/core/InstallPaths.h"

#include <system_error>

namespace engine {

std::filesystem::path ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path();
}

std::filesystem::path InstalledDataDirectoryFor(const std::filesystem::path& executableDirectory) {
  if (executableDirectory.empty()) return {};
  // From "/usr/bin" this gives "/usr/share/toboggan"; the ".." is removed textually, without
  // following links.
  const std::filesystem::path shared =
      (executableDirectory / ".." / "share" / "toboggan").lexically_normal();
  std::error_code ignored;
  return std::filesystem::is_directory(shared, ignored) ? shared : std::filesystem::path();
}

std::filesystem::path InstalledDataDirectory() {
  return InstalledDataDirectoryFor(ExecutableDirectory());
}

}  // namespace engine
