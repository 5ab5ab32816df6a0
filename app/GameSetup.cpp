/*
 * Finds the game's content on disk and fills an engine runtime with what it needs to play:
 * component types, the back key handler, a collision rule and the scenes. InstallGame does the
 * filling. It and StartScene both walk one table, kBuildList, and get their paths from SceneFile,
 * which builds on ContentDirectory. Nothing is cached, so each path is worked out afresh from the
 * environment and the install location. The race command runs InstallGame right after creating its
 * runtime, before it looks any scene up by name, unless its options supply an installer.
 */
#include "app/GameSetup.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/app/Runtime.h"
#include "engine/core/InstallPaths.h"
#include "engine/serial/SceneLoader.h"
#include "game/ads/AdsComponents.h"
#include "game/cloud/CloudComponents.h"
#include "game/cloud/Notifications.h"
#include "game/cloud/ORLA_LevelHandler.h"
#include "game/flow/ButtonClickSound.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameConstants.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/flow/GameplayPanelControl.h"
#include "game/flow/HandTutorialControl.h"
#include "game/flow/LevelDebugControl.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/LoadingTips.h"
#include "game/flow/LoadingTooltip.h"
#include "game/flow/SwiptTutorial.h"
#include "game/flow/TutorialManager.h"
#include "game/flow/TutorialManager1.h"
#include "game/menus/CharacterPreviewController.h"
#include "game/menus/PlayerAnimalData.h"
#include "game/menus/PlayerProfile.h"
#include "game/menus/PlayerSelUi.h"
#include "game/menus/PlayerSelection.h"
#include "game/meta/AnimalClaimSystem.h"
#include "game/meta/DailyRewardSystem.h"
#include "game/meta/MultiPlayerScreenManager.h"
#include "game/ports/BackKeyPort.h"
#include "game/race/AI.h"
#include "game/race/AIPathFollower.h"
#include "game/race/Ai_ID.h"
#include "game/race/Bumper.h"
#include "game/race/CameraFollow.h"
#include "game/race/CameraFollowRotate.h"
#include "game/race/CameraManagement.h"
#include "game/race/DistanceCounter.h"
#include "game/race/Finish.h"
#include "game/race/GameManager.h"
#include "game/race/Ground.h"
#include "game/race/InputManager.h"
#include "game/race/LevelContent.h"
#include "game/race/NoFlyManager.h"
#include "game/race/ObstacleControl.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "game/race/PlayerBumper.h"
#include "game/race/PlayerJump.h"
#include "game/race/PlayerTrigerAndHit.h"
#include "game/race/ProbsManager.h"
#include "game/race/RaceManager.h"
#include "game/race/RaceSounds.h"
#include "game/race/Timer.h"
#include "game/race/TrackMarkings.h"
#include "game/race/TrackSurface.h"
#include "game/race/TrackWalls.h"
#include "game/race/UiManager.h"
#include "game/race/WayPoints.h"
#include "game/settings/DisplayFrameRate.h"
#include "game/settings/HapticManager.h"
#include "game/settings/QualityDropdownControl.h"
#include "game/settings/SoundControl.h"
#include "game/settings/SpringScaleAnimation.h"
#include "game/settings/UIOverlap.h"
#include "game/settings/VibrationControl.h"
#include "game/toboggan/Movements.h"
#include "game/toboggan/TobogganGenerator.h"
#include "game/toboggan/TobogganModule.h"
#include "game/toboggan/TobogganRun.h"

namespace app {

// Tries three sources in order and returns the first that gives a path. It doesn't check that the
// folder exists, so a wrong override is returned as it stands instead of falling through to the
// next source.
std::filesystem::path ContentDirectory() {
  // A variable that is set but empty counts as unset. Otherwise the empty path would turn scene
  // paths into relative ones such as scenes/loading.json, resolved against the working directory.
  // The value is the content folder itself: no "content" is appended, unlike for an installed
  // game.
  if (const char* dir = std::getenv("TOBOGGAN_CONTENT_DIR"); dir && *dir) return dir;
  // An installed game reads the content installed beside it, never a source tree.
  if (const std::filesystem::path installed = engine::InstalledDataDirectory(); !installed.empty())
    return installed / "content";
  // Fixed when the binary is compiled, so a source tree moved afterwards is not found here until a
  // rebuild.
  return TOBOGGAN_SOURCE_CONTENT_DIR;
}

namespace {
// The cloud and ads types come from their own functions; the others are listed one by one. Only
// the type is passed, so a new component class needs its own line here to get into the registry
// that the scene files are added with.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
  game::RegisterCloudComponents(registry);
  game::RegisterAdsComponents(registry);
  registry.Register<game::HapticManager>();
  registry.Register<game::LevelLoader>();
  registry.Register<game::LevelDebugControl>();
  registry.Register<game::LoadingTips>();
  registry.Register<game::LoadingTooltip>();
  registry.Register<game::GameCanvasControl>();
  registry.Register<game::GameplayPanelControl>();
  registry.Register<game::HandTutorialControl>();
  registry.Register<game::PathFollower>();
  registry.Register<game::Player>();
  registry.Register<game::DistanceCounter>();
  registry.Register<game::WayPoints>();
  registry.Register<game::Finish>();
  registry.Register<game::GameManager>();
  registry.Register<game::TrackSurface>();
  registry.Register<game::TrackMarkings>();
  registry.Register<game::TrackWalls>();
  registry.Register<game::CameraManagement>();
  registry.Register<game::CameraFollow>();
  registry.Register<game::CameraFollowRotate>();
  registry.Register<game::Timer>();
  registry.Register<game::RaceSounds>();
  registry.Register<game::ButtonClickSound>();
  registry.Register<game::InputManager>();
  registry.Register<game::GameOverPanelControl>();
  registry.Register<game::AIPathFollower>();
  registry.Register<game::AI>();
  registry.Register<game::RaceManager>();
  registry.Register<game::UiManager>();
  registry.Register<game::Bumper>();
  registry.Register<game::PlayerBumper>();
  registry.Register<game::PlayerJump>();
  registry.Register<game::NoFlyManager>();
  registry.Register<game::ObstacleControl>();
  registry.Register<game::ProbsManager>();
  registry.Register<game::Ground>();
  registry.Register<game::Ai_ID>();
  registry.Register<game::PlayerTrigerAndHit>();
  // The tutorial level.
  registry.Register<game::TutorialManager>();
  registry.Register<game::TutorialManager1>();
  registry.Register<game::SwiptTutorial>();
  // The levels of the race scene.
  registry.Register<game::ORLA_LevelHandler>();
  registry.Register<game::LevelContent>();
  // The toboggan mode.
  registry.Register<game::TobogganModule>();
  registry.Register<game::TobogganGenerator>();
  registry.Register<game::Movements>();
  registry.Register<game::TobogganRun>();
  // The main menu and its settings panel.
  registry.Register<game::PlayerAnimalData>();
  registry.Register<game::PlayerSelection>();
  registry.Register<game::PlayerSelUi>();
  registry.Register<game::PlayerProfile>();
  registry.Register<game::CharacterPreviewController>();
  registry.Register<game::SoundControl>();
  registry.Register<game::VibrationControl>();
  registry.Register<game::QualityDropdownControl>();
  registry.Register<game::DisplayFrameRate>();
  registry.Register<game::SpringScaleAnimation>();
  registry.Register<game::UIOverlap>();
  // The animal claim, the daily rewards and the match-making screen.
  registry.Register<game::AnimalClaimSystem>();
  registry.Register<game::DailyRewardSystem>();
  registry.Register<game::MultiPlayerScreenManager>();
  // Reminders for a player who left.
  registry.Register<game::Notifications>();
}

}  // namespace

namespace {

// The build list, in build-index order: the loading scene, the toboggan mode, the main menu and
// the race.
struct BuildEntry {
  std::string_view name;
  // Relative to the scenes folder inside the content directory.
  const char* file;
};
// Order matters twice: InstallGame adds the scenes in this order, and StartScene prefers the
// earliest entry whose file exists. Moving an entry can therefore change both a scene's build
// index and the scene the game opens with.
constexpr BuildEntry kBuildList[] = {{game::kLoadingScene, "loading.json"},
                                     {game::kTobogganScene, "toboggan.json"},
                                     {game::kMainMenuScene, "player_selection.json"},
                                     {game::kGameplayScene, "gameplay.json"}};

// With content in /opt/game/content, the first entry gives /opt/game/content/scenes/loading.json.
// The file may be absent; only StartScene checks.
std::filesystem::path SceneFile(const BuildEntry& entry) {
  return ContentDirectory() / "scenes" / entry.file;
}

}  // namespace

// Component types go in first, so the registry is already complete when it is handed over with
// each scene file.
void InstallGame(engine::Runtime& runtime) {
  RegisterGameComponents(runtime.registry());
  runtime.application().SetVersion(TOBOGGAN_VERSION);
  // Whichever screen is up answers the back key: the race goes home, the main menu quits.
  runtime.input().onBack = game::PressBackKey;
  // Cars glide over the track by their followers, never by contact, so the two layers ignore each
  // other and the cars' boxes are never tested against the track's many triangles.
  runtime.physics().IgnoreLayerCollision(game::kCarLayer, game::kTrackLayer);
  // Entries are added whether or not their file exists, which keeps the later scenes' places in
  // the list the same when one is missing.
  for (const BuildEntry& entry : kBuildList)
    engine::AddSceneFile(runtime.world(), runtime.registry(), std::string(entry.name),
                         SceneFile(entry));
}

// If loading.json is missing but toboggan.json is there, the second entry's name is returned.
std::string StartScene() {
  for (const BuildEntry& entry : kBuildList) {
    std::error_code ignored;
    // The error_code overload reports failure by returning false instead of throwing, so a path
    // that can't be examined is skipped like a missing one. A directory with the right name
    // doesn't count either.
    if (std::filesystem::is_regular_file(SceneFile(entry), ignored)) return std::string(entry.name);
  }
  // With no scene file found, the first entry's name is still returned, so the result alone
  // doesn't prove that the file exists.
  return std::string(kBuildList[0].name);
}

}  // namespace app
