#include "game/cloud/ORLA_RemoteConfigModule.h"

#include "game/cloud/ORLA_RemoteConfigStrings.h"

namespace game {

void ORLA_RemoteConfigModule::Reflect(engine::FieldVisitor& v) {
  v.Field("remoteConfigStrings", remoteConfigStrings);
}

}  // namespace game
