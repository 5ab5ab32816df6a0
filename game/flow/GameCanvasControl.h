#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "game/ports/BackKeyPort.h"

namespace game {

class GameOverPanelControl;
class GameplayPanelControl;

// Where the current race stands. A new gameplay scene brings a new canvas in None.
enum class GameState : std::int32_t {
  None = 0,
  LevelStarted = 1,
  LevelFailed = 2,
  LevelCompleted = 3
};

inline constexpr engine::EnumEntry kGameStates[] = {
    {"None", 0}, {"LevelStarted", 1}, {"LevelFailed", 2}, {"LevelCompleted", 3}};
inline std::span<const engine::EnumEntry> EnumEntries(GameState) { return kGameStates; }

// The race-start notification: a list of callbacks, each tied to the object that subscribed.
// A subscriber that is destroyed without unsubscribing is simply dropped; callbacks may subscribe
// or unsubscribe (themselves or others) while the notification is running.
class TouchEvent {
 public:
  using Action = std::function<void()>;
  using Subscription = std::uint64_t;

  // Adds `action`, called as long as `subscriber` lives. Returns the handle to remove it with.
  Subscription Add(const engine::Object& subscriber, Action action);
  void Remove(Subscription subscription);
  // Removes every callback `subscriber` added.
  void Remove(const engine::Object& subscriber);
  // Calls every live subscriber, in the order they subscribed. Callbacks added during the call
  // wait for the next one; callbacks removed during it are not called.
  void Invoke();
  // Live subscribers.
  int Count() const;

 private:
  struct Entry {
    Subscription id = 0;
    engine::Ref<const engine::Object> subscriber;
    Action action;
  };
  void DropDead();

  std::vector<Entry> entries_;
  // Storage for Invoke's snapshot of the handles, sized as subscribers come.
  std::vector<Subscription> calling_;
  Subscription next_ = 1;
};

// The gameplay scene's screen canvas: holds the state of the current race, receives the tap
// that starts it and tells the race, and offers the home and resume buttons. The back key goes
// home, as the home button does.
//
// Player control and the AI racers live in the race library, which builds on this one, so the
// canvas never names their types: the AI racers (and anything else that waits for the start)
// subscribe to OnTouchEvent, and player control is the live component of type "Player", called
// by its method names (StartGame, PlayAnim, ResumeGame).
class GameCanvasControl final : public engine::Component, public BackKeyPort {
  TOBOGGAN_COMPONENT(GameCanvasControl)

 public:
  // The argument-less notification of OnTouchEvent.
  using TouchAction = TouchEvent::Action;

  // The canvas of the current gameplay scene.
  static inline engine::Ref<GameCanvasControl> Instance;

  GameState gameState = GameState::None;
  engine::Ref<GameplayPanelControl> gameplayPanelControl;
  // The game-over panel; reset whenever the canvas is enabled.
  engine::Ref<GameOverPanelControl> gameOverPanelControl;
  // Shown and hidden by player control while the game is paused.
  engine::Ref<engine::GameObject> PausePanel;
  // A cover shown while the main menu is being opened.
  engine::Ref<engine::GameObject> loading;
  // Told when the race-starting tap happens.
  static inline TouchEvent OnTouchEvent;
  // True while the pre-race match-making screen runs; player control does not pause then.
  bool isOnMultiplayerScreen = false;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // The race-start tap.
  void OnTouched();
  // The pause panel's resume button.
  void RemuseGame();
  // Back to the main menu.
  void Home();
  void OnBackKey() override { Home(); }

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;
};

}  // namespace game
