/*
 * Pins down how an event behaves when its listeners change during a raise, and what a cloned
 * Button carries over. A listener removed before its turn is skipped in the same raise, while an
 * added one first runs in the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEvent.h"

namespace engine {
namespace {

TEST(UiEventTest, ListenersChangedWhileRaisingTakeEffectAfterwards) {
  UiEvent<int> event;
  std::vector<std::string> calls;
  // Captured by reference, because the id exists only once the second listener is added. In the
  // second raise it names a listener already gone, and removing it again changes nothing.
  UiEvent<int>::ListenerId second = 0;
  event.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.RemoveListener(second);  // removed before its turn: not called
    event.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = event.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });

  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  EXPECT_EQ(event.listenerCount(), 2u);

  calls.clear();
  event.Invoke(2);
  // The first listener adds another late one every time; that one waits for the next raise.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
  EXPECT_EQ(event.listenerCount(), 3u);
}

TEST(UiEventTest, ListenerMayRemoveItselfAndRaiseAgain) {
  UiEvent<> event;
  int calls = 0;
  UiEvent<>::ListenerId self = 0;
  self = event.AddListener([&] {
    ++calls;
    // Has to come before the nested raise, or the listener would call itself without end.
    event.RemoveListener(self);
    event.Invoke();  // nested raise: this listener is already gone
  });
  event.Invoke();
  event.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.listenerCount(), 0u);
}

// Bound calls are plain data and are copied; the lambda stays with the original, so the clone
// counts no listeners.
TEST(UiEventTest, CopiedButtonKeepsBoundCallsButNotCodeListeners) {
  World world;
  GameObject& target = world.CreateObject("Target");
  Button original;
  original.onClick.binding.calls.push_back({Ref<GameObject>(&target), "", "Play"});
  int clicks = 0;
  original.onClick.AddListener([&] { ++clicks; });

  const std::unique_ptr<Component> copy = original.Clone();
  const auto& button = static_cast<const Button&>(*copy);
  EXPECT_EQ(button.onClick.listenerCount(), 0u);
  ASSERT_EQ(button.onClick.binding.calls.size(), 1u);
  EXPECT_EQ(button.onClick.binding.calls[0].method, "Play");
  EXPECT_EQ(original.onClick.listenerCount(), 1u);
}

}  // namespace
}  // namespace engine
