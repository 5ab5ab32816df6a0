#pragma once

#include <filesystem>

namespace engine {

// The folder holding the running executable; empty when the system cannot say.
std::filesystem::path ExecutableDirectory();

// The shared data of an installed game: "<prefix>/share/toboggan" for an executable installed as
// "<prefix>/bin/toboggan", when that folder exists. Empty for a binary run from its build tree.
std::filesystem::path InstalledDataDirectory();

// The same, for an executable in `executableDirectory` (the testable part).
std::filesystem::path InstalledDataDirectoryFor(const std::filesystem::path& executableDirectory);

}  // namespace engine
