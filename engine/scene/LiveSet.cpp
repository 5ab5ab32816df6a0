/*
 * Keeps each set's members sorted by scene order, so adding and removing both find their place by
 * binary search.
 */
#include "engine/scene/LiveSet.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Scene order: the owner's creation first, then the component's own place among its owner's.
bool Before(const Component* a, const Component* b) {
  const std::uint64_t ownerA = a->gameObject().sceneOrder();
  const std::uint64_t ownerB = b->gameObject().sceneOrder();
  if (ownerA != ownerB) return ownerA < ownerB;
  return a->sceneOrder() < b->sceneOrder();
}
}  // namespace

void LiveSetBase::Insert(Component& component) {
  // The search relies on order numbers that stay fixed and differ between members; were a member's
  // numbers to change, it could be missed here and inserted again.
  const auto at = std::lower_bound(members_.begin(), members_.end(), &component, Before);
  if (at != members_.end() && *at == &component) return;
  members_.insert(at, &component);
}

void LiveSetBase::Erase(const Component& component) {
  const auto at = std::lower_bound(members_.begin(), members_.end(), &component, Before);
  if (at != members_.end() && *at == &component) members_.erase(at);
}

}  // namespace engine
