/*
 * Exposes the two delays to reflection under their member names.
 */
#include "game/cloud/ORLA_RemoteConfigStrings.h"

namespace game {

void ORLA_RemoteConfigStrings::Reflect(engine::FieldVisitor& v) {
  v.Field("Ads_DelayTimer", Ads_DelayTimer);
  v.Field("First_Inter_Timer", First_Inter_Timer);
}

}  // namespace game
