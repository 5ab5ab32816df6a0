#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <vector>

#include "engine/services/Haptics.h"

namespace engine {

// The game controllers plugged in while the window runs: opened as SDL announces them (those
// present at the start included) and closed as they go, so one can come and go mid-race. Each
// rumble plays on every open controller that can rumble.
class Gamepads final : public RumbleOutput {
 public:
  // Starts SDL's game-controller subsystem; without it (no joystick support) there are simply
  // no controllers.
  Gamepads();
  ~Gamepads() override;
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Opens or closes a controller on its added or removed event; other events are ignored.
  void HandleEvent(const SDL_Event& event);
  void PlayRumble(const Rumble& rumble) override;

  std::size_t count() const { return open_.size(); }

 private:
  bool started_ = false;
  std::vector<SDL_GameController*> open_;
};

}  // namespace engine
