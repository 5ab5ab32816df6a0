/*
 * Keeps component factories in a plain list in the order they were added; creating, checking and
 * listing each scan it from the front, comparing whole names.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>

namespace engine {

bool ComponentRegistry::Add(std::string name, Factory factory) {
  // This check keeps names unique, so Create can stop at its first match.
  if (Has(name)) return false;
  entries_.push_back(Entry{std::move(name), std::move(factory)});
  return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (e.name == name) return e.factory();
  }
  return nullptr;
}

bool ComponentRegistry::Has(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.name == name; });
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_)
    names.push_back(e.name);
  return names;
}

}  // namespace engine
