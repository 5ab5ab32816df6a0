/*
 * Holds each armed lesson at the slow speed until it is reported done. Flags are raised through
 * RaiseFlag or set directly by a trigger volume, LateUpdate applies the hold every frame, and the
 * Hide methods end a lesson through EndLesson. Each lesson is a pair of flags, armed and done,
 * which nothing here resets.
 */
#include "game/flow/TutorialManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ports/AdPort.h"

namespace game {

namespace {
constexpr const char* kRightDone = "Swipe Right detected → Indication off & TimeScale reset";
constexpr const char* kLeftDone = "Swipe Left detected → Indication off & TimeScale reset";
}  // namespace

void TutorialManager::Reflect(engine::FieldVisitor& v) {
  v.Field("indication", indication);
  v.Field("indicationLeft", indicationLeft);
  v.Field("isTrigerDone", isTrigerDone);
  v.Field("isTrigerDoneUp", isTrigerDoneUp);
  v.Field("isSwiptRight", isSwiptRight);
  v.Field("isSwiptLeft", isSwiptLeft);
  v.Field("hasSwipedLeft", hasSwipedLeft);
  v.Field("hasSwipedRight", hasSwipedRight);
  v.Field("hasSwipedRightAgain", hasSwipedRightAgain);
}

// Makes this manager reachable in two ways: Instance for the trigger volumes, and the Tutorial
// registration for users of the port.
void TutorialManager::Awake() {
  Instance = this;
  Tutorial::Register(*this, *this);
  // The race's medium rectangle would cover the hints.
  Ads::Get("HideRect").HideRect();
}

void TutorialManager::Start() {
  // The pairs hold pointers to the fields, so the loop tests the references themselves and can
  // name the one that is unset.
  for (const auto& [hint, name] :
       {std::pair{&indication, "indication"}, std::pair{&indicationLeft, "indicationLeft"}}) {
    if (!*hint)
      engine::Log::Error(
          "TutorialManager on '{}': {} is not set; its lessons slow the game and leave it slowed",
          gameObject().name(), name);
  }
}

void TutorialManager::OnDestroy() {
  Tutorial::Unregister(*this);
  // Cleared only if it still points here, so that a newer manager which has taken over Instance
  // keeps it.
  if (Instance.get() == this) Instance = nullptr;
}

void TutorialManager::LateUpdate() {
  // Both right lessons share one hint but have separate done flags, so finishing the first does
  // not finish the second.
  HoldLesson(isTrigerDone, hasSwipedRight, indication.get());
  HoldLesson(isSwiptRight, hasSwipedRightAgain, indication.get());
  HoldLesson(isSwiptLeft, hasSwipedLeft, indicationLeft.get());
}

void TutorialManager::HoldLesson(bool armed, bool done, engine::GameObject* hint) {
  if (!armed || done) return;
  if (hint && !hint->activeSelf()) hint->SetActive(true);
  // Reapplied each frame while the lesson is held, because other code may have changed the scale
  // since; the comparison skips needless sets.
  if (time().timeScale() != kLessonTimeScale) time().SetTimeScale(kLessonTimeScale);
}

void TutorialManager::HideRightIndication() { EndLesson(hasSwipedRight, indication, kRightDone); }

void TutorialManager::HideRightIndicationRight() {
  EndLesson(hasSwipedRightAgain, indication, kRightDone);
}

void TutorialManager::HideRightIndicationLeft() {
  EndLesson(hasSwipedLeft, indicationLeft, kLeftDone);
}

// Does not ask whether the lesson was armed: one reported early is marked done, and arming it
// afterwards has no effect. `done` refers to the lesson's own flag, so setting it also stops
// HoldLesson.
void TutorialManager::EndLesson(bool& done, const engine::Ref<engine::GameObject>& hint,
                                const char* logLine) {
  if (done) return;
  done = true;
  // Without its hint a lesson still counts as done, but the game stays at the lesson's speed.
  if (!hint) return;
  hint->SetActive(false);
  // Restores full speed even if another lesson is still armed; the next LateUpdate then puts 0.3
  // back for that one.
  time().SetTimeScale(1.0f);
  engine::Log::Info("{}", logLine);
}

void TutorialManager::RaiseFlag(TutorialFlag flag) { this->*FlagOf(flag) = true; }

bool TutorialManager::IsRaised(TutorialFlag flag) const { return this->*FlagOf(flag); }

// Gives a pointer to the member for a flag, so that RaiseFlag and IsRaised share one mapping. The
// left flag is returned after the switch, which gives every path a return value; a new enumerator
// needs its own case, or it would act on isSwiptLeft.
bool TutorialManager::*TutorialManager::FlagOf(TutorialFlag flag) {
  switch (flag) {
    case TutorialFlag::isTrigerDone:
      return &TutorialManager::isTrigerDone;
    case TutorialFlag::isTrigerDoneUp:
      return &TutorialManager::isTrigerDoneUp;
    case TutorialFlag::isSwiptRight:
      return &TutorialManager::isSwiptRight;
    case TutorialFlag::isSwiptLeft:
      break;
  }
  return &TutorialManager::isSwiptLeft;
}

}  // namespace game
