#pragma once

#include <string_view>

namespace game {

// The build list: the scenes of the game by build index, and the names they are loaded by.
inline constexpr int kLoadingBuildIndex = 0;
inline constexpr int kTobogganBuildIndex = 1;
inline constexpr int kMainMenuBuildIndex = 2;
inline constexpr int kGameplayBuildIndex = 3;
inline constexpr std::string_view kLoadingScene = "Loading";
inline constexpr std::string_view kTobogganScene = "Toboggan";
inline constexpr std::string_view kMainMenuScene = "PlayerSelection";
inline constexpr std::string_view kGameplayScene = "Gameplay";

// Physics layers: car bodies, their bumpers and models on one, the track surfaces on another.
// Every ground and landing probe casts against the track layer alone.
inline constexpr int kCarLayer = 8;
inline constexpr int kTrackLayer = 9;
inline constexpr int kTrackLayerMask = 1 << kTrackLayer;

}  // namespace game
