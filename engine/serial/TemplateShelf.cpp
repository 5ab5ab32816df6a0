/*
 * Finds the shelf by its component rather than its name, and maps files to template roots and back
 * by linear search, through references that turn null when a root is destroyed.
 */
#include "engine/serial/TemplateShelf.h"

#include "engine/scene/World.h"

namespace engine {

TemplateShelf* TemplateShelf::Of(const World& world) {
  for (GameObject* root : world.RootObjects()) {
    // A shelf awaiting destruction is passed over, so its templates are not handed out.
    if (root->destroyRequested()) continue;
    if (auto* shelf = root->GetComponent<TemplateShelf>()) return shelf;
  }
  return nullptr;
}

bool TemplateShelf::IsShelf(const GameObject& object) {
  return object.GetComponent<TemplateShelf>() != nullptr;
}

GameObject* TemplateShelf::Find(std::string_view file) const {
  for (const Entry& entry : entries_) {
    // An entry whose root is gone counts as not loaded.
    if (entry.file == file && entry.root) return entry.root.get();
  }
  return nullptr;
}

void TemplateShelf::Add(std::string file, GameObject& root) {
  // Entries of templates destroyed since (a load that failed half-way) are dropped here.
  std::erase_if(entries_, [](const Entry& e) { return !e.root; });
  entries_.push_back(Entry{std::move(file), Ref<GameObject>(root)});
}

const std::string* TemplateShelf::FileOf(const GameObject& object) const {
  for (const Entry& entry : entries_) {
    if (entry.root.get() == &object) return &entry.file;
  }
  return nullptr;
}

}  // namespace engine
