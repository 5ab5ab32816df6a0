#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/cloud/ICloudModule.h"

namespace game {

class ORLA_RemoteConfigStrings;

// Installs the remote-configuration defaults, fetches and activates the remote values, and copies
// the interstitial delay into the remote configuration strings for the rest of the run.
class ORLA_RemoteConfigModule final : public engine::Component, public ICloudModule {
  TOBOGGAN_COMPONENT(ORLA_RemoteConfigModule)

 public:
  engine::Ref<ORLA_RemoteConfigStrings> remoteConfigStrings;

  // Starts the asynchronous set-up and returns at once.
  void Initialize() override {}

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
