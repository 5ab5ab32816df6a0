#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/cloud/ICloudModule.h"
#include "game/ports/AnalyticsPort.h"

namespace game {

// The screens' analytics: each named event goes to cloud analytics without parameters and, under
// the same name, to the attribution service. It serves the analytics port from its creation, so
// the screens reach it whether or not the cloud SDK has finished starting.
class ORLA_AnalyticsModule final : public engine::Component,
                                   public ICloudModule,
                                   public AnalyticsPort {
  TOBOGGAN_COMPONENT(ORLA_AnalyticsModule)

 public:
  void Awake() override;
  void OnDestroy() override;

  void Initialize() override;
  // The name is passed on as it is, spaces, colons and all.
  void LogEvent(std::string_view eventName) override;

  void Reflect(engine::FieldVisitor&) override {}
};

}  // namespace game
