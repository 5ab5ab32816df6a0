/*
 * Loads a content file whole under a size cap, and finds where parsed JSON is nested too deep. The
 * size is bounded on raw bytes, before and during the read, while the nesting walk works on JSON
 * that is already parsed. A refusal comes back as a problem text or a path for the caller to
 * report.
 */
#include "engine/serial/JsonLimits.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string TooLargeProblem(std::uintmax_t bytes) {
  return fmt::format("is {} bytes, more than the {} a content file may hold", bytes,
                     kMaxContentFileBytes);
}

bool ReadContentFile(const fs::path& file, std::string& text, std::string& problem) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (fs::is_directory(status)) {
    problem = "is a folder, not a file";
    return false;
  }
  const std::uintmax_t size = fs::is_regular_file(status) ? fs::file_size(file, error) : 0;
  if (!error && size > kMaxContentFileBytes) {
    problem = TooLargeProblem(size);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = fs::exists(file, error) ? "cannot read" : "no such file";
    return false;
  }
  // A pipe or device has no size to check up front: the read stops one byte past the limit.
  text.clear();
  char buffer[1 << 16];
  // The last, short read fails but still delivers bytes, so gcount() keeps them: 70,000 bytes
  // arrive as 65,536 and then 4,464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxContentFileBytes) {
      problem = TooLargeProblem(text.size());
      return false;
    }
  }
  // Reaching the end also sets the fail bit, so only bad() tells a read error from a normal end.
  if (in.bad()) {
    problem = "cannot read";
    return false;
  }
  return true;
}

std::optional<std::string> PathBeyondNesting(const json& root, std::size_t limit) {
  struct Level {
    const json* container;
    json::const_iterator next;
    json::const_iterator current;
    std::size_t index;  // of `current`, in a list
  };
  std::vector<Level> stack;
  if (root.is_structured()) stack.push_back({&root, root.cbegin(), root.cend(), 0});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.container->cend()) {
      stack.pop_back();
      continue;
    }
    // `current` starts at the end iterator, so the first child keeps index 0 and only later ones
    // advance it.
    if (level.current != level.container->cend()) ++level.index;
    level.current = level.next++;
    const json& child = *level.current;
    if (!child.is_structured()) continue;
    // The root is level one: with limit 1, [5, [6]] gives "/1".
    if (stack.size() >= limit) {
      std::string path;
      for (const Level& outer : stack) {
        path += '/';
        path += outer.container->is_array() ? std::to_string(outer.index) : outer.current.key();
      }
      return path;
    }
    stack.push_back({&child, child.cbegin(), child.cend(), 0});
  }
  return std::nullopt;
}

}  // namespace engine
