#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "game/ports/TutorialPort.h"

namespace game {

// The tutorial level's teacher. It keeps the tutorial's flags and runs three lessons: steer
// right, steer right again, steer left. A lesson is armed by the race (the collision trigger, a
// SwiptTutorial volume); while it is armed and not done the game runs at 0.3 of normal speed and
// the lesson's hint is shown. The player's follower reports when the car has moved far enough to
// the lesson's side, and the hint goes away with normal speed back. Nothing of it is stored: every
// flag starts false and stays set once set, for the life of the level.
class TutorialManager final : public engine::Component, public TutorialPort {
  TOBOGGAN_COMPONENT(TutorialManager)

 public:
  // The speed of the game while a lesson waits for the player's steering.
  static constexpr float kLessonTimeScale = 0.3f;

  // The live tutorial, or null when the loaded scene has none.
  static inline engine::Ref<TutorialManager> Instance;

  // The steer-right hint (both right lessons) and the steer-left hint.
  engine::Ref<engine::GameObject> indication;
  engine::Ref<engine::GameObject> indicationLeft;
  bool isTrigerDone = false;    // first right lesson armed
  bool isTrigerDoneUp = false;  // the jump pad was hit; no lesson reads it
  bool isSwiptRight = false;    // second right lesson armed
  bool isSwiptLeft = false;     // left lesson armed
  bool hasSwipedLeft = false;
  bool hasSwipedRight = false;
  bool hasSwipedRightAgain = false;

  void Reflect(engine::FieldVisitor& v) override;

  void Awake() override;
  // Names a hint the level forgot: its lessons would leave the game slowed for good.
  void Start() override;
  // The lessons' hold runs after the frame's timed routines, so the slow-down wins over any
  // time-scale easing (the pause) that ran in the same frame.
  void LateUpdate() override;
  void OnDestroy() override;

  // TutorialPort.
  void RaiseFlag(TutorialFlag flag) override;
  bool IsRaised(TutorialFlag flag) const override;
  // The first right lesson, the second right lesson and the left lesson are done.
  void HideRightIndication() override;
  void HideRightIndicationRight() override;
  void HideRightIndicationLeft() override;

 private:
  static bool TutorialManager::*FlagOf(TutorialFlag flag);
  // Ends a lesson once: sets `done`; with its hint configured, hides it and restores the speed.
  void EndLesson(bool& done, const engine::Ref<engine::GameObject>& hint, const char* logLine);
  void HoldLesson(bool armed, bool done, engine::GameObject* hint);
};

}  // namespace game
