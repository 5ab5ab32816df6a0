/*
 * Builds the gameplay canvas in code for tests and keeps a pointer to each part that they inspect.
 * Build creates the objects from the root down, then links them to the panel and the panel to the
 * canvas, as a scene asset would. The starting values are chosen so that a change made by the
 * panel can be told from one that never happened.
 */
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameplayPanelControl.h"
#include "game/flow/HandTutorialControl.h"

namespace game::testing {

// Which elements the gameplay panel uses.
struct PanelOptions {
  // Tests fill these by position, as in {true, true, false, true}, so changing the order would
  // alter their meaning without a compile error.
  bool useLevelNumber = true;
  bool useProgressBar = true;
  bool useTapControlTutorial = true;
  bool useHandSliderTutorial = false;
};

// The gameplay canvas as the scene lays it out: the canvas with its loading cover and pause panel,
// the gameplay panel with caption, progress bar, tap-to-play prompt and button, and the hand hint
// (hidden until the panel shows it).
struct GameplayScene {
  // Null until Build has run. The objects are created in the world and the struct owns none of
  // them, so copying it copies only the pointers.
  GameCanvasControl* canvas = nullptr;
  engine::GameObject* loading = nullptr;
  GameplayPanelControl* panel = nullptr;
  engine::Text* caption = nullptr;
  engine::GameObject* progressBar = nullptr;
  engine::Image* progressFill = nullptr;
  engine::Text* prompt = nullptr;
  engine::Button* tapToPlay = nullptr;
  HandTutorialControl* hint = nullptr;
  engine::Image* hand = nullptr;
  engine::Image* slider = nullptr;

  // Call inside a scene builder (or a batch), so every reference is set before anything wakes.
  void Build(engine::World& world, PanelOptions options = {}) {
    engine::GameObject& root = world.CreateObject("GameCanvas");
    root.AddComponent<engine::RectTransform>();
    canvas = &root.AddComponent<GameCanvasControl>();
    loading = &Element(world, "Loading", root);
    engine::GameObject& pause = Element(world, "PausePanel", root);
    // Starts hidden, so it is visible only once something opens it.
    pause.SetActive(false);

    engine::GameObject& panelObject = Element(world, "GameplayPanel", root);
    caption = &Element(world, "LevelText", panelObject).AddComponent<engine::Text>();
    progressBar = &Element(world, "ProgressBar", panelObject);
    progressFill = &Element(world, "Fill", *progressBar).AddComponent<engine::Image>();
    // Neither empty nor full: a reset to 0 by the panel can be seen, and so can a bar that it left
    // untouched.
    progressFill->fillAmount = 0.7f;
    prompt = &Element(world, "TapToPlayText", panelObject).AddComponent<engine::Text>();
    tapToPlay = &Element(world, "TapToPlay", panelObject).AddComponent<engine::Button>();

    engine::GameObject& hintObject = Element(world, "HandHint", panelObject);
    hint = &hintObject.AddComponent<HandTutorialControl>();
    hand = &Element(world, "Hand", hintObject).AddComponent<engine::Image>();
    slider = &Element(world, "HandSlider", hintObject).AddComponent<engine::Image>();
    // The hint's two images are its own children, so hiding the hint object hides both along with
    // it.
    hint->Hand = *hand;
    hint->HandSlider = *slider;
    // Hidden after its references are set. A visible hint in a test therefore means that the panel
    // switched it on.
    hintObject.SetActive(false);

    // Added last, when the elements it refers to exist. The options and references below have to
    // be in place before the panel wakes, since it decides then what to show.
    panel = &panelObject.AddComponent<GameplayPanelControl>();
    panel->useLevelNumber = options.useLevelNumber;
    panel->useProgressBar = options.useProgressBar;
    panel->useTapControlTutorial = options.useTapControlTutorial;
    panel->useHandSliderTutorial = options.useHandSliderTutorial;
    panel->levelNumberText = *caption;
    panel->progressBar = *progressBar;
    panel->progressFillBar = *progressFill;
    panel->tapToPlayText = *prompt;
    panel->TapToplay = *tapToPlay;
    panel->handTutorialControl = *hint;

    // Links the canvas to its parts last; the pause panel has no pointer in this struct and is
    // reachable only through the canvas.
    canvas->gameplayPanelControl = *panel;
    canvas->PausePanel = pause;
    canvas->loading = *loading;
  }

  // Gives every element a RectTransform before the caller adds its visual component, so that tests
  // can read anchored positions, such as the hand's. Returning the reference lets the caller chain
  // AddComponent onto it.
  static engine::GameObject& Element(engine::World& world, const char* name,
                                     engine::GameObject& parent) {
    engine::GameObject& object = world.CreateObject(name, &parent.transform());
    object.AddComponent<engine::RectTransform>();
    return object;
  }
};

}  // namespace game::testing
