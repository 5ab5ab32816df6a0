#pragma once

#include <filesystem>
#include <iosfwd>

namespace app {

class BalanceReport;

// Draws the report's pictures as PNG files into `folder`: rank_level_N.png for each level (the
// player's rank over its races, with the races the player fell off or ran out of time) and
// failure_by_level.png (the share of races the player fell off, by level). False, with the cause
// on `err`, when a picture cannot be drawn.
bool DrawBalancePlots(const BalanceReport& report, const std::filesystem::path& folder,
                      std::ostream& err);

}  // namespace app
