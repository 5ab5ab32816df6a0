#pragma once

#include <string>
#include <vector>

#include "FlowRig.h"
#include "GameplayScene.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"
#include "game/ports/AnalyticsPort.h"

namespace game::testing {

// The service manager as the game-over panel reports to it: the analytics port's provider. It
// keeps every event it is given.
class ORLA_CloudManager final : public engine::Component, public AnalyticsPort {
  TOBOGGAN_COMPONENT(ORLA_CloudManager)
 public:
  std::vector<std::string> events;
  void Awake() override { Analytics::Register(*this, *this); }
  void OnDestroy() override { Analytics::Unregister(*this); }
  void LogEvent(std::string_view name) override { events.emplace_back(name); }
};

// Sound output that remembers the one-shots it was asked to play.
class HeardSounds final : public engine::AudioBackend {
 public:
  std::vector<std::string> oneShots;
  void Play(const engine::AudioSource&, const engine::AudioClip& clip, bool oneShot,
            float) override {
    if (oneShot) oneShots.push_back(clip.name);
  }
  void Stop(const engine::AudioSource&) override {}
  void SetMasterVolume(float) override {}
};

// Which of the panel's switches a scene sets.
struct GameOverOptions {
  bool useBGColor = true;
  bool useFailBanner = false;
  bool useBanner = true;
  bool useTextUI = false;
  std::vector<std::string> winSounds{"win_a"};
  std::vector<std::string> failSounds{"fail_a"};
};

// The gameplay scene with its game-over panel under the canvas, every element in place:
// background, level-state banner with caption, fail banner, tap prompt, hidden next button, next
// button (picture and caption) and home button, and the outcome sound source beside the panel.
struct GameOverScene : GameplayScene {
  GameOverPanelControl* over = nullptr;
  engine::Image* background = nullptr;
  engine::Image* levelState = nullptr;
  engine::Text* levelStateText = nullptr;
  engine::GameObject* failBanner = nullptr;
  engine::Text* tapToNext = nullptr;
  engine::GameObject* hiddenNext = nullptr;
  engine::Button* next = nullptr;
  engine::Image* nextPicture = nullptr;
  engine::Text* nextText = nullptr;
  engine::Button* home = nullptr;
  engine::AudioSource* sound = nullptr;

  void Build(engine::World& world, const GameOverOptions& options) {
    GameplayScene::Build(world);
    engine::GameObject& root = canvas->gameObject();
    engine::GameObject& panelObject = Element(world, "GameOverPanel", root);
    background = &Element(world, "BG", panelObject).AddComponent<engine::Image>();
    engine::GameObject& bannerObject = Element(world, "LevelStatePanel", panelObject);
    levelState = &bannerObject.AddComponent<engine::Image>();
    levelStateText = &Element(world, "LevelStateText", bannerObject).AddComponent<engine::Text>();
    failBanner = &Element(world, "FailBanner", panelObject);
    tapToNext = &Element(world, "TapToNextText", panelObject).AddComponent<engine::Text>();
    hiddenNext = &Element(world, "HiddenNextButton", panelObject);
    hiddenNext->AddComponent<engine::Button>();
    engine::GameObject& nextObject = Element(world, "NextButton", panelObject);
    nextPicture = &nextObject.AddComponent<engine::Image>();
    next = &nextObject.AddComponent<engine::Button>();
    next->targetGraphic = *nextPicture;
    nextText = &Element(world, "NextButtonText", nextObject).AddComponent<engine::Text>();
    home = &Element(world, "HomeBtn", panelObject).AddComponent<engine::Button>();
    sound = &Element(world, "GameOverSound", root).AddComponent<engine::AudioSource>();

    over = &panelObject.AddComponent<GameOverPanelControl>();
    over->useBGColor = options.useBGColor;
    over->useFailBanner = options.useFailBanner;
    over->useBanner = options.useBanner;
    over->useTextUI = options.useTextUI;
    over->BGImage = *background;
    over->BGColor = engine::Color{0.1f, 0.2f, 0.3f, 0.6f};
    over->HiddenNextButton = *hiddenNext;
    over->tapToNextText = *tapToNext;
    over->NextButton = *next;
    over->HomeBtn = *home;
    over->CompleteButtonSprite = "button_next";
    over->FailButtonSprite = "button_retry";
    over->NextButtonText = *nextText;
    over->LevelStatePanel = *levelState;
    over->CompleteBannerSprite = "banner_win";
    over->FailBannerSprite = "banner_lose";
    over->LevelStateText = *levelStateText;
    over->FailBanner = *failBanner;
    over->gameOverSoundSource = *sound;
    over->winSounds = options.winSounds;
    over->failSounds = options.failSounds;
    canvas->gameOverPanelControl = *over;
  }
};

// A gameplay scene reached from the initial scene (so the level number stays the stored one),
// one frame in, with "CurrentLevel" = `level` and every clip of the options known to the sound.
struct GameOverRace {
  HeardSounds heard;
  FlowRig rig;
  GameOverScene scene;

  explicit GameOverRace(GameOverOptions options = {}, int level = 4) {
    LevelLoader::Instance(rig.world()).isInitScene = true;
    for (const auto* clips : {&options.winSounds, &options.failSounds}) {
      for (const std::string& clip : *clips)
        rig.runtime->audio().library().Register(clip, 1.0f);
    }
    rig.runtime->audio().SetBackend(&heard);
    rig.builders[FlowRig::kGameplay] = [this, options](engine::World& w) {
      scene.Build(w, options);
    };
    rig.world().LoadSceneNow(FlowRig::kGameplay);
    rig.world().Step(FlowRig::kDt);
    SavedState::Write(rig.world(), SavedState::kCurrentLevel, level);
  }
  ~GameOverRace() { rig.runtime->audio().SetBackend(nullptr); }

  engine::World& world() { return rig.world(); }
  int level() { return SavedState::Read(rig.world(), SavedState::kCurrentLevel); }
};

}  // namespace game::testing
