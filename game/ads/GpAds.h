#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace game {

// Shows an interstitial shortly after the screen it sits on opens, unless ads are paused or no
// interstitial is ready at that moment: the ad cover first, then the ad. Closing the screen
// during the wait cancels it.
class GpAds final : public engine::Component {
  TOBOGGAN_COMPONENT(GpAds)

 public:
  void OnEnable() override;

 private:
  engine::Routine ShowAdNow();
};

}  // namespace game
