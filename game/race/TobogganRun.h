#pragma once

#include "engine/fx/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"
#include "game/race/TobogganGenerator.h"

namespace game {

// The toboggan mode around its track: once the generator has built the track and placed the
// first sled, this places the `AINumber` further sleds, points the camera at the first sled and
// shows the run's seed. Its BackToMenu is the HUD button's way to the main menu.
class TobogganRun final : public engine::Component {
  TOBOGGAN_COMPONENT(TobogganRun)

 public:
  // The main menu's place in the build list.
  static constexpr int kMainMenuBuildIndex = 2;

  engine::Ref<TobogganGenerator> generator;
  engine::Ref<engine::VirtualCamera> virtualCamera;
  engine::Ref<engine::Text> seedText;

  void Start() override;
  void BackToMenu();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  void FollowFirstSled();
};

}  // namespace game
