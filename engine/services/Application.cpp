/*
 * Records a quit request in a flag, logging only the first.
 */
#include "engine/services/Application.h"

#include "engine/core/Log.h"

namespace engine {

void ApplicationService::Quit() {
  if (!quitRequested_) Log::Info("Quitting the game");
  quitRequested_ = true;
}

}  // namespace engine
