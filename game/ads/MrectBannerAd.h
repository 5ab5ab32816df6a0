#pragma once

#include "engine/scene/Component.h"

namespace game {

// While its screen is open, the second medium rectangle stands in for the bottom banner.
class MrectBannerAd final : public engine::Component {
  TOBOGGAN_COMPONENT(MrectBannerAd)

 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
