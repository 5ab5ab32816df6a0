/*
 * Pushes one level's settings into objects shared between levels, on Awake and whenever Apply is
 * called. Each reference is handled separately, so a null one is logged and the others still get
 * their values. The sky is the one setting that is undone: PaintSky sets painted_, and OnDestroy
 * reads it to decide whether to restore the colours.
 */
#include "game/race/LevelContent.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/World.h"
#include "game/race/AIPathFollower.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "game/race/RaceManager.h"

namespace game {

namespace {
void Missing(const engine::Component& self, const char* what) {
  engine::Log::Error("LevelContent on {}: {} is missing", self.gameObject().name(), what);
}
}  // namespace

void LevelContent::Awake() { Apply(); }

// The level's sky is for its race only: the scenes after it get the default sky back.
void LevelContent::OnDestroy() {
  auto* environment = world().Service<engine::Environment>();
  if (!painted_ || !environment) return;
  // A default-constructed Environment supplies the default colours, so they are not repeated here.
  // Only the three colours that PaintSky writes are put back.
  const engine::Environment plain;
  environment->zenithColor = plain.zenithColor;
  environment->horizonColor = plain.horizonColor;
  environment->groundColor = plain.groundColor;
}

// The sky fades from the level's colour overhead to a paler haze at the horizon, in which the
// far track and scenery fade out too.
void LevelContent::PaintSky(engine::Environment& environment) {
  const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
  environment.zenithColor = skyColor;
  // With a paling of 0.35, a red of 0.55 becomes 0.55 + 0.45 * 0.35 = 0.7075 at the horizon; the
  // ground colour gets half the paling, about 0.629.
  environment.horizonColor = engine::Color::Lerp(skyColor, white, kHorizonPaling);
  environment.groundColor = engine::Color::Lerp(skyColor, white, kHorizonPaling * 0.5f);
  painted_ = true;
}

void LevelContent::Apply() {
  if (PathFollower* follower = playerPathFollower.get()) {
    follower->isTutorial = isTutorial;
    follower->MaxSpeed = MaxSpeed;
    follower->tobogganWidth = tobogganWidth;
  } else {
    Missing(*this, "playerPathFollower");
  }
  if (Player* control = player.get()) {
    control->isTutorial = isTutorial;
  } else {
    Missing(*this, "player");
  }
  if (RaceManager* standings = raceManager.get()) {
    standings->isTutorial = isTutorial;
  } else {
    Missing(*this, "raceManager");
  }
  // The AI cars take aiMaxSpeed instead of MaxSpeed but share the player's tobogganWidth.
  for (const engine::Ref<AIPathFollower>& entry : aIPathFollower) {
    AIPathFollower* ai = entry.get();
    if (!ai) {
      Missing(*this, "an AI path follower");
      continue;
    }
    ai->MaxSpeed = aiMaxSpeed;
    ai->tobogganWidth = tobogganWidth;
  }
  if (camera) {
    camera->backgroundColor = skyColor;
  } else {
    Missing(*this, "camera");
  }
  // An absent Environment is not reported; painted_ then stays false and OnDestroy restores
  // nothing.
  if (auto* environment = world().Service<engine::Environment>()) PaintSky(*environment);
  if (ground) {
    ground->color = groundColor;
    ground->transform().SetPosition(groundPosition);
  } else {
    Missing(*this, "ground");
  }
}

void LevelContent::Reflect(engine::FieldVisitor& v) {
  v.Field("isTutorial", isTutorial);
  v.Field("MaxSpeed", MaxSpeed);
  v.Field("aiMaxSpeed", aiMaxSpeed);
  v.Field("tobogganWidth", tobogganWidth);
  v.Field("skyColor", skyColor);
  v.Field("groundColor", groundColor);
  v.Field("groundPosition", groundPosition);
  v.Field("playerPathFollower", playerPathFollower);
  v.Field("player", player);
  v.Field("raceManager", raceManager);
  v.Field("aIPathFollower", aIPathFollower);
  v.Field("camera", camera);
  v.Field("ground", ground);
}

}  // namespace game
