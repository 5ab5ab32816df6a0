#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"

#include "game/ports/AdPort.h"
#include "game/ports/PlayerControlPort.h"
#include "tests/game/PortStandIns.h"

// Stand-ins for the providers of the ports the level flow and the canvas call (player control,
// the ad controller with its pause timer and loading cover). Each one registers at creation and
// logs its calls at info level as "Type.Method", so a test can read the order of everything from
// one log.
namespace game::testing {

inline void Note(const char* call) { engine::Log::Info(call); }

class Player final : public engine::Component, public PlayerControlPort {
  TOBOGGAN_COMPONENT(Player)
 public:
  void Awake() override { PlayerControl::Register(*this, *this); }
  void OnDestroy() override { PlayerControl::Unregister(*this); }
  void StartGame() override { Note("Player.StartGame"); }
  void PlayAnim() override { Note("Player.PlayAnim"); }
  void ResumeGame() override { Note("Player.ResumeGame"); }
};

class MediationAdController final : public engine::Component, public AdStandIn {
  TOBOGGAN_COMPONENT(MediationAdController)
 public:
  bool adsPaused = false;
  engine::Ref<engine::GameObject> adLoadingScreen;
  void Awake() override { Ads::Register(*this, *this); }
  void OnDestroy() override { Ads::Unregister(*this); }
  void ShowInterstitialAd() override { Note("MediationAdController.ShowInterstitialAd"); }
  void ShowRewardedVideoAd(RewardKind) override {
    Note("MediationAdController.ShowRewardedVideoAd");
  }
  void ShowBanner() override { Note("MediationAdController.ShowBanner"); }
  void HideBanner() override { Note("MediationAdController.HideBanner"); }
  void ShowRect() override { Note("MediationAdController.ShowRect"); }
  void HideRect() override { Note("MediationAdController.HideRect"); }
  void SetAdLoadingScreen(bool shown) override {
    if (adLoadingScreen) adLoadingScreen->SetActive(shown);
  }
  bool AdsPaused() const override { return adsPaused; }
};

// An ad controller that lives across scene loads, with its loading cover (hidden).
struct AdRig {
  MediationAdController* controller;
  engine::GameObject* cover;
};

inline AdRig MakeAds(engine::World& world, bool paused) {
  engine::GameObject& holder = world.CreateObject("Ads");
  world.DontDestroyOnLoad(holder);
  AdRig ads{&holder.AddComponent<MediationAdController>(),
            &world.CreateObject("AdLoadingScreen", &holder.transform())};
  ads.controller->adsPaused = paused;
  ads.controller->adLoadingScreen = *ads.cover;
  ads.cover->SetActive(false);
  return ads;
}

// How many times a logged line appears.
inline int Calls(const engine::LogCapture& capture, const std::string& text) {
  return capture.Count(engine::LogLevel::Info, text);
}

}  // namespace game::testing
