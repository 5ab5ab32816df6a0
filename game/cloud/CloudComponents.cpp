/*
 * Hands four component types to the caller's registry, one call per type; a further cloud
 * component needs its own line here before scene files can name it.
 */
#include "game/cloud/CloudComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/cloud/ORLA_AnalyticsModule.h"
#include "game/cloud/ORLA_CloudManager.h"
#include "game/cloud/ORLA_RemoteConfigModule.h"
#include "game/cloud/ORLA_RemoteConfigStrings.h"

namespace game {

void RegisterCloudComponents(engine::ComponentRegistry& registry) {
  registry.Register<ORLA_CloudManager>();
  registry.Register<ORLA_AnalyticsModule>();
  registry.Register<ORLA_RemoteConfigModule>();
  registry.Register<ORLA_RemoteConfigStrings>();
}

}  // namespace game
