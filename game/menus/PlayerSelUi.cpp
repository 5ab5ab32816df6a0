/*
 * Forwards menu button presses to whatever carries them out: the live selection screen, the world,
 * or the browser service. It keeps no state, and a character or page request that can't be served
 * is logged and dropped.
 */
#include "game/menus/PlayerSelUi.h"

#include "engine/core/Log.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/services/Browser.h"
#include "game/menus/PlayerSelection.h"

namespace game {

void PlayerSelUi::CarSelUi(int index) {
  // Looked up at each press, so the button needs no reference of its own to the screen.
  if (PlayerSelection* selection = PlayerSelection::instance.get()) {
    selection->SetCarIndex(index);
  } else {
    engine::Log::Error("PlayerSelUi: no selection screen to pick character {} on", index);
  }
}

void PlayerSelUi::QuitGame() { world().Quit(); }

void PlayerSelUi::UrlOpen(std::string url) {
  engine::BrowserService* browser = world().Service<engine::BrowserService>();
  // A missing service and a refused address end in the same log entry.
  if (!browser || !browser->Open(url))
    engine::Log::Error("PlayerSelUi: cannot open '{}' (only http and https addresses open)", url);
}

const engine::MethodTable* PlayerSelUi::Methods() const {
  static const engine::MethodTable table = engine::MethodTable()
                                               .Add("CarSelUi", &PlayerSelUi::CarSelUi)
                                               .Add("QuitGame", &PlayerSelUi::QuitGame)
                                               .Add("UrlOpen", &PlayerSelUi::UrlOpen);
  return &table;
}

}  // namespace game
