#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

// The two interstitial delays, local defaults that remote configuration replaces for the run once
// an activation brings new values. The ad pause timer reads them each time a pause starts.
class ORLA_RemoteConfigStrings final : public engine::Component {
  TOBOGGAN_COMPONENT(ORLA_RemoteConfigStrings)

 public:
  // Seconds of pause after each closed interstitial.
  float Ads_DelayTimer = 10.0f;
  // Seconds of pause at the very first launch.
  float First_Inter_Timer = 30.0f;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
