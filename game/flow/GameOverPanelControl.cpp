#include "game/flow/GameOverPanelControl.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "engine/core/Log.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Value.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/GameplayPanelControl.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"
#include "game/ports/AnalyticsPort.h"

namespace game {

namespace {

// Banner and prompt timings of the reveal.
constexpr float kLevelStateStartScale = 0.7f;
constexpr float kLevelStateScale = 0.22f;
constexpr float kLevelStateSeconds = 0.35f;
constexpr float kLevelStatePromptDelay = 0.2f;
constexpr float kFailBannerSeconds = 0.5f;
constexpr float kFailBannerPromptDelay = 0.6f;
constexpr float kPromptFadeSeconds = 0.25f;
constexpr float kNextButtonSeconds = 0.25f;
// After a win the next button waits a little longer, so the win sinks in first.
constexpr float kNextButtonWinPause = 1.5f;
// The outcome sound waits for the panel's elements, in game time.
constexpr double kOutcomeSoundDelay = 2.2;

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
template <class T>
void Show(const engine::Ref<T>& element, bool shown) {
  if (element) element->gameObject().SetActive(shown);
}
void Show(const engine::Ref<engine::GameObject>& object, bool shown) { Show(object.get(), shown); }

// The element, or null with one error line naming the missing field.
template <class T>
T* Configured(const engine::Ref<T>& element, const char* field) {
  if (!element) engine::Log::Error("GameOverPanelControl: {} is missing", field);
  return element.get();
}

// The picture of the next button: its target graphic, else an image on its own object.
engine::Image* ButtonImage(engine::Button& button) {
  if (auto* image = dynamic_cast<engine::Image*>(button.targetGraphic.get())) return image;
  return button.gameObject().GetComponent<engine::Image>();
}

}  // namespace

void GameOverPanelControl::Awake() {
  Instance = this;
  Show(HomeBtn, false);
}

void GameOverPanelControl::ResetPanel() {
  // The canvas resets the panel as it wakes, which can come before this panel has woken (it sits
  // under the canvas and hides itself right here, so it would only wake once it opens). Take the
  // instance now so that the race finds the panel.
  if (!Instance) Instance = this;

  if (engine::Image* background = Configured(BGImage, "BGImage")) {
    background->SetEnabled(false);
    background->color = BGColor;
  }
  Show(HiddenNextButton, false);
  if (engine::Text* prompt = Configured(tapToNextText, "tapToNextText")) prompt->color.a = 0.0f;
  if (engine::Button* next = Configured(NextButton, "NextButton")) {
    next->transform().SetLocalScale(engine::Vector3::zero);
    next->gameObject().SetActive(false);
  }
  Show(HomeBtn, false);
  if (engine::Image* banner = Configured(LevelStatePanel, "LevelStatePanel")) {
    banner->transform().SetLocalScale(engine::Vector3::one * kLevelStateStartScale);
    banner->gameObject().SetActive(false);
  }
  if (engine::GameObject* failBanner = Configured(FailBanner, "FailBanner")) {
    failBanner->transform().SetLocalScale(engine::Vector3::zero);
    failBanner->SetActive(false);
  }
  gameObject().SetActive(false);
}

void GameOverPanelControl::EnablePanel(GameState gameState, float appearDelay) {
  const bool completed = gameState == GameState::LevelCompleted;
  for (const engine::Ref<engine::GameObject>& object : hiddenAtEnd)
    Show(object, false);
  GameCanvasControl* canvas = GameCanvasControl::Instance.get();
  if (!canvas) engine::Log::Error("GameOverPanelControl: there is no game canvas to tell");
  if (completed) {
    if (canvas) canvas->gameState = GameState::LevelCompleted;
    // The event carries the level just played, so it is named before the level is counted.
    if (AnalyticsPort* analytics = Analytics::Live())
      analytics->LogEvent(OutcomeEvent("Lvl_comp_"));
    LevelLoader::Instance(world()).LevelCompleted();
    DressForOutcome(true);
  } else {
    if (canvas) canvas->gameState = GameState::LevelFailed;
    DressForOutcome(false);
    // A missing service manager is reported, and the panel still opens. The report's text is
    // put together on the stack: this is the frame that decides the race.
    const std::string name = OutcomeEvent("Lvl_Fail_");
    char what[96];
    const auto made =
        fmt::format_to_n(what, sizeof what, "GameOverPanelControl: the event {}", name);
    Analytics::Get(std::string_view(what, std::min(made.size, sizeof what))).LogEvent(name);
  }

  // The reveal waits in real time, so a slowed-down finish does not hold the panel back.
  engine::Tweens(world())
      .DelayedCall(
          appearDelay, [this, completed] { Reveal(completed); }, /*realTime=*/true)
      .SetLink(*this);
  gameObject().SetActive(true);
  StartCoroutine(PlayOutcomeSound(completed));
}

void GameOverPanelControl::OnNextButtonPressed() { LevelLoader::Instance(world()).LoadLevel(); }

std::string GameOverPanelControl::OutcomeEvent(std::string_view prefix) {
  return std::string(prefix) + std::to_string(SavedState::Read(world(), SavedState::kCurrentLevel));
}

void GameOverPanelControl::DressForOutcome(bool completed) {
  if (engine::Text* prompt = Configured(tapToNextText, "tapToNextText")) {
    prompt->text = completed ? "tap to continue" : "tap to Rematch";
  }
  if (engine::Button* next = Configured(NextButton, "NextButton")) {
    if (engine::Image* picture = ButtonImage(*next)) {
      picture->SetSprite(completed ? CompleteButtonSprite : FailButtonSprite);
    } else {
      engine::Log::Error("GameOverPanelControl: NextButton has no image to dress");
    }
  }
  if (engine::Text* caption = Configured(NextButtonText, "NextButtonText")) {
    caption->text = completed ? "Next Match" : "Rematch";
  }
  if (engine::Image* banner = Configured(LevelStatePanel, "LevelStatePanel")) {
    banner->SetSprite(completed ? CompleteBannerSprite : FailBannerSprite);
  }
  if (engine::Text* caption = Configured(LevelStateText, "LevelStateText")) {
    caption->text = completed ? "level \n completed!" : "level \n failed!";
  }
}

void GameOverPanelControl::Reveal(bool completed) {
  for (const engine::Ref<engine::GameObject>& object : hiddenOnReveal)
    Show(object, false);
  if (GameplayPanelControl* gameplay = GameplayPanelControl::Instance.get()) {
    gameplay->HidePanel();
  } else {
    engine::Log::Error("GameOverPanelControl: there is no gameplay panel to hide");
  }
  if (useBGColor) {
    if (engine::Image* background = Configured(BGImage, "BGImage")) background->SetEnabled(true);
  }

  const float promptDelay = RevealBanner(completed);
  if (useTextUI) {
    RevealPrompt(promptDelay);
  } else {
    RevealButtons(completed ? promptDelay + kNextButtonWinPause : promptDelay);
  }
}

float GameOverPanelControl::RevealBanner(bool completed) {
  engine::TweenService& tweens = engine::Tweens(world());
  if (useFailBanner && !completed) {
    if (engine::GameObject* banner = Configured(FailBanner, "FailBanner")) {
      tweens.Scale(banner->transform(), 1.0f, kFailBannerSeconds).SetEase(engine::Ease::Linear);
      banner->SetActive(true);
    }
    return kFailBannerPromptDelay;
  }
  if (useBanner) {
    if (engine::Image* banner = Configured(LevelStatePanel, "LevelStatePanel")) {
      tweens.Scale(banner->transform(), kLevelStateScale, kLevelStateSeconds)
          .SetEase(engine::Ease::OutBack);
      banner->gameObject().SetActive(true);
    }
    return kLevelStatePromptDelay;
  }
  return 0.0f;
}

void GameOverPanelControl::RevealPrompt(float delay) {
  engine::Text* prompt = Configured(tapToNextText, "tapToNextText");
  if (!prompt) {
    // Without a prompt to fade in, the hidden next button has nothing to wait for.
    Show(HiddenNextButton, true);
    return;
  }
  engine::Ref<engine::GameObject> hiddenNext = HiddenNextButton;
  engine::FadeTo(*prompt, 1.0f, kPromptFadeSeconds).SetDelay(delay).OnComplete([hiddenNext] {
    Show(hiddenNext, true);
  });
  prompt->gameObject().SetActive(true);
}

void GameOverPanelControl::RevealButtons(float nextButtonDelay) {
  if (engine::Button* next = Configured(NextButton, "NextButton")) {
    engine::Tweens(world())
        .Scale(next->transform(), 1.0f, kNextButtonSeconds)
        .SetEase(engine::Ease::OutBack)
        .SetDelay(nextButtonDelay);
    next->gameObject().SetActive(true);
  }
  if (engine::Button* home = Configured(HomeBtn, "HomeBtn")) home->gameObject().SetActive(true);
}

engine::Routine GameOverPanelControl::PlayOutcomeSound(bool completed) {
  co_await engine::Seconds(kOutcomeSoundDelay);
  const std::vector<std::string>& clips = completed ? winSounds : failSounds;
  if (clips.empty()) co_return;
  engine::AudioSource* source = Configured(gameOverSoundSource, "gameOverSoundSource");
  if (!source) co_return;
  const int pick = world().random().Range(0, static_cast<int>(clips.size()));
  source->PlayOneShot(clips[static_cast<std::size_t>(pick)]);
}

void GameOverPanelControl::Reflect(engine::FieldVisitor& v) {
  v.Field("useBGColor", useBGColor);
  v.Field("useFailBanner", useFailBanner);
  v.Field("useBanner", useBanner);
  v.Field("useTextUI", useTextUI);
  v.Field("BGImage", BGImage);
  v.Field("BGColor", BGColor);
  v.Field("HiddenNextButton", HiddenNextButton);
  v.Field("tapToNextText", tapToNextText);
  v.Field("NextButton", NextButton);
  v.Field("HomeBtn", HomeBtn);
  v.Field("CompleteButtonSprite", CompleteButtonSprite);
  v.Field("FailButtonSprite", FailButtonSprite);
  v.Field("NextButtonText", NextButtonText);
  v.Field("LevelStatePanel", LevelStatePanel);
  v.Field("CompleteBannerSprite", CompleteBannerSprite);
  v.Field("FailBannerSprite", FailBannerSprite);
  v.Field("LevelStateText", LevelStateText);
  v.Field("FailBanner", FailBanner);
  v.Field("gameOverSoundSource", gameOverSoundSource);
  v.Field("winSounds", winSounds);
  v.Field("failSounds", failSounds);
  v.Field("hiddenAtEnd", hiddenAtEnd);
  v.Field("hiddenOnReveal", hiddenOnReveal);
}

const engine::MethodTable* GameOverPanelControl::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("ResetPanel", &GameOverPanelControl::ResetPanel)
          .Add("EnablePanel", &GameOverPanelControl::EnablePanel)
          .Add("OnNextButtonPressed", &GameOverPanelControl::OnNextButtonPressed);
  return &table;
}

}  // namespace game
