#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/fx/FreshOnCopy.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

// A state the animator moves to when a trigger fires.
struct AnimatorTransition {
  std::string trigger;
  std::string state;

  void Reflect(FieldVisitor& v) {
    v.Field("trigger", trigger);
    v.Field("state", state);
  }
};

// The animation controller of a model. It plays no clips itself: it keeps what was asked of it
// (the triggers fired, in order and counted, and the integer, bool and float parameters) and a
// current state name that the renderer shows. A fired trigger stays pending until a transition
// takes it: at once while the animator is enabled and active, otherwise as soon as it becomes so.
// A trigger no transition names stays pending until ResetTrigger. Unset parameters read 0 / false.
class Animator final : public Component {
  TOBOGGAN_COMPONENT(Animator)

 public:
  // Name of the controller asset that the renderer animates the model with.
  std::string controller;
  // The state before any transition.
  std::string defaultState;
  // Checked in order; the first one whose trigger is pending is taken.
  std::vector<AnimatorTransition> transitions;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // True while the trigger is set and no transition has taken it yet.
  bool GetTrigger(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;

  // The latest triggers set (up to kHistoryKept), oldest first.
  static constexpr std::size_t kHistoryKept = 64;
  const std::vector<std::string>& triggerHistory() const { return asked_->history; }
  // How often a trigger has been set.
  int TriggerCount(const std::string& name) const;
  const std::string& state() const { return asked_->entered ? asked_->state : defaultState; }

  void ReserveStorage() override;
  void OnEnable() override;

 private:
  // The few named values of one animator, in a flat list reserved at scene load, so that setting
  // one in a race frame allocates nothing.
  template <class T>
  class Table {
   public:
    void reserve(std::size_t count) { entries_.reserve(count); }
    T& operator[](std::string_view name) {
      for (auto& [key, value] : entries_)
        if (key == name) return value;
      return entries_.emplace_back(std::string(name), T{}).second;
    }
    const T* Find(std::string_view name) const {
      for (const auto& [key, value] : entries_)
        if (key == name) return &value;
      return nullptr;
    }

   private:
    std::vector<std::pair<std::string, T>> entries_;
  };
  struct Asked {
    std::vector<std::string> history;
    Table<int> triggerCounts;
    std::vector<std::string> pending;
    Table<int> integers;
    Table<bool> bools;
    Table<float> floats;
    std::string state;
    bool entered = false;
  };
  void TakeTransitions();

  FreshOnCopy<Asked> asked_;
};

}  // namespace engine
