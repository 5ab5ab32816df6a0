#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// The world's store of loaded templates: a hidden, inactive object named "__templates" that
// survives scene loads. Each template file is loaded once; its object tree waits under the shelf,
// never woken, and scene objects are copies of it. This component, on the shelf object, remembers
// which file each template root came from.
class TemplateShelf final : public Component {
  TOBOGGAN_COMPONENT(TemplateShelf)

 public:
  static constexpr const char* kObjectName = "__templates";

  // The world's shelf, or null when no template has been loaded yet.
  static TemplateShelf* Of(const World& world);
  // True for the shelf object itself.
  static bool IsShelf(const GameObject& object);

  // The root loaded from `file` (a canonical path), or null.
  GameObject* Find(std::string_view file) const;
  void Add(std::string file, GameObject& root);
  // The file a template root was loaded from, or null when `object` is not a template root.
  const std::string* FileOf(const GameObject& object) const;

 private:
  struct Entry {
    std::string file;
    Ref<GameObject> root;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
