#include "game/race/GameManager.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "game/race/AIPathFollower.h"
#include "game/race/PathFollower.h"
#include "game/race/WayPoints.h"

namespace game {

// The display settings and the scene's light and fog belong to the window driver, which provides
// them to the world; a headless run has neither, and its frames keep their fixed step.
void GameManager::Awake() {
  Instance = engine::Ref<GameManager>(this);
  if (auto* display = world().Service<engine::RenderSettings>())
    display->targetFrameRate = kTargetFrameRate;
  ConstructLine();
}

void GameManager::OnEnable() {
  SetPlayer_AiPaths();
  // A light haze, thickening into the horizon over the far part of the view, so the track fades
  // out instead of ending at the camera's far clip, whichever the camera's view uses.
  if (auto* environment = world().Service<engine::Environment>()) {
    environment->fogDensity = kFogDensity;
    environment->farFade = kFarFade;
  }
}

// Threads the track through every segment's points, then the finish line's. A broken reference
// stops the build where it is met, so a half-configured track never replaces the scene's path.
void GameManager::ConstructLine() {
  for (std::size_t i = 0; i < Paths.size(); ++i) {
    engine::GameObject* segment = Paths[i].get();
    if (!segment) {
      engine::Log::Error("GameManager: track segment {} of Paths is missing", i);
      return;
    }
    const WayPoints* points = segment->GetComponent<WayPoints>();
    if (!points) continue;
    for (const engine::Ref<engine::Transform>& point : points->waypoints) {
      if (!point) {
        engine::Log::Error("GameManager: a waypoint of track segment {} is missing", i);
        return;
      }
      mainControlPoints.push_back(point->position());
    }
  }

  if (!finish) {
    engine::Log::Error("GameManager: the finish line is missing");
    return;
  }
  for (const engine::Ref<engine::Transform>& point : finish->finishLineWayPoints) {
    if (!point) {
      engine::Log::Error("GameManager: a finish line waypoint is missing");
      return;
    }
    mainControlPoints.push_back(point->position());
  }

  if (mainControlPoints.empty()) return;
  if (!path) {
    engine::Log::Error("GameManager: the track path is missing");
    return;
  }
  // The path reports (and logs) anchors that cannot form a path, such as a single point.
  path->SetAnchors(mainControlPoints);
}

void GameManager::SetPlayer_AiPaths() {
  if (!playerPathFollower) {
    engine::Log::Error("GameManager: the player's path follower is missing");
    return;
  }
  playerPathFollower->trackPath = path;
  // A broken entry stops the hand-out there; the followers before it keep the path.
  for (std::size_t i = 0; i < aIPathFollower.size(); ++i) {
    AIPathFollower* follower = aIPathFollower[i].get();
    if (!follower) {
      engine::Log::Error("GameManager: AI path follower {} of aIPathFollower is missing", i);
      return;
    }
    follower->trackPath = path;
  }
}

void GameManager::Reflect(engine::FieldVisitor& v) {
  v.Field("Paths", Paths);
  v.Field("mainControlPoints", mainControlPoints);
  v.Field("finish", finish);
  v.Field("path", path);
  v.Field("cameraManagement", cameraManagement);
  v.Field("motionBlur", motionBlur);
  v.Field("playerPathFollower", playerPathFollower);
  v.Field("aIPathFollower", aIPathFollower);
}

const engine::MethodTable* GameManager::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("ConstructLine", &GameManager::ConstructLine)
          .Add("SetPlayer_AiPaths", &GameManager::SetPlayer_AiPaths);
  return &table;
}

}  // namespace game
