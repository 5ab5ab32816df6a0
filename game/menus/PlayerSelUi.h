#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

// What the main menu's plain buttons do: pick a character, quit, open a web page.
class PlayerSelUi final : public engine::Component {
  TOBOGGAN_COMPONENT(PlayerSelUi)

 public:
  void CarSelUi(int index);
  // Ends the run.
  void QuitGame();
  // Opens an http or https address in the system's browser.
  void UrlOpen(std::string url);

  const engine::MethodTable* Methods() const override;
};

}  // namespace game
