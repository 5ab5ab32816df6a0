#include "game/race/Player.h"

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenService.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"
#include "game/ports/AdPort.h"
#include "game/race/PathFollower.h"

namespace game {

using engine::Mathf;
using engine::Vector3;

namespace {

// Steering keeps the target deviation inside the track.
constexpr float kMaxTargetDeviation = 0.98f;
// The body's roll in flight stays within this many degrees either way.
constexpr float kMaxFlightRoll = 30.0f;
// How long steering stays suspended after a launch (real time).
constexpr float kDisallowSeconds = 0.35f;
// The car model is spawned this long after creation (game time).
constexpr float kSpawnDelay = 0.05f;
// The pause panel fades up to this opacity; past the freeze opacity the car stops for good.
constexpr float kPanelOpacity = 0.95f;
constexpr float kFreezeOpacity = 0.91f;
// A car root this low has fallen off the track: lifting the finger does not pause the race.
constexpr float kFallenHeight = -300.0f;
constexpr float kRevivalHeight = -290.0f;

GameCanvasControl* Canvas() { return GameCanvasControl::Instance.get(); }

}  // namespace

void Player::Reflect(engine::FieldVisitor& v) {
  v.Field("isTutorial", isTutorial);
  v.Field("releaseHardness", releaseHardness);
  v.Field("dragControl", dragControl);
  v.Field("cameraPlaceHolder", cameraPlaceHolder);
  v.Field("leftRightRotation", leftRightRotation);
  v.Field("_movements", _movements);
  v.Field("WheelFrontLeft", WheelFrontLeft);
  v.Field("WheelFrontRight", WheelFrontRight);
  v.Field("WheelBackLeft", WheelBackLeft);
  v.Field("WheelBackRight", WheelBackRight);
  v.Field("permitControl", permitControl);
  v.Field("finishDeviation", finishDeviation);
  v.Field("cars", cars);
  v.Field("currentCar", currentCar);
  v.Field("spawnPoint", spawnPoint);
  v.Field("CarIndex", CarIndex);
  v.Field("characterAnimator", characterAnimator);
  v.Field("resumegame", resumegame);
  v.Field("isGamePaused", isGamePaused);
  v.Field("isPausing", isPausing);
  v.Field("pauseDuration", pauseDuration);
  v.Field("resumeDuration", resumeDuration);
  v.Field("pausePanelCanvasGroup", pausePanelCanvasGroup);
  v.Field("panelFadeDuration", panelFadeDuration);
  v.Field("lastPauseTriggerTime", lastPauseTriggerTime);
  v.Field("cancelWindow", cancelWindow);
  v.Field("currentMouseX", currentMouseX);
  v.Field("LastMouseX", LastMouseX);
  v.Field("difference", difference);
  v.Field("targetDeviation", targetDeviation);
  v.Field("touched", touched);
  v.Field("catchUpSpeed", catchUpSpeed);
  v.Field("isPausePanalAppear", isPausePanalAppear);
  v.Field("targetRotation", targetRotation);
}

// The race start and the resume reach player control through its port, not by name.
const engine::MethodTable* Player::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("SpawnSelectedPlayer", &Player::SpawnSelectedPlayer)
          .Add("PauseGame", &Player::PauseGame)
          .Add("OnPausePanelPointerDown", &Player::OnPausePanelPointerDown)
          .Add("DisallowControl", &Player::DisallowControl)
          .Add("FlyRotation", &Player::FlyRotation)
          .Add("RotateWheel", &Player::RotateWheel)
          .Add("SetResume", &Player::SetResume);
  return &table;
}

engine::Animator* Player::CarAnimator(engine::GameObject* car) {
  return car ? car->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Creation, start and the car model

void Player::Awake() {
  time().SetTimeScale(1.0f);
  if (!instance) instance = engine::Ref<Player>(this);
  PlayerControl::Register(*this, *this);
  if (_movements) _movements->isStart = false;
  touched = false;
  CarIndex = SavedState::Read(world(), SavedState::kSelectedCarIndex);
  Invoke("SpawnSelectedPlayer", kSpawnDelay);
}

void Player::OnDestroy() { PlayerControl::Unregister(*this); }

void Player::Start() {
  engine::GameObject* panel = PausePanel();
  if (!panel) return;
  engine::CanvasGroup* group = panel->GetComponent<engine::CanvasGroup>();
  if (!group) group = &panel->AddComponent<engine::CanvasGroup>();
  pausePanelCanvasGroup = engine::Ref<engine::CanvasGroup>(group);
  group->alpha = 0.0f;
  panel->SetActive(false);
}

void Player::SpawnSelectedPlayer() {
  time().SetTimeScale(1.0f);
  if (CarIndex < 0 || static_cast<std::size_t>(CarIndex) >= cars.size()) {
    engine::Log::Error("Invalid car index.");
    return;
  }
  engine::GameObject* model = cars[static_cast<std::size_t>(CarIndex)].get();
  if (!model) {
    engine::Log::Error("Player: the car template at index {} is missing", CarIndex);
    return;
  }
  const Vector3 at = spawnPoint ? spawnPoint->position() : Vector3::zero;
  engine::GameObject& car = world().Instantiate(*model, at, engine::Quaternion::identity());
  currentCar = engine::Ref<engine::GameObject>(car);
  if (spawnPoint) car.transform().SetParent(spawnPoint.get(), true);
  car.SetActive(true);

  engine::Animator* animator = CarAnimator(&car);
  if (!animator) {
    engine::Log::Error("Animator not found on selected car.");
    return;
  }
  animator->SetInteger("CharacterIndex", CarIndex);
  // The model stands still until the race starts (PlayAnim).
  animator->SetEnabled(false);
}

void Player::PlayAnim() {
  if (engine::Animator* animator = CarAnimator(currentCar.get())) animator->SetEnabled(true);
}

void Player::StartGame() {
  if (_movements) _movements->isStart = true;
  LastMouseX = PointerX();
  touched = true;
}

// ---------------------------------------------------------------------------------------------
// Frame update: steering and the pause gesture

void Player::Update() {
  PathFollower* movements = _movements.get();
  if (!movements) return;
  const float dt = time().deltaTime();
  // The deviation follows the finger faster at higher speed.
  catchUpSpeed = Mathf::Clamp(movements->speed / 3.0f, 10.0f, 15.0f);

  const engine::InputSystem* input = engine::InputSystem::Of(world());
  if (input && input->GetPointerDown() && !isPausePanalAppear &&
      LevelLoader::Instance(world()).TouchStart) {
    OnPausePanelPointerDown();
  }

  if (input && input->GetPointerUp()) {
    if (isTutorial) return;
    const float height = transform().position().y;
    if (!isGamePaused && height > kFallenHeight) PauseGame();
    if (height < kRevivalHeight) movements->SetEnabled(true);
  }

  if (movements->isStart && !movements->isfinish) Steer(dt);
  if (movements->isfinish) FinishDrift(dt);
}

void Player::Steer(float dt) {
  PathFollower& movements = *_movements;
  if (touched) {
    const float x = PointerX();
    difference = x - LastMouseX;
    LastMouseX = x;
    currentMouseX = x;
  } else {
    difference = 0.0f;
  }
  if (!permitControl) return;

  if (movements.onPath && touched) {
    targetRotation = 0.0f;
    targetDeviation = Mathf::Clamp(targetDeviation + difference * dragControl * dt,
                                   -kMaxTargetDeviation, kMaxTargetDeviation);
    movements.deviation = Mathf::Lerp(movements.deviation, targetDeviation, catchUpSpeed * dt);
  } else {
    targetDeviation = Mathf::Lerp(targetDeviation, 0.0f, dt * releaseHardness);
    movements.deviation = targetDeviation;
  }
  if (!movements.onPath) FlyRotation(difference);
}

void Player::FinishDrift(float dt) {
  targetDeviation = Mathf::Lerp(targetDeviation, finishDeviation, dt * releaseHardness * 0.5f);
  _movements->deviation = targetDeviation;
}

void Player::FlyRotation(float _mouseX) {
  PathFollower* movements = _movements.get();
  if (!movements) return;
  const float dt = time().deltaTime();
  // A drag to the right turns the car to the right, seen from above.
  movements->transform().Rotate(Vector3::up, leftRightRotation * _mouseX * dt, engine::Space::Self);
  if (movements->istransation) return;

  if (_mouseX == 0.0f) {
    targetRotation = Mathf::Lerp(targetRotation, 0.0f, releaseHardness * dt);
  } else {
    targetRotation += releaseHardness * _mouseX * dt;
  }
  targetRotation = Mathf::Clamp(targetRotation, -kMaxFlightRoll, kMaxFlightRoll);
  if (engine::Transform* body = movements->Car.get()) {
    const Vector3 euler = body->localEulerAngles();
    body->SetLocalEulerAngles(Vector3{euler.x, euler.y, -targetRotation});
  }
}

void Player::RotateWheel() {
  if (!_movements) return;
  const float degrees = _movements->speed * 20.0f * time().deltaTime();
  for (const engine::Ref<engine::Transform>* wheel :
       {&WheelFrontLeft, &WheelFrontRight, &WheelBackLeft, &WheelBackRight}) {
    if (*wheel) (*wheel)->Rotate(Vector3::right, degrees, engine::Space::Self);
  }
}

void Player::DisallowControl() {
  permitControl = false;
  // Real time, so a pause does not prolong the suspension.
  engine::Tweens(world())
      .DelayedCall(
          kDisallowSeconds, [this] { permitControl = true; }, true)
      .SetLink(*this);
}

void Player::SetResume() { resumegame = false; }

// ---------------------------------------------------------------------------------------------
// Pause

void Player::PauseGame() {
  if (GameCanvasControl* canvas = Canvas()) {
    if (canvas->isOnMultiplayerScreen || canvas->gameState == GameState::LevelFailed ||
        canvas->gameState == GameState::LevelCompleted) {
      return;
    }
  }
  RestartTimeScaleRoutine(0.0f, pauseDuration, true);
  isPausing = true;
  lastPauseTriggerTime = static_cast<float>(time().unscaledTime());
}

void Player::OnPausePanelPointerDown() {
  if (isTutorial) {
    // Not a resume request, but the drag starts again where the finger comes back: otherwise the
    // distance between where it was lifted and where it lands would jerk the car sideways.
    LastMouseX = PointerX();
    return;
  }
  LastMouseX = PointerX();
  touched = true;
  const float sinceLastPause = static_cast<float>(time().unscaledTime()) - lastPauseTriggerTime;
  if (isPausing || sinceLastPause < cancelWindow || isGamePaused) ResumeGame();
}

void Player::ResumeGame() {
  if (_movements) {
    _movements->isStart = true;
    _movements->SetEnabled(true);
  }
  RestartTimeScaleRoutine(1.0f, resumeDuration, false);
  // A fade left running would freeze the car and ask for an interstitial in the resumed race.
  if (*fadeRoutine) StopCoroutine(*fadeRoutine);
  *fadeRoutine = {};
  if (engine::GameObject* panel = PausePanel()) {
    panel->SetActive(false);
    isPausePanalAppear = false;
    SetPanelAlpha(0.0f);
  }
  isGamePaused = false;
  isPausing = false;
}

void Player::RestartTimeScaleRoutine(float target, float duration, bool showPausePanel) {
  if (*timeScaleRoutine) StopCoroutine(*timeScaleRoutine);
  *timeScaleRoutine = StartCoroutine(ChangeTimeScale(target, duration, showPausePanel));
}

engine::Routine Player::ChangeTimeScale(float target, float duration, bool showPausePanel) {
  engine::Time& clock = time();
  const float start = clock.timeScale();
  float elapsed = 0.0f;
  // The easing runs on real time: the game clock is what it slows down.
  while (elapsed < duration) {
    elapsed += clock.unscaledDeltaTime();
    clock.SetTimeScale(Mathf::Lerp(start, target, elapsed / duration));
    co_await engine::NextFrame();
    if (!isPausing && target < 1.0f) co_return;  // the slow-down was cancelled
  }
  clock.SetTimeScale(target);
  if (showPausePanel) {
    if (engine::GameObject* panel = PausePanel()) {
      isPausePanalAppear = true;
      panel->SetActive(true);
      *fadeRoutine = StartCoroutine(FadePanel(0.0f, kPanelOpacity, panelFadeDuration));
      isGamePaused = true;
    }
  }
  isPausing = false;
}

engine::Routine Player::FadePanel(float startAlpha, float endAlpha, float duration) {
  float elapsed = 0.0f;
  while (elapsed < duration) {
    elapsed += time().unscaledDeltaTime();
    const float alpha = Mathf::Lerp(startAlpha, endAlpha, elapsed / duration);
    SetPanelAlpha(alpha);
    if (alpha >= kFreezeOpacity) {
      // Nearly opaque: freeze the car even where the clock would not stop it (a glide).
      if (_movements) _movements->SetEnabled(false);
      const GameCanvasControl* canvas = Canvas();
      if (!canvas || canvas->gameState != GameState::LevelCompleted) {
        Ads::Get("the interstitial of the pause").ShowInterstitialAd();
      }
    }
    co_await engine::NextFrame();
  }
  SetPanelAlpha(endAlpha);
}

// ---------------------------------------------------------------------------------------------
// Helpers

float Player::PointerX() const {
  const engine::InputSystem* input = engine::InputSystem::Of(world());
  return input ? input->pointerPosition().x : 0.0f;
}

engine::GameObject* Player::PausePanel() const {
  GameCanvasControl* canvas = Canvas();
  return canvas ? canvas->PausePanel.get() : nullptr;
}

void Player::SetPanelAlpha(float alpha) {
  if (pausePanelCanvasGroup) pausePanelCanvasGroup->alpha = alpha;
}

}  // namespace game
