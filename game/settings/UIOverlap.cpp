/*
 * Switches the referenced object off on each enabling; nothing here switches it back on.
 */
#include "game/settings/UIOverlap.h"

#include "engine/scene/GameObject.h"

namespace game {

void UIOverlap::OnEnable() {
  if (engine::GameObject* covered = overlap.get()) covered->SetActive(false);
}

void UIOverlap::Reflect(engine::FieldVisitor& v) { v.Field("overlap", overlap); }

}  // namespace game
