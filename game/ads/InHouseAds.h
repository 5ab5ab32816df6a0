#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {
class GameObject;
}

namespace game {

// Two house-promotion icons that take turns: each opening of a screen carrying one shows the
// other icon than the opening before, across every such screen of the run. Tapping an icon opens
// its promotion's web address.
class InHouseAds final : public engine::Component {
  TOBOGGAN_COMPONENT(InHouseAds)

 public:
  // Either may be left empty.
  engine::Ref<engine::GameObject> iconA;
  engine::Ref<engine::GameObject> iconB;
  // Which icon the next opening shows; shared by all, starts with A every launch.
  static inline bool showA = true;

  void OnEnable() override;
  // Opens `link` in the browser; only http and https addresses are opened.
  void InHouseAdsLink(std::string link);
  // Shows icon A and hides icon B when `showFirst`, the reverse otherwise.
  void ApplyState(bool showFirst);

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;
};

}  // namespace game
