#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Helpers for the SQLite files in the data folder that are set aside when they cannot be read.

// `file` with `suffix` appended to its name ("settings.db" + "-wal").
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix);
// Whether anything (even a dangling link) is at `file`.
bool Exists(const std::filesystem::path& file);
// Renames the file and its SQLite side files to "<name>.corrupt-<YYYYMMDD-HHMMSS>" (with a counter
// when taken), keeping them together so the copy can still be opened and inspected; a stale log
// left beside a fresh file would be replayed into it. The new name, or nothing with `problem`
// set.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& problem);

}  // namespace engine
