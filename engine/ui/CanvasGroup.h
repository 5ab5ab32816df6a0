#pragma once

#include "engine/scene/Component.h"

namespace engine {

class GameObject;

// Fades and gates a whole UI subtree at once (a panel and everything on it). Its alpha multiplies
// into every graphic below it; a group at alpha 0, or one that does not block raycasts, lets the
// pointer pass through its subtree; a non-interactable group makes the buttons below it inert.
class CanvasGroup final : public Component {
  TOBOGGAN_COMPONENT(CanvasGroup)

 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  void Reflect(FieldVisitor& v) override;

  // Whether the pointer may reach graphics in this group's subtree (enabled groups only).
  bool LetsPointerIn() const { return !enabled() || (alpha > 0.0f && blocksRaycasts); }
};

// The product of the alphas of the enabled canvas groups on `object` and its parents.
float EffectiveAlpha(const GameObject& object);
// False when an enabled canvas group on `object` or a parent is not interactable.
bool GroupsAllowInteraction(const GameObject& object);

}  // namespace engine
