/*
 * Builds a looping text fade: with a time of 0.5, one full pulse lasts 1 second. Texts whose
 * objects share a name also share the tag.
 */
#include "game/flow/Constants.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace game::Brindle {

engine::Tween Constants::FadeInOutAnimation(engine::Text& text, float to, float time) {
  return engine::FadeTo(text, to, time)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetTag(text.gameObject().name());
}

}  // namespace game::Brindle
