/*
 * Moves an unreadable database out of the way under a name that is still free. The name is chosen
 * first, then the main file is renamed, then its side files follow under the same new base name.
 */
#include "engine/storage/FileAside.h"

#include <ctime>
#include <system_error>

namespace engine {
namespace {

std::string LocalTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// "<name>.corrupt-<YYYYMMDD-HHMMSS>", then "-1", "-2", ... while that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& file) {
  const std::string base = file.filename().string() + ".corrupt-" + LocalTimestamp();
  std::filesystem::path candidate = file.parent_path() / base;
  // A leftover log also makes a name taken, since the side file's rename would otherwise replace
  // it.
  for (int counter = 1; Exists(candidate) || Exists(WithSuffix(candidate, "-wal")); ++counter) {
    candidate = file.parent_path() / (base + "-" + std::to_string(counter));
  }
  return candidate;
}

}  // namespace

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  return std::filesystem::path(file.native() + std::string(suffix));
}

bool Exists(const std::filesystem::path& file) {
  std::error_code ignored;
  // symlink_status looks at the link itself, so a dangling link counts as present.
  return std::filesystem::exists(std::filesystem::symlink_status(file, ignored));
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& problem) {
  const std::filesystem::path aside = AsideName(file);
  std::error_code error;
  // The main file goes first: if this fails, the side files have not moved and the set is still
  // together.
  std::filesystem::rename(file, aside, error);
  if (error) {
    problem = error.message();
    return std::nullopt;
  }
  // SQLite finds side files by the main file's name, so the suffix goes after the whole new name,
  // as in "settings.db.corrupt-20240131-090507-wal".
  for (std::string_view sideSuffix : {"-wal", "-shm", "-journal"}) {
    const std::filesystem::path side = WithSuffix(file, sideSuffix);
    if (Exists(side)) std::filesystem::rename(side, WithSuffix(aside, sideSuffix), error);
  }
  return aside;
}

}  // namespace engine
