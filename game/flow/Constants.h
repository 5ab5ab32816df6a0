#pragma once

#include <string_view>

#include "engine/tween/Tween.h"
#include "game/flow/SavedState.h"

namespace engine {
class Text;
}

namespace game::Brindle {

// Texts and helpers shared by the game's screens.
class Constants {
 public:
  // The stored-settings key of the player's level number.
  static constexpr std::string_view CurrentLevel = SavedState::kCurrentLevel.name;

  // An endless pulse of the text's alpha, from where it stands to `to` over `time` seconds and
  // back again. The tween is tagged with the name of the text's object, so KillByTag(that name)
  // stops it.
  static engine::Tween FadeInOutAnimation(engine::Text& text, float to, float time);
};

}  // namespace game::Brindle
