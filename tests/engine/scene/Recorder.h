/*
 * Turns a component's lifecycle calls into an ordered list of strings that tests can compare. Each
 * hook goes through one note-writing method that appends to a vector owned by the test, so several
 * recorders sharing it show their relative order.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine::testing {

// Writes "<label>.<Hook>" into a shared journal from every lifecycle hook, and can run a custom
// action from any of them.
class Recorder : public Component {
  TOBOGGAN_COMPONENT(Recorder)

 public:
  Recorder(std::vector<std::string>& journal, std::string label)
      : journal(&journal), label(std::move(label)) {}

  // Not owned: the vector must outlive the component, since OnDisable and OnDestroy still append
  // to it during teardown.
  std::vector<std::string>* journal = nullptr;
  std::string label;
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onAwake;

  void Awake() override {
    // The entry is written before the custom action runs, so whatever the action journals comes
    // after it.
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Note(const std::string& what) {
    if (journal) journal->push_back(label + "." + what);
  }
};

inline Recorder& AddRecorder(GameObject& object, std::vector<std::string>& journal,
                             std::string label) {
  return object.AddComponent<Recorder>(journal, std::move(label));
}

}  // namespace engine::testing
