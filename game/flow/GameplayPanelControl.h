#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class HandTutorialControl;

// The in-race panel of the gameplay canvas: the level caption, the progress bar, the pulsing
// tap-to-play prompt and the optional hand-slider hint.
class GameplayPanelControl final : public engine::Component {
  TOBOGGAN_COMPONENT(GameplayPanelControl)

 public:
  // The current gameplay panel.
  static inline engine::Ref<GameplayPanelControl> Instance;

  bool useLevelNumber = false;
  bool useProgressBar = false;
  bool useTapControlTutorial = false;
  bool useHandSliderTutorial = false;
  engine::Ref<engine::Text> levelNumberText;
  engine::Ref<engine::GameObject> progressBar;
  engine::Ref<engine::Image> progressFillBar;
  engine::Ref<engine::Text> tapToPlayText;
  engine::Ref<engine::Button> TapToplay;
  engine::Ref<HandTutorialControl> handTutorialControl;

  void Awake() override;
  void Start() override;
  void OnEnable() override;

  // The panel's part of the race-start tap: the first one starts the race and clears the prompts.
  void GameStarted();
  // Hides everything on the panel; the game-over panel calls it when it opens.
  void HidePanel();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;
};

}  // namespace game
