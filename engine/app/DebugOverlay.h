#pragma once

#include <array>
#include <memory>

#include <SDL_events.h>

namespace engine {

class GameWindow;
class GameObject;
class World;

// The developer's overlay (Dear ImGui), toggled with F1 and hidden at start: a graph of frame
// times, the time scale, the scene tree, and every reflected field of the selected object's
// components, editable in place. It draws after the game's frame and is never part of a
// screenshot. Built without ImGui it does nothing.
class DebugOverlay {
 public:
  // The window's GL context must be current.
  explicit DebugOverlay(GameWindow& window);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  bool available() const { return ready_; }
  bool visible() const { return visible_; }
  void Toggle() { visible_ = !visible_ && ready_; }

  // Hands an event to the overlay. True when the overlay is showing and wants the event (a click
  // on one of its windows), so the game should not also see it.
  bool ProcessEvent(const SDL_Event& event);
  void RecordFrame(float seconds);
  // Draws the overlay over what the frame has drawn, when it is showing.
  void Draw(World& world);

 private:
  void DrawStats(World& world);
  void DrawTree(World& world);
  void DrawNode(GameObject& object);
  void DrawInspector(World& world);

  GameWindow& window_;
  bool ready_ = false;
  bool visible_ = false;
  std::array<float, 180> frameTimes_{};
  int nextFrame_ = 0;
  GameObject* selected_ = nullptr;
};

}  // namespace engine
