#include "engine/app/Gamepads.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>

#include "engine/app/SdlInput.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// What the controller's motors were last told, as SDL hands it to the device.
struct Motors {
  int calls = 0;
  Uint16 low = 0;
  Uint16 high = 0;
};

int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
  Motors& motors = *static_cast<Motors*>(userdata);
  ++motors.calls;
  motors.low = low;
  motors.high = high;
  return 0;
}

// A controller plugged in through SDL's virtual joystick driver: SDL announces it, maps it as a
// game controller and passes rumble to it like a real pad.
class VirtualPad {
 public:
  explicit VirtualPad(Motors& motors) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    desc.name = "test pad";
    desc.userdata = &motors;
    desc.Rumble = RecordRumble;
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualPad() { Unplug(); }
  bool ok() const { return joystick_ != nullptr; }
  void Unplug() {
    if (!joystick_) return;
    // Detaching goes by the device's current index, which an earlier unplug may have moved.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  void SetAxis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

class GamepadsTest : public ::testing::Test {
 protected:
  GamepadsTest() : translator(input) { world.AddSystem(input); }

  // One frame of the window's loop: SDL's events to the controllers and the translator.
  PointerState Frame() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      gamepads.HandleEvent(event);
      translator.Translate(event);
    }
    translator.Advance(1.0f / 60.0f);
    world.Step(1.0f / 60.0f);
    return input.pointer();
  }

  static Uint16 Strength(float share) { return static_cast<Uint16>(std::lround(share * 65535.0f)); }

  Gamepads gamepads;
  InputSystem input;
  World world;
  SdlEventTranslator translator;
};

TEST_F(GamepadsTest, EachPatternRumblesOnAPluggedControllerAndNothingBreaksWhenItGoes) {
  Motors motors;
  auto pad = std::make_unique<VirtualPad>(motors);
  if (!pad->ok()) GTEST_SKIP() << "SDL has no virtual joysticks here: " << SDL_GetError();
  Frame();
  ASSERT_EQ(gamepads.count(), 1u);

  for (const HapticPattern pattern :
       {HapticPattern::LightImpact, HapticPattern::MediumImpact, HapticPattern::HeavyImpact,
        HapticPattern::Success, HapticPattern::Failure}) {
    SCOPED_TRACE(HapticPatternName(pattern));
    const Rumble rumble = RumbleFor(pattern);
    const int before = motors.calls;
    gamepads.PlayRumble(rumble);
    EXPECT_EQ(motors.calls, before + 1);
    EXPECT_EQ(motors.low, Strength(rumble.lowFrequency));
    EXPECT_EQ(motors.high, Strength(rumble.highFrequency));
  }

  // Mid-race: the stick steers, then the controller is pulled out.
  pad->SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_TRUE(Frame().pressedThisFrame);
  EXPECT_TRUE(translator.gamepadHolds());
  pad->Unplug();
  const PointerState unplugged = Frame();
  EXPECT_TRUE(unplugged.releasedThisFrame);
  EXPECT_EQ(gamepads.count(), 0u);
  const int before = motors.calls;
  gamepads.PlayRumble(RumbleFor(HapticPattern::HeavyImpact));
  EXPECT_EQ(motors.calls, before);

  // Plugged in again, it is opened again and rumbles again.
  Motors again;
  VirtualPad second(again);
  ASSERT_TRUE(second.ok());
  Frame();
  EXPECT_EQ(gamepads.count(), 1u);
  gamepads.PlayRumble(RumbleFor(HapticPattern::Success));
  EXPECT_EQ(again.calls, 1);
  EXPECT_EQ(again.high, Strength(RumbleFor(HapticPattern::Success).highFrequency));
}

}  // namespace
}  // namespace engine
