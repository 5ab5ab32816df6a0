/*
 * Runs the in-race panel from the moment it wakes until the race is over. Awake publishes the
 * instance and hides the elements this scene does not use, OnEnable fills in the caption and the
 * bar and starts one hint, and GameStarted moves the canvas from None to LevelStarted and clears
 * the hints. The canvas's game state is shared with the game-over panel, which later sets the
 * outcome in it and calls HidePanel. Missing elements are logged or skipped, so the rest of the
 * panel still works.
 */
#include "game/flow/GameplayPanelControl.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Methods.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/Constants.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/HandTutorialControl.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"

namespace game {

namespace {
// The tap-to-play pulse: down to half alpha and back, 0.35 s each way.
constexpr float kPulseAlpha = 0.5f;
constexpr float kPulseSeconds = 0.35f;
constexpr float kPromptFadeSeconds = 0.25f;

template <class T>
void Hide(const engine::Ref<T>& element) {
  if (element) element->gameObject().SetActive(false);
}
// Overload resolution prefers this to the template for a reference to an object itself, which is
// switched directly instead of through an owning object.
void Hide(const engine::Ref<engine::GameObject>& object) {
  if (object) object->SetActive(false);
}
}  // namespace

void GameplayPanelControl::Awake() {
  // The game-over panel reaches HidePanel through this reference and logs an error when it is
  // null.
  Instance = this;
  if (!useLevelNumber) Hide(levelNumberText);
  if (!useProgressBar) Hide(progressBar);
}

void GameplayPanelControl::Start() {
  // A gameplay scene started on its own, without the initial scene: the level is the scene's.
  LevelLoader& loader = LevelLoader::Instance(world());
  if (!loader.isInitScene) loader.SetLevelIndexForDirectPlay();
}

void GameplayPanelControl::OnEnable() {
  if (useLevelNumber) {
    if (levelNumberText) {
      levelNumberText->text =
          "level " + std::to_string(SavedState::Read(world(), SavedState::kCurrentLevel));
    } else {
      engine::Log::Error("GameplayPanelControl: levelNumberText is missing");
    }
  }
  if (useProgressBar) {
    if (progressFillBar) {
      progressFillBar->SetFillAmount(0.0f);
    } else {
      engine::Log::Error("GameplayPanelControl: progressFillBar is missing");
    }
  }
  // At most one hint runs: with both flags set, the tap prompt wins and the hand is not started.
  if (useTapControlTutorial) {
    if (tapToPlayText) {
      Brindle::Constants::FadeInOutAnimation(*tapToPlayText, kPulseAlpha, kPulseSeconds);
    } else {
      engine::Log::Error("GameplayPanelControl: tapToPlayText is missing");
    }
  } else if (useHandSliderTutorial) {
    if (handTutorialControl) {
      handTutorialControl->gameObject().SetActive(true);
      handTutorialControl->EnableHandAnimation();
    } else {
      engine::Log::Error("GameplayPanelControl: handTutorialControl is missing");
    }
  }
}

void GameplayPanelControl::GameStarted() {
  GameCanvasControl* canvas = GameCanvasControl::Instance.get();
  if (!canvas) {
    engine::Log::Error("GameplayPanelControl: there is no game canvas to start the race on");
    return;
  }
  // Lets only the first tap through. Afterwards the state is LevelStarted, and later
  // LevelCompleted or LevelFailed, so a late tap cannot put a finished race back to started.
  if (canvas->gameState != GameState::None) return;
  engine::Log::Error("Started state.......");
  canvas->gameState = GameState::LevelStarted;

  if (engine::Text* prompt = tapToPlayText.get()) {
    // Tweens tagged with the prompt object's name end before the fade begins, so that none of them
    // keeps writing the alpha the fade is bringing to zero.
    engine::Tweens(world()).KillByTag(prompt->gameObject().name());
    // The callback runs a quarter of a second later, so it holds references it can test again
    // rather than the raw prompt pointer or this panel.
    engine::Ref<engine::GameObject> promptObject(prompt->gameObject());
    engine::Ref<engine::Button> button = TapToplay;
    engine::FadeTo(*prompt, 0.0f, kPromptFadeSeconds).OnComplete([promptObject, button] {
      if (promptObject) promptObject->SetActive(false);
      Hide(button);
    });
  } else {
    // Without a prompt to fade there is nothing to wait for.
    engine::Log::Error("GameplayPanelControl: tapToPlayText is missing");
    Hide(TapToplay);
  }

  if (handTutorialControl) {
    handTutorialControl->DisablePanel();
  } else {
    engine::Log::Error("GameplayPanelControl: handTutorialControl is missing");
  }
  engine::Log::Error("Hand.....");
}

// Switches off single elements and leaves the panel's own object active. Hide passes over unset
// references, so scenes without some of these elements need no flags checked here.
void GameplayPanelControl::HidePanel() {
  Hide(levelNumberText);
  Hide(progressBar);
  Hide(tapToPlayText);
  Hide(handTutorialControl);
}

void GameplayPanelControl::Reflect(engine::FieldVisitor& v) {
  v.Field("useLevelNumber", useLevelNumber);
  v.Field("useProgressBar", useProgressBar);
  v.Field("useTapControlTutorial", useTapControlTutorial);
  v.Field("useHandSliderTutorial", useHandSliderTutorial);
  v.Field("levelNumberText", levelNumberText);
  v.Field("progressBar", progressBar);
  v.Field("progressFillBar", progressFillBar);
  v.Field("tapToPlayText", tapToPlayText);
  v.Field("TapToplay", TapToplay);
  v.Field("handTutorialControl", handTutorialControl);
}

const engine::MethodTable* GameplayPanelControl::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("GameStarted", &GameplayPanelControl::GameStarted)
          .Add("HidePanel", &GameplayPanelControl::HidePanel);
  return &table;
}

}  // namespace game
