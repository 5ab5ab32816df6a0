/*
 * Raises a lesson flag on the live TutorialManager when the player's collider enters. It only sets
 * the flag; the manager's LateUpdate then shows the hint and slows the game.
 */
#include "game/flow/SwiptTutorial.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/flow/TutorialManager.h"

namespace game {

void SwiptTutorial::Reflect(engine::FieldVisitor& v) {
  v.Field("isLeft", isLeft);
  v.Field("firstTime", firstTime);
}

void SwiptTutorial::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || firstTime) return;
  TutorialManager* tutorial = TutorialManager::Instance.get();
  if (isLeft) {
    engine::Log::Info("SwipeLeft");
    if (tutorial) tutorial->isSwiptLeft = true;
  } else {
    engine::Log::Info("SwipeRight");
    if (tutorial) tutorial->isSwiptRight = true;
  }
  if (!tutorial)
    engine::Log::Error("SwiptTutorial on '{}': no TutorialManager in the scene; no lesson armed",
                       gameObject().name());
  // Set even when no manager was found, so the volume is used up by the first player entry either
  // way.
  firstTime = true;
}

}  // namespace game
