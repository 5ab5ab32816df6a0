#pragma once

#include <vector>

#include "engine/fx/Animator.h"
#include "engine/fx/FreshOnCopy.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ports/PlayerControlPort.h"

namespace game {

class PathFollower;

// The player's finger on the player's car: spawns the selected car model, turns the horizontal
// drag into steering (a target deviation on the track, a yaw and body roll in the air), drifts the
// car to its finish lane, and owns the race's pause. Lifting the finger eases the game clock down
// to a standstill and fades a pause panel in; touching again eases it back up.
//
// Pause states: running, slowing down (isPausing), paused (isGamePaused, isPausePanalAppear) and
// resuming. The pause eases on real time, so it works while the game clock stands still.
//
// The game canvas drives it through the player-control port, which the first live Player
// provides.
class Player final : public engine::Component, public PlayerControlPort {
  TOBOGGAN_COMPONENT(Player)

 public:
  bool isTutorial = false;
  // The first Player created; later ones do not replace it.
  static inline engine::Ref<Player> instance;
  float releaseHardness = 1.0f;
  float dragControl = 1.0f;
  engine::Ref<engine::Transform> cameraPlaceHolder;
  float leftRightRotation = 9.0f;
  engine::Ref<PathFollower> _movements;
  engine::Ref<engine::Transform> WheelFrontLeft;
  engine::Ref<engine::Transform> WheelFrontRight;
  engine::Ref<engine::Transform> WheelBackLeft;
  engine::Ref<engine::Transform> WheelBackRight;
  bool permitControl = true;
  float finishDeviation = 0.0f;
  std::vector<engine::Ref<engine::GameObject>> cars;
  engine::Ref<engine::GameObject> currentCar;
  engine::Ref<engine::Transform> spawnPoint;
  int CarIndex = 0;
  engine::Ref<engine::Animator> characterAnimator;
  // The running time-scale routine (not a configurable field). A copy of the component starts
  // without one, so it can never stop the original's routine.
  engine::FreshOnCopy<engine::RoutineHandle> timeScaleRoutine;
  // The pause panel's running fade-in, which a resume ends (not a configurable field).
  engine::FreshOnCopy<engine::RoutineHandle> fadeRoutine;
  bool resumegame = false;
  bool isGamePaused = false;
  bool isPausing = false;
  float pauseDuration = 2.0f;
  float resumeDuration = 2.0f;
  engine::Ref<engine::CanvasGroup> pausePanelCanvasGroup;
  float panelFadeDuration = 0.5f;
  float lastPauseTriggerTime = -10.0f;
  float cancelWindow = 0.3f;
  float currentMouseX = 0.0f;
  float LastMouseX = 0.0f;
  float difference = 0.0f;
  float targetDeviation = 0.0f;
  bool touched = false;
  float catchUpSpeed = 0.0f;
  bool isPausePanalAppear = false;
  float targetRotation = 0.0f;

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SpawnSelectedPlayer();
  void PlayAnim() override;
  void StartGame() override;
  void PauseGame();
  void ResumeGame() override;
  void OnPausePanelPointerDown();
  void DisallowControl();
  void FlyRotation(float _mouseX);
  void RotateWheel();
  void SetResume();

  engine::Routine ChangeTimeScale(float target, float duration, bool showPausePanel);
  engine::Routine FadePanel(float startAlpha, float endAlpha, float duration);

  // The animator of a spawned car model (on the model or below it), or null.
  static engine::Animator* CarAnimator(engine::GameObject* car);

 private:
  float PointerX() const;
  void Steer(float dt);
  void FinishDrift(float dt);
  // The pause panel of the game canvas, or null when there is no canvas or panel.
  engine::GameObject* PausePanel() const;
  void SetPanelAlpha(float alpha);
  void RestartTimeScaleRoutine(float target, float duration, bool showPausePanel);
};

}  // namespace game
