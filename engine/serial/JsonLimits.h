#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Limits on what a content file (scene, level, template, scenario) may hold, so a broken or
// hostile file is refused with an error rather than exhausting the stack or the memory. The
// game's own files stay far below them: under 100 KB and 15 levels deep.
inline constexpr std::size_t kMaxContentFileBytes = 16u << 20;  // 16 MiB
inline constexpr std::size_t kMaxJsonNesting = 100;  // lists and objects inside each other
// Files open at once in one load: a scene, the levels it includes, the templates they instance.
inline constexpr std::size_t kMaxFileChain = 32;

// Reads the whole of `file` into `text`. False with `problem` set to "no such file", "cannot
// read", "is a folder, not a file" or "is N bytes, more than the M a content file may hold".
bool ReadContentFile(const std::filesystem::path& file, std::string& text, std::string& problem);

// "is N bytes, more than the M a content file may hold".
std::string TooLargeProblem(std::uintmax_t bytes);

// Where `root` holds a list or object nested deeper than `limit` levels, the JSON path of the
// first such value ("/objects/0/children/0/..."). The walk keeps its own stack, so it is safe on
// any depth that parsing allowed.
std::optional<std::string> PathBeyondNesting(const nlohmann::json& root,
                                             std::size_t limit = kMaxJsonNesting);

}  // namespace engine
