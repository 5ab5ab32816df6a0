/*
 * Keeps a list of opened SDL controllers in step with plug and unplug events and sends each rumble
 * to all of them. The constructor opens no controller itself; devices enter the list only through
 * HandleEvent. If the subsystem fails to start, events are ignored and the list stays empty, so a
 * rumble loops over nothing.
 */
#include "engine/app/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// A controller count no desk reaches; past it new ones are ignored, so a flood of devices cannot
// grow the list without end.
constexpr std::size_t kMaxControllers = 8;

Uint16 MotorStrength(float share) {
  // Clamping first keeps the result within 16 bits: 0.5 gives 32767.5, rounded to 32768, and 1.7
  // gives 65535 instead of wrapping.
  return static_cast<Uint16>(std::lround(std::clamp(share, 0.0f, 1.0f) * 65535.0f));
}
}  // namespace

Gamepads::Gamepads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info("game controllers unavailable: {}", SDL_GetError());
    return;
  }
  started_ = true;
}

Gamepads::~Gamepads() {
  // Handles are closed while the subsystem still runs, since quitting it can invalidate them.
  for (SDL_GameController* controller : open_)
    SDL_GameControllerClose(controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::HandleEvent(const SDL_Event& event) {
  if (!started_) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    if (open_.size() >= kMaxControllers) return;
    // An added event carries a device index, which shifts as devices come and go, so it is turned
    // into the lasting instance id before comparing.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
    const bool known = std::any_of(open_.begin(), open_.end(), [id](SDL_GameController* c) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    // A second entry for the same device would send it each rumble twice.
    if (known) return;
    SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
    if (!controller) {
      Log::Warning("game controller: cannot open it: {}", SDL_GetError());
      return;
    }
    open_.push_back(controller);
    const char* name = SDL_GameControllerName(controller);
    Log::Info("game controller connected: {}{}", name ? name : "unnamed",
              SDL_GameControllerHasRumble(controller) ? " (rumble)" : "");
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    // Here `which` is already an instance id, unlike in the added event.
    const auto gone = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* c) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == event.cdevice.which;
    });
    if (gone == open_.end()) return;
    SDL_GameControllerClose(*gone);
    open_.erase(gone);
    Log::Info("game controller disconnected");
  }
}

// A negative duration becomes 0, because -1 cast to Uint32 would rumble for about 49 days.
void Gamepads::PlayRumble(const Rumble& rumble) {
  for (SDL_GameController* controller : open_) {
    // A controller without motors says so by failing; there is nothing to tell the player.
    SDL_GameControllerRumble(controller, MotorStrength(rumble.lowFrequency),
                             MotorStrength(rumble.highFrequency),
                             static_cast<Uint32>(std::max(rumble.milliseconds, 0)));
  }
}

}  // namespace engine
