#include "game/race/LevelContent.h"

#include "engine/core/Log.h"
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
