#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "game/flow/Singleton.h"

namespace engine {
class Image;
}

namespace game {

// The level flow: one persistent loader that lives from the initial scene to the end of the run.
// It fills the loading bar at launch and then opens the main menu, takes the player from a
// finished race to the next one (with an interstitial in between), counts completed levels, and
// carries the flag that tells the race the player's first touch has started it.
//
// Reach it through LevelLoader::Instance(world) (finds or creates it) or LevelLoader::instance()
// (the live one, or null).
class LevelLoader final : public Singleton<LevelLoader> {
  TOBOGGAN_COMPONENT(LevelLoader)

 public:
  // True for the loader placed in the initial scene; set by SetLevelIndexForDirectPlay when a
  // gameplay scene was started without it.
  bool isInitScene = false;
  // The initial scene's loading bar.
  engine::Ref<engine::Image> fillImage;
  // Seconds of game time the loading bar takes to fill.
  float duration = 7.0f;
  // Set by the race-start tap; cleared by the AI followers when they start.
  bool TouchStart = false;
  // How many leading levels the level loop never revisits once the player is past level 15.
  int initialLevels = 1;

  void OnEnable() override;

  // Goes on to the next race after a finished one: an interstitial (unless ads are paused), then
  // the next scene. A second call while that race is on its way is ignored.
  void LoadLevel();
  // Adds 1 to the stored level number.
  void LevelCompleted();
  // Steps of LoadLevel, run as delayed calls.
  void DelayAd();
  void DelayLoad();
  // The level to play for the stored level number (levels past 15 loop); writes 1 when the
  // stored number is still 0.
  int Actual_Level_Index();
  // For a gameplay scene started directly: stores the active scene's build index as the level.
  int SetLevelIndexForDirectPlay();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  engine::Routine LoadingProgression();

  // Between LoadLevel and the load it leads to: a second press of the next button must not
  // schedule another load that would replace the race the first one brings in.
  bool nextRaceOnItsWay_ = false;
};

}  // namespace game
