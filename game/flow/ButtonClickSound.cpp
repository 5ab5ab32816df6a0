/*
 * Attaches one click listener to each button found at start. The listeners hold a Ref to this
 * component and read its audio source and clip at the moment of the click, so a later change to
 * either takes effect.
 */
#include "game/flow/ButtonClickSound.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

void ButtonClickSound::Start() {
  // Without a source no listener is added and buttonCount() stays 0.
  if (!audio) {
    engine::Log::Error("ButtonClickSound on '" + gameObject().name() + "' has no audio source");
    return;
  }
  std::vector<engine::Button*> found;
  (buttons ? *buttons : gameObject()).GetComponentsInChildren(found, true);
  for (engine::Button* button : found) {
    button->onClick.AddListener([self = engine::Ref<ButtonClickSound>(this)] {
      // Both are checked on each click, because this component or its audio source may be
      // destroyed while the button lives on.
      if (self && self->audio) self->audio->PlayOneShot(self->clickClip);
    });
  }
  buttonCount_ = static_cast<int>(found.size());
}

void ButtonClickSound::Reflect(engine::FieldVisitor& v) {
  v.Field("buttons", buttons);
  v.Field("audio", audio);
  v.Field("clickClip", clickClip);
}

}  // namespace game
