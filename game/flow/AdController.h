#pragma once

namespace engine {
class Component;
class World;
}  // namespace engine

namespace game::ad_controller {

// The ad controller (MediationAdController) as the level flow and the canvas use it. It lives in
// the advertising library, which builds on this one, so it is reached by type, method and field
// names. Every call is skipped, with one warning, while no ad controller is in the run.

// The live ad controller, or null (after logging that `what` is skipped).
engine::Component* Find(engine::World& world, const char* what);

// Whether its pause timer (pauseTimer.adsPaused) holds interstitials back. False when there is
// no pause timer to ask.
bool AdsPaused(engine::Component& ads);

// Shows or hides the cover shown while an interstitial is on its way (adLoadingScreen).
void SetLoadingScreen(engine::Component& ads, bool shown);

// No-argument operations of the controller: "ShowInterstitialAd", "HideRect", "ShowBanner".
void Call(engine::Component& ads, const char* method);

}  // namespace game::ad_controller
