#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"

// Stand-ins for the components of the libraries above the level flow (player control, the ad
// controller with its pause timer), with the type, field and method names the flow reaches them
// by. Each one logs its calls at info level as "Type.Method", so a test can read the order of
// everything from one log.
namespace game::testing {

inline void Note(const char* call) { engine::Log::Info(call); }

class Player final : public engine::Component {
  TOBOGGAN_COMPONENT(Player)
 public:
  void StartGame() { Note("Player.StartGame"); }
  void PlayAnim() { Note("Player.PlayAnim"); }
  void ResumeGame() { Note("Player.ResumeGame"); }
  const engine::MethodTable* Methods() const override {
    static const engine::MethodTable table = engine::MethodTable()
                                                 .Add("StartGame", &Player::StartGame)
                                                 .Add("PlayAnim", &Player::PlayAnim)
                                                 .Add("ResumeGame", &Player::ResumeGame);
    return &table;
  }
};

class ORLA_AdPauseTimer final : public engine::Component {
  TOBOGGAN_COMPONENT(ORLA_AdPauseTimer)
 public:
  bool adsPaused = false;
  void Reflect(engine::FieldVisitor& v) override { v.Field("adsPaused", adsPaused); }
};

class MediationAdController final : public engine::Component {
  TOBOGGAN_COMPONENT(MediationAdController)
 public:
  engine::Ref<ORLA_AdPauseTimer> pauseTimer;
  engine::Ref<engine::GameObject> adLoadingScreen;
  void ShowInterstitialAd() { Note("MediationAdController.ShowInterstitialAd"); }
  void HideRect() { Note("MediationAdController.HideRect"); }
  void ShowBanner() { Note("MediationAdController.ShowBanner"); }
  void Reflect(engine::FieldVisitor& v) override {
    v.Field("pauseTimer", pauseTimer);
    v.Field("adLoadingScreen", adLoadingScreen);
  }
  const engine::MethodTable* Methods() const override {
    static const engine::MethodTable table =
        engine::MethodTable()
            .Add("ShowInterstitialAd", &MediationAdController::ShowInterstitialAd)
            .Add("HideRect", &MediationAdController::HideRect)
            .Add("ShowBanner", &MediationAdController::ShowBanner);
    return &table;
  }
};

// An ad controller that lives across scene loads, with its pause timer and loading cover (hidden).
struct Ads {
  MediationAdController* controller;
  ORLA_AdPauseTimer* timer;
  engine::GameObject* cover;
};

inline Ads MakeAds(engine::World& world, bool paused) {
  engine::GameObject& holder = world.CreateObject("Ads");
  world.DontDestroyOnLoad(holder);
  Ads ads{&holder.AddComponent<MediationAdController>(), &holder.AddComponent<ORLA_AdPauseTimer>(),
          &world.CreateObject("AdLoadingScreen", &holder.transform())};
  ads.timer->adsPaused = paused;
  ads.controller->pauseTimer = *ads.timer;
  ads.controller->adLoadingScreen = *ads.cover;
  ads.cover->SetActive(false);
  return ads;
}

// How many times a logged line appears.
inline int Calls(const engine::LogCapture& capture, const std::string& text) {
  return capture.Count(engine::LogLevel::Info, text);
}

}  // namespace game::testing
