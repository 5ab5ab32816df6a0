/*
 * Records the triggers and named parameters set on an animator and turns triggers into state
 * changes. A trigger goes into a bounded history, a count and a pending list. TakeTransitions then
 * matches the pending list against the transitions, either straight away or from OnEnable if the
 * animator was inactive. Parameters are only stored and read back; no transition looks at them.
 */
#include "engine/fx/Animator.h"

#include <algorithm>

#include "engine/scene/Methods.h"

namespace engine {

namespace {
// T comes from both the fallback and the type Find returns, so the fallback must match the table
// exactly: 0.0f for floats, not 0.
template <class T, class Table>
T ValueOr(const Table& table, const std::string& name, T fallback) {
  const T* found = table.Find(name);
  return found ? *found : fallback;
}
}  // namespace

void Animator::Reflect(FieldVisitor& v) {
  v.Field("controller", controller);
  v.Field("defaultState", defaultState);
  v.Field("transitions", transitions);
}

const MethodTable* Animator::Methods() const {
  static const MethodTable table = MethodTable()
                                       .Add("SetTrigger", &Animator::SetTrigger)
                                       .Add("ResetTrigger", &Animator::ResetTrigger)
                                       .Add("GetTrigger", &Animator::GetTrigger)
                                       .Add("SetInteger", &Animator::SetInteger)
                                       .Add("GetInteger", &Animator::GetInteger)
                                       .Add("SetBool", &Animator::SetBool)
                                       .Add("GetBool", &Animator::GetBool)
                                       .Add("SetFloat", &Animator::SetFloat)
                                       .Add("GetFloat", &Animator::GetFloat)
                                       .Add("TriggerCount", &Animator::TriggerCount);
  return &table;
}

void Animator::ReserveStorage() {
  // Starting capacities, not limits: a ninth name is still stored, but the list has to grow for
  // it.
  constexpr std::size_t kPendingKept = 8;
  constexpr std::size_t kNamesKept = 8;
  Asked& a = *asked_;
  a.history.reserve(kHistoryKept);
  a.pending.reserve(kPendingKept);
  a.triggerCounts.reserve(kNamesKept);
  a.integers.reserve(kNamesKept);
  a.bools.reserve(kNamesKept);
  a.floats.reserve(kNamesKept);
}

void Animator::SetTrigger(const std::string& name) {
  Asked& a = *asked_;
  // Dropping the oldest entry first keeps the size within kHistoryKept, so the reserved block is
  // never outgrown.
  if (a.history.size() == kHistoryKept) a.history.erase(a.history.begin());
  a.history.push_back(name);
  ++a.triggerCounts[name];
  // Set twice before being taken, a trigger is pending once but counted twice.
  if (std::find(a.pending.begin(), a.pending.end(), name) == a.pending.end())
    a.pending.push_back(name);
  if (isActiveAndEnabled()) TakeTransitions();
}

// Only the pending entry goes; the history, the count and any state already entered stay.
void Animator::ResetTrigger(const std::string& name) { std::erase(asked_->pending, name); }

bool Animator::GetTrigger(const std::string& name) const {
  const auto& pending = asked_->pending;
  return std::find(pending.begin(), pending.end(), name) != pending.end();
}

void Animator::SetInteger(const std::string& name, int value) { asked_->integers[name] = value; }
int Animator::GetInteger(const std::string& name) const {
  return ValueOr(asked_->integers, name, 0);
}

void Animator::SetBool(const std::string& name, bool value) { asked_->bools[name] = value; }
bool Animator::GetBool(const std::string& name) const {
  return ValueOr(asked_->bools, name, false);
}

void Animator::SetFloat(const std::string& name, float value) { asked_->floats[name] = value; }
float Animator::GetFloat(const std::string& name) const {
  return ValueOr(asked_->floats, name, 0.0f);
}

int Animator::TriggerCount(const std::string& name) const {
  return ValueOr(asked_->triggerCounts, name, 0);
}

void Animator::OnEnable() { TakeTransitions(); }

// Pending triggers are taken in the order they were set; each moves the state along the first
// transition that names it.
void Animator::TakeTransitions() {
  // With a to A and b to B, pending b then a passes through B and ends in A. The current state is
  // never consulted, so a transition applies from any state.
  Asked& a = *asked_;
  std::erase_if(a.pending, [&](const std::string& trigger) {
    for (const AnimatorTransition& t : transitions) {
      if (t.trigger != trigger) continue;
      a.state = t.state;
      // From here on state() reports the entered state instead of defaultState.
      a.entered = true;
      return true;
    }
    return false;
  });
}

}  // namespace engine
