#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameCanvasControl.h"

namespace game {

// The end-of-race panel on the game canvas. The race opens it with the outcome (completed at the
// finish line, failed on a fall); it sets the game state, counts a completed level, logs the
// outcome, dresses itself for a win or a loss, brings its elements in with short tweens after the
// requested delay (real time), plays the outcome sound (game time) and leads to the next race.
class GameOverPanelControl final : public engine::Component {
  TOBOGGAN_COMPONENT(GameOverPanelControl)

 public:
  // The panel of the current gameplay scene.
  static inline engine::Ref<GameOverPanelControl> Instance;

  bool useBGColor = false;
  bool useFailBanner = false;
  bool useBanner = true;
  // True: a tap prompt and the hidden next button; false: the visible next and home buttons.
  bool useTextUI = false;
  engine::Ref<engine::Image> BGImage;
  engine::Color BGColor{0.0f, 0.0f, 0.0f, 0.5f};
  engine::Ref<engine::GameObject> HiddenNextButton;
  engine::Ref<engine::Text> tapToNextText;
  engine::Ref<engine::Button> NextButton;
  engine::Ref<engine::Button> HomeBtn;
  // Sprite names.
  std::string CompleteButtonSprite;
  std::string FailButtonSprite;
  engine::Ref<engine::Text> NextButtonText;
  engine::Ref<engine::Image> LevelStatePanel;
  std::string CompleteBannerSprite;
  std::string FailBannerSprite;
  engine::Ref<engine::Text> LevelStateText;
  engine::Ref<engine::GameObject> FailBanner;
  engine::Ref<engine::AudioSource> gameOverSoundSource;
  // Clip names.
  std::vector<std::string> winSounds;
  std::vector<std::string> failSounds;
  // Race controls that go as soon as the race is over (the skip button).
  std::vector<engine::Ref<engine::GameObject>> hiddenAtEnd;
  // The race HUD, hidden as the panel comes in so that nothing of it shows through.
  std::vector<engine::Ref<engine::GameObject>> hiddenOnReveal;

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

  void Awake() override;

  // Back to the hidden start state; the canvas calls it whenever it is enabled.
  void ResetPanel();
  // Opens the panel for `gameState` (LevelCompleted, or anything else as a loss); the elements
  // come in `appearDelay` seconds of real time later.
  void EnablePanel(GameState gameState, float appearDelay);
  // Bound to the next buttons: the next race through the level flow.
  void OnNextButtonPressed();

 private:
  // The analytics event of an outcome: `prefix` followed by the stored level.
  std::string OutcomeEvent(std::string_view prefix);
  // The texts and pictures of a win or a loss.
  void DressForOutcome(bool completed);
  // Brings the panel's elements in, appearDelay after EnablePanel.
  void Reveal(bool completed);
  // Starts the banner's tween; returns how long the prompt waits after it.
  float RevealBanner(bool completed);
  void RevealPrompt(float delay);
  void RevealButtons(float nextButtonDelay);
  engine::Routine PlayOutcomeSound(bool completed);
};

}  // namespace game
