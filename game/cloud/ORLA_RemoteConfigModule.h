#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/cloud/ICloudModule.h"

namespace game {

class ORLA_RemoteConfigStrings;

// Installs the remote-configuration defaults, fetches and activates the remote values, and copies
// the interstitial delays into the remote configuration strings for the rest of the run.
class ORLA_RemoteConfigModule final : public engine::Component, public ICloudModule {
  TOBOGGAN_COMPONENT(ORLA_RemoteConfigModule)

 public:
  // The longest delay remote configuration may set; a larger (or negative) value is refused.
  static constexpr double kMaxDelaySeconds = 3600.0;

  engine::Ref<ORLA_RemoteConfigStrings> remoteConfigStrings;

  // Starts the asynchronous set-up and returns at once.
  void Initialize() override;
  // Fetches the remote values and, when activation brings new data, copies them.
  void FetchDataAsync();
  // Copies the activated delays into remoteConfigStrings.
  void DisplayData();

  void Reflect(engine::FieldVisitor& v) override;

 private:
  // Reads one delay into `field`; false (with the error logged) when it cannot be used.
  bool ReadDelay(const char* key, float& field);
};

}  // namespace game
