#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// Component types by name, so scene files can create them. Each module offers a function that
// registers its types; programs call the ones they use.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  // Also builds the type's table of named methods now, at start-up, so that the first call by
  // name in a race (a delayed call on a contact) allocates nothing.
  template <class T>
  void Register() {
    Add(T::kTypeName, [] { return std::make_unique<T>(); });
    std::make_unique<T>()->Methods();
  }
  // Adds a type; registering a name twice keeps the first and returns false.
  bool Add(std::string name, Factory factory);
  // A new component of the named type, or null when the name is unknown.
  std::unique_ptr<Component> Create(std::string_view name) const;
  bool Has(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::string name;
    Factory factory;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
