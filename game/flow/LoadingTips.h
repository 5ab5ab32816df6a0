#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
}

namespace game {

// A loading screen's tip and version: one tip picked at random, shown as "Tips: …", and the
// game's version, shown as "V…".
class LoadingTips final : public engine::Component {
  TOBOGGAN_COMPONENT(LoadingTips)

 public:
  // The last one created.
  static inline engine::Ref<LoadingTips> instance;

  std::vector<std::string> tips;
  engine::Ref<engine::Text> tipText;      // optional
  engine::Ref<engine::Text> versionText;  // optional

  void Awake() override { instance = this; }
  void Start() override;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
