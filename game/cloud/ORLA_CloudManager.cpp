#include "game/cloud/ORLA_CloudManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/cloud/ORLA_RemoteConfigModule.h"

namespace game {

namespace {
engine::Ref<ORLA_CloudManager> instance;
bool isInitialized = false;
}  // namespace

ORLA_CloudManager* ORLA_CloudManager::Instance() { return instance.get(); }

bool ORLA_CloudManager::IsInitialized() { return isInitialized; }

void ORLA_CloudManager::Awake() {
  if (instance && instance.get() != this) {
    world().Destroy(gameObject());
    return;
  }
  instance = engine::Ref<ORLA_CloudManager>(this);
  world().DontDestroyOnLoad(gameObject());
}

void ORLA_CloudManager::OnDestroy() {
  // The run's manager is gone: a later world starts again from an uninitialised SDK.
  if (instance.get() == this) isInitialized = false;
}

void ORLA_CloudManager::Reflect(engine::FieldVisitor& v) {
  v.Field("remoteConfigModule", remoteConfigModule);
}

}  // namespace game
