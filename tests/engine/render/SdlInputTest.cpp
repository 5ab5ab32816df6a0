#include "engine/app/SdlInput.h"

#include <gtest/gtest.h>

#include <SDL_touch.h>

#include <functional>
#include <vector>

#include "../ui/UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}
SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Axis(Uint8 axis, Sint16 value, SDL_JoystickID which = 3) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}
SDL_Event PadButton(Uint32 type, Uint8 button, SDL_JoystickID which = 3) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = which;
  e.cbutton.button = button;
  e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
SDL_Event PadDevice(Uint32 type, Sint32 which) {
  SDL_Event e{};
  e.type = type;
  e.cdevice.which = which;
  return e;
}

// Records what the game hears of focus and pause.
class AppListener : public Component {
  TOBOGGAN_COMPONENT(AppListener)
 public:
  std::vector<std::string> heard;
  void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
};

// A window half the size of its drawable (a high-DPI screen), so a missing scale shows.
class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() : translator(input) {
    world.AddSystem(input);
    translator.SetSizes({270, 480}, {540, 960});
  }
  // Feeds the events, runs a frame, and returns the pointer the game saw in it.
  PointerState Frame(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events)
      translator.Translate(e);
    world.Step(1.0f / 60.0f);
    return input.pointer();
  }
  static void ExpectSame(const PointerState& a, const PointerState& b, const char* step) {
    EXPECT_EQ(a.pressedThisFrame, b.pressedThisFrame) << step;
    EXPECT_EQ(a.held, b.held) << step;
    EXPECT_EQ(a.releasedThisFrame, b.releasedThisFrame) << step;
    EXPECT_NEAR(a.position.x, b.position.x, 1e-3f) << step;
    EXPECT_NEAR(a.position.y, b.position.y, 1e-3f) << step;
  }

  // The pointer after a frame of `seconds` in which the controller's finger drags.
  PointerState Drag(float seconds) {
    translator.Advance(seconds);
    world.Step(seconds);
    return input.pointer();
  }

  InputSystem input;
  World world;
  SdlEventTranslator translator;
};

// Where the controller's finger goes down without a focused control: low in the middle of the
// 540 x 960 picture.
constexpr float kPadX = 270.0f;
constexpr float kPadY = 720.0f;
// How far a fully deflected stick drags the finger in 0.1 s.
constexpr float kFullDragIn100Ms = SdlEventTranslator::kDragWidthsPerSecond * 540.0f * 0.1f;

// The same gesture by mouse and by finger gives the game the same pointer, frame by frame.
TEST_F(SdlInputTest, MouseAndTouchBecomeTheSamePointer) {
  const PointerState mouse[] = {
      Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 135, 240)}),
      Frame({MouseMotion(200, 300)}),
      Frame({}),
      Frame({MouseButton(SDL_MOUSEBUTTONUP, 200, 300)}),
      Frame({}),
  };
  const PointerState touch[] = {
      Frame({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)}),
      Frame({Finger(SDL_FINGERMOTION, 7, 200.0f / 270.0f, 300.0f / 480.0f)}),
      Frame({}),
      Frame({Finger(SDL_FINGERUP, 7, 200.0f / 270.0f, 300.0f / 480.0f)}),
      Frame({}),
  };
  const char* steps[] = {"down", "drag", "held", "up", "after"};
  for (int i = 0; i < 5; ++i)
    ExpectSame(mouse[i], touch[i], steps[i]);

  // In drawable pixels: the window's point (135, 240) is the middle of the 540 x 960 picture.
  EXPECT_TRUE(mouse[0].pressedThisFrame);
  EXPECT_FLOAT_EQ(mouse[0].position.x, 270.0f);
  EXPECT_FLOAT_EQ(mouse[0].position.y, 480.0f);
  EXPECT_TRUE(mouse[2].held);
  EXPECT_FLOAT_EQ(mouse[2].position.x, 400.0f);
  EXPECT_FLOAT_EQ(mouse[2].position.y, 600.0f);
  EXPECT_TRUE(mouse[3].releasedThisFrame);
  EXPECT_FALSE(mouse[4].held);
}

TEST_F(SdlInputTest, IgnoresWhatIsNotThePrimaryPointer) {
  // Mouse events SDL makes up from touches, and touches it makes up from the mouse.
  EXPECT_FALSE(
      Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}).held);
  EXPECT_FALSE(Frame({Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)}).held);
  // Other mouse buttons.
  EXPECT_FALSE(Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)}).held);
  EXPECT_FALSE(Frame({MouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT)}).releasedThisFrame);

  // A second finger neither moves nor lifts the pointer of the first.
  const PointerState down = Frame({Finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f)});
  EXPECT_TRUE(down.pressedThisFrame);
  const PointerState second =
      Frame({Finger(SDL_FINGERDOWN, 2, 0.75f, 0.75f), Finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f),
             Finger(SDL_FINGERUP, 2, 0.8f, 0.8f)});
  EXPECT_TRUE(second.held);
  EXPECT_FALSE(second.releasedThisFrame);
  EXPECT_FLOAT_EQ(second.position.x, 135.0f);
  // While the finger holds the pointer, the mouse does not take it over.
  EXPECT_TRUE(Frame({MouseButton(SDL_MOUSEBUTTONUP, 10, 10)}).held);
  EXPECT_TRUE(Frame({Finger(SDL_FINGERUP, 1, 0.25f, 0.25f)}).releasedThisFrame);
  // Once the finger is up the next finger becomes the pointer.
  EXPECT_TRUE(Frame({Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f)}).pressedThisFrame);
  EXPECT_EQ(translator.activeFinger(), SDL_FingerID{2});
}

TEST_F(SdlInputTest, LosingTheFocusOrMinimisingIsLeavingOnceAndGettingBothBackIsReturning) {
  // Window managers differ in which of these they send and in what order; the game must hear one
  // leave and one return whatever the order, or the reminders and the app-open ad count twice.
  struct Case {
    const char* what;
    std::vector<SDL_WindowEventID> events;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"another window takes the focus and gives it back",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
       {"blur", "focus"}},
      {"focus lost, then minimised, restored, focus back",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
        SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
       {"blur", "pause", "resume", "focus"}},
      {"minimised before the focus goes, focus back before the restore",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
        SDL_WINDOWEVENT_RESTORED},
       {"blur", "pause", "resume", "focus"}},
      {"minimised and restored without any focus events",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
       {"blur", "pause", "resume", "focus"}},
      {"restored without the focus: still away until it comes",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
       {"blur", "pause", "resume"}},
      {"un-minimised by maximising",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED},
       {"blur", "pause", "resume", "focus"}},
      {"restore or focus while present: nothing",
       {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputSystem input;
    World world;
    world.AddSystem(input);
    SdlEventTranslator translator(input);
    AppListener& listener = world.CreateObject("Listener").AddComponent<AppListener>();
    for (const SDL_WindowEventID id : c.events)
      translator.Translate(WindowEvent(static_cast<Uint8>(id)));
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(listener.heard, c.heard);
    const bool away = !c.heard.empty() && c.heard.back() != "focus";
    EXPECT_EQ(input.focused(), !away);
    EXPECT_EQ(translator.present(), !away);
  }
}

TEST_F(SdlInputTest, KeysAndWindowEventsBecomeWindowActions) {
  struct Case {
    SDL_Event event;
    WindowAction expected;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const Case cases[] = {
      {quit, WindowAction::Quit},
      {WindowEvent(SDL_WINDOWEVENT_CLOSE), WindowAction::Quit},
      {Key(SDLK_F11), WindowAction::ToggleFullscreen},
      {Key(SDLK_F12), WindowAction::Screenshot},
      {Key(SDLK_F1), WindowAction::ToggleOverlay},
      {Key(SDLK_F11, 1), WindowAction::None},  // a held key repeating
      {Key(SDLK_a), WindowAction::None},
      {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), WindowAction::Resized},
      {MouseMotion(1, 1), WindowAction::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(translator.Translate(c.event), c.expected) << c.event.type;
}

TEST_F(SdlInputTest, StickPutsTheFingerDownDragsItAndReleasingLiftsIt) {
  // A stick resting a little off centre is no touch.
  EXPECT_FALSE(Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 6000)}).held);

  const PointerState down = Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)});
  EXPECT_TRUE(down.pressedThisFrame);
  EXPECT_FLOAT_EQ(down.position.x, kPadX);
  EXPECT_FLOAT_EQ(down.position.y, kPadY);
  EXPECT_TRUE(translator.gamepadHolds());

  // Held to the right, the finger keeps travelling right, as a drag does; to the left, left.
  EXPECT_NEAR(Drag(0.1f).position.x, kPadX + kFullDragIn100Ms, 1e-3f);
  EXPECT_NEAR(Drag(0.1f).position.x, kPadX + 2 * kFullDragIn100Ms, 1e-3f);
  Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768)});
  const PointerState left = Drag(0.1f);
  EXPECT_TRUE(left.held);
  EXPECT_NEAR(left.position.x, kPadX + kFullDragIn100Ms, 1e-3f);
  // Half way past the dead zone drags at half speed; the vertical axis never steers.
  Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 20479), Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767)});
  EXPECT_NEAR(Drag(0.1f).position.x, kPadX + 1.5f * kFullDragIn100Ms, 0.05f);

  // Back inside the dead zone: the finger lifts where it was, which the race takes as the pause.
  const PointerState lifted = Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 2000)});
  EXPECT_TRUE(lifted.releasedThisFrame);
  EXPECT_FALSE(lifted.held);
  EXPECT_FALSE(translator.gamepadHolds());
  // A long stall in a frame is not a long drag: nothing moves once the finger is up.
  EXPECT_FALSE(Drag(5.0f).held);
}

TEST_F(SdlInputTest, TriggersSteerEachWayAndReleasingBothLifts) {
  EXPECT_TRUE(Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)}).pressedThisFrame);
  EXPECT_NEAR(Drag(0.1f).position.x, kPadX + kFullDragIn100Ms, 1e-3f);
  // Both pulled: they cancel out, the finger stays put and held.
  Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)});
  const PointerState both = Drag(0.1f);
  EXPECT_TRUE(both.held);
  EXPECT_NEAR(both.position.x, kPadX + kFullDragIn100Ms, 1e-3f);
  // The right one let go: the left one steers left, and the finger is still down.
  const PointerState leftOnly = Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)});
  EXPECT_FALSE(leftOnly.releasedThisFrame);
  EXPECT_NEAR(Drag(0.1f).position.x, kPadX, 1e-3f);
  EXPECT_TRUE(Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0)}).releasedThisFrame);
}

TEST_F(SdlInputTest, EveryFaceButtonIsATouchAndOtherButtonsAreNot) {
  for (const Uint8 button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                             SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y}) {
    SCOPED_TRACE(static_cast<int>(button));
    const PointerState down = Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, button)});
    EXPECT_TRUE(down.pressedThisFrame);
    EXPECT_FLOAT_EQ(down.position.x, kPadX);
    EXPECT_TRUE(Frame({}).held);
    EXPECT_TRUE(Frame({PadButton(SDL_CONTROLLERBUTTONUP, button)}).releasedThisFrame);
  }
  // Two face buttons: the finger lifts with the last of them, and a stick still held keeps it.
  Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
         PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)});
  EXPECT_TRUE(Frame({PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)}).held);
  Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)});
  EXPECT_TRUE(Frame({PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B)}).held);
  EXPECT_TRUE(Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 0)}).releasedThisFrame);

  for (const Uint8 button : {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                             SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_LEFTSTICK})
    EXPECT_FALSE(Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, button)}).held) << int{button};
  // The controller's Back button is the phone's back key.
  bool back = false;
  input.onBack = [&back] { back = true; };
  Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_BACK)});
  EXPECT_TRUE(back);
}

TEST_F(SdlInputTest, UnpluggingTheSteeringControllerLiftsTheFingerAndAnotherCanTakeOver) {
  Frame({PadDevice(SDL_CONTROLLERDEVICEADDED, 0)});
  EXPECT_TRUE(Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767, 3)}).pressedThisFrame);
  // A second controller does not steer while the first holds the finger.
  Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768, 4)});
  EXPECT_NEAR(Drag(0.1f).position.x, kPadX + kFullDragIn100Ms, 1e-3f);
  // Removing the other one changes nothing; removing the steering one lifts the finger.
  EXPECT_TRUE(Frame({PadDevice(SDL_CONTROLLERDEVICEREMOVED, 4)}).held);
  const PointerState unplugged = Frame({PadDevice(SDL_CONTROLLERDEVICEREMOVED, 3)});
  EXPECT_TRUE(unplugged.releasedThisFrame);
  EXPECT_FALSE(translator.gamepadHolds());
  // Its last axis values are gone with it, and the next controller starts from rest.
  EXPECT_FALSE(Drag(0.1f).held);
  EXPECT_TRUE(Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 4)}).held);
  EXPECT_TRUE(
      Frame({PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A, 4)}).releasedThisFrame);
}

TEST_F(SdlInputTest, LeavingTheWindowLetsGoOfWhatTheControllerHeld) {
  for (const SDL_WindowEventID leave : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    SCOPED_TRACE(static_cast<int>(leave));
    Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767),
           PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)});
    ASSERT_TRUE(translator.gamepadHolds());
    EXPECT_TRUE(Frame({WindowEvent(static_cast<Uint8>(leave))}).releasedThisFrame);
    EXPECT_FALSE(translator.gamepadHolds());
    // Back in the window nothing is held until the controller moves again.
    Frame({WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_FALSE(Drag(0.1f).held);
    EXPECT_TRUE(Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)}).pressedThisFrame);
    Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 0)});
  }
}

TEST_F(SdlInputTest, MouseAndControllerTakeTurnsWithThePointer) {
  Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)});
  // The mouse holds it: the stick neither presses nor drags.
  const PointerState stick = Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)});
  EXPECT_FALSE(translator.gamepadHolds());
  EXPECT_FLOAT_EQ(Drag(0.1f).position.x, 20.0f);
  EXPECT_FALSE(stick.pressedThisFrame);
  Frame({MouseButton(SDL_MOUSEBUTTONUP, 10, 10), Axis(SDL_CONTROLLER_AXIS_LEFTX, 0)});
  // The controller holds it: the mouse neither presses, moves nor lifts it.
  EXPECT_TRUE(Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)}).held);
  const PointerState mouse = Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), MouseMotion(50, 50),
                                    MouseButton(SDL_MOUSEBUTTONUP, 50, 50)});
  EXPECT_TRUE(mouse.held);
  EXPECT_FLOAT_EQ(mouse.position.x, kPadX);
  EXPECT_TRUE(
      Frame({PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)}).releasedThisFrame);
}

// The same menu walk with the controller's d-pad and face buttons and with the keyboard.
struct MenuKeys {
  const char* device;
  std::function<SDL_Event(bool down)> press;  // the touch-like button
  std::function<SDL_Event(bool down, int dx, int dy)> move;
};

SDL_Event KeyEvent(SDL_Keycode key, bool down) {
  SDL_Event e = Key(key);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  return e;
}

TEST(SdlInputFocusTest, ArrowsMoveTheFocusAndThePressButtonTapsTheFocusedControl) {
  const MenuKeys devices[] = {
      {"controller",
       [](bool down) {
         return PadButton(down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP,
                          SDL_CONTROLLER_BUTTON_X);
       },
       [](bool down, int dx, int dy) {
         const Uint8 button = dx > 0   ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                              : dx < 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                              : dy > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                                       : SDL_CONTROLLER_BUTTON_DPAD_UP;
         return PadButton(down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP, button);
       }},
      {"keyboard", [](bool down) { return KeyEvent(SDLK_RETURN, down); },
       [](bool down, int dx, int dy) {
         const SDL_Keycode key = dx > 0   ? SDLK_RIGHT
                                 : dx < 0 ? SDLK_LEFT
                                 : dy > 0 ? SDLK_DOWN
                                          : SDLK_UP;
         return KeyEvent(key, down);
       }},
  };
  for (const MenuKeys& device : devices) {
    SCOPED_TRACE(device.device);
    InputSystem input;
    testing::UiScene scene;
    scene.world.AddSystem(input);
    input.onPointer = [&scene](const PointerState& p) {
      scene.ui.SetPointer({p.pressedThisFrame, p.held, p.releasedThisFrame, p.position});
    };
    SdlEventTranslator translator(input, &scene.ui);
    translator.SetSizes({1080, 1920}, {1080, 1920});
    GameObject& canvas = scene.MakeCanvas("Canvas");
    int leftClicks = 0, rightClicks = 0;
    scene.MakeButton("Left", canvas, {100, 200, 300, 150}, leftClicks);
    Button& right = scene.MakeButton("Right", canvas, {680, 200, 300, 150}, rightClicks);
    const auto frame = [&](std::initializer_list<SDL_Event> events) {
      for (const SDL_Event& e : events)
        translator.Translate(e);
      scene.world.Step(testing::UiScene::kFrame);
    };
    frame({});
    const auto tap = [&] {
      frame({device.press(true)});
      frame({device.press(false)});
      frame({});
    };
    const auto step = [&](int dx, int dy) {
      frame({device.move(true, dx, dy)});
      frame({device.move(false, dx, dy)});
    };

    // Without a focus the press is no tap on either button.
    tap();
    EXPECT_EQ(leftClicks + rightClicks, 0);

    step(0, 1);
    step(1, 0);
    EXPECT_EQ(scene.ui.focused(), &right);
    tap();
    EXPECT_EQ(rightClicks, 1);
    EXPECT_EQ(leftClicks, 0);
    step(-1, 0);
    tap();
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 1);
    EXPECT_FALSE(input.pointer().held);
  }
}

}  // namespace
}  // namespace engine
