#pragma once

#include <span>

#include "engine/scene/Reflection.h"

namespace engine {

// What a query past either end of an open path does with the distance it was given.
enum class EndOfPathInstruction {
  Loop,     // wraps round: past the end starts again from the start
  Reverse,  // bounces: past the end comes back along the path
  Stop,     // holds at the nearer end
};

inline constexpr EnumEntry kEndOfPathInstructions[] = {
    {"Loop", static_cast<int>(EndOfPathInstruction::Loop)},
    {"Reverse", static_cast<int>(EndOfPathInstruction::Reverse)},
    {"Stop", static_cast<int>(EndOfPathInstruction::Stop)},
};
inline std::span<const EnumEntry> EnumEntries(EndOfPathInstruction) {
  return kEndOfPathInstructions;
}

}  // namespace engine
