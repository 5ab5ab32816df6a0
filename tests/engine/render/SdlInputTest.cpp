#include "engine/app/SdlInput.h"

#include <gtest/gtest.h>

#include <SDL_touch.h>

#include <vector>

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

  InputSystem input;
  World world;
  SdlEventTranslator translator;
};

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

TEST_F(SdlInputTest, FocusAndMinimisingReachTheGame) {
  AppListener& listener = world.CreateObject("Listener").AddComponent<AppListener>();
  Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_FALSE(input.focused());
  Frame({WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
  EXPECT_TRUE(translator.minimized());
  Frame({WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_FALSE(translator.minimized());
  EXPECT_TRUE(input.focused());
  // A second minimise event is not a second pause; a restore without a minimise is no resume.
  Frame({WindowEvent(SDL_WINDOWEVENT_RESTORED)});
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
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

}  // namespace
}  // namespace engine
