/*
 * Turns object paths into objects and objects back into paths. Both directions number same-named
 * siblings in child order and share one rule for when a name needs an index, so a written path
 * leads back to its object as long as the hierarchy stays the same. A scope indexes its roots on
 * the first lookup and keeps those indexes, so later renames or moves are not seen through it. The
 * reference code at the end puts an object, or one of its components, into a slot.
 */
#include "engine/serial/ObjectPath.h"

#include <charconv>

#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"
#include "engine/serial/TemplateShelf.h"

namespace engine {

namespace {

// The name is a view into the parsed path, so that text must outlive the segment.
struct Segment {
  std::string_view name;
  std::size_t index = 0;  // among the siblings of that name
};

// "Gate#2" is the third sibling named "Gate"; a "#" not followed by digits up to the end is part
// of the name.
Segment ParseSegment(std::string_view text) {
  // Only the last "#" counts: "A#1#2" is the third sibling named "A#1". A number too large for the
  // index leaves the whole text as the name.
  const std::size_t hash = text.rfind('#');
  if (hash == std::string_view::npos || hash + 1 == text.size()) return {text, 0};
  std::size_t index = 0;
  const char* first = text.data() + hash + 1;
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, index);
  if (ec != std::errc() || end != last) return {text, 0};
  return {text.substr(0, hash), index};
}

// Splits "A/B#1/C" into segments; false for an empty segment.
bool ParseSegments(std::string_view path, std::vector<Segment>& out) {
  out.clear();
  // An empty path is valid and gives no segments, which Descend reads as the starting object
  // itself. A trailing slash is refused, because it leaves an empty last part.
  if (path.empty()) return true;
  for (;;) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (part.empty()) return false;
    out.push_back(ParseSegment(part));
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

GameObject* ChildNamed(const GameObject& parent, const Segment& segment) {
  std::size_t seen = 0;
  for (Transform* child : parent.transform().children()) {
    GameObject& object = child->gameObject();
    // `seen` grows only on a name match, so other siblings do not shift the index: among Gate,
    // Lamp, Gate, "Gate#1" is the third child.
    if (object.name() == segment.name && seen++ == segment.index) return &object;
  }
  return nullptr;
}

GameObject* Descend(GameObject* from, std::span<const Segment> segments) {
  for (const Segment& segment : segments) {
    if (!from) return nullptr;
    from = ChildNamed(*from, segment);
  }
  return from;
}

// Active by its own flags and its parents': the same as activeInHierarchy once woken, and also
// right for a scene still being loaded, before anything has woken. Inside a template, activity
// counts up to the template's root: the shelf above it is always inactive.
bool ActiveByFlags(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if (TemplateShelf::IsShelf(o)) return true;
    if (!o.activeSelf()) return false;
  }
  return true;
}

// Names that need #n: shared with a sibling, or looking like they already carry one.
bool NeedsIndex(const std::string& name, std::size_t sameNamed) {
  // A lone object named "Gate#2" is written "Gate#2#0"; without the extra index it would be read
  // back as the third "Gate".
  return sameNamed > 1 || ParseSegment(name).name.size() != name.size();
}

void AppendIndex(std::string& segment, std::size_t index) {
  segment += '#';
  segment += std::to_string(index);
}

// `siblings` must include the object itself and be in the order lookups use. When names are
// shared, even the first gets an index: two gates become "Gate#0" and "Gate#1".
std::string Segmented(const GameObject& object, std::span<GameObject* const> siblings) {
  std::size_t index = 0;
  std::size_t count = 0;
  for (const GameObject* sibling : siblings) {
    if (sibling->name() != object.name()) continue;
    if (sibling == &object) index = count;
    ++count;
  }
  std::string segment = object.name();
  if (NeedsIndex(segment, count)) AppendIndex(segment, index);
  return segment;
}

std::vector<GameObject*> ChildObjects(const GameObject& object) {
  std::vector<GameObject*> children;
  children.reserve(object.transform().children().size());
  for (Transform* child : object.transform().children())
    children.push_back(&child->gameObject());
  return children;
}

void Quote(std::string& out, std::string_view text) {
  out += '"';
  out += text;
  out += '"';
}

}  // namespace

// ---- Scopes -------------------------------------------------------------------------------

ObjectPathScope::ObjectPathScope(std::vector<GameObject*> roots, const World* fallback)
    : roots_(std::move(roots)), fallback_(fallback) {}

// Walks each root depth first, parents before children. The order within each name's list matters,
// because FindNamed takes the first suitable entry. The shelf is still listed as a root, so a path
// starting with a single "/" can reach into it.
void ObjectPathScope::BuildIndexes() const {
  indexed_ = true;
  std::vector<GameObject*> stack;
  for (GameObject* root : roots_) {
    rootsByName_[root->name()].push_back(root);
    if (TemplateShelf::IsShelf(*root)) continue;  // templates are never found by name
    stack.push_back(root);
    while (!stack.empty()) {
      GameObject* object = stack.back();
      stack.pop_back();
      objectsByName_[object->name()].push_back(object);
      const auto& children = object->transform().children();
      // Pushed in reverse so that the first child is popped first and its whole subtree is indexed
      // before the next sibling.
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack.push_back(&(*it)->gameObject());
    }
  }
}

// Prefers the first active object of that name and settles for the first inactive one. The indexes
// must already be built.
GameObject* ObjectPathScope::FindNamed(std::string_view name) const {
  const auto it = objectsByName_.find(name);
  if (it != objectsByName_.end()) {
    for (GameObject* object : it->second) {
      if (ActiveByFlags(*object)) return object;
    }
    return it->second.front();
  }
  // The fallback world is asked only when no object here has the name, active or not. Roots this
  // scope already covers are left out, and the rest are indexed anew on each such miss.
  if (fallback_) {
    std::vector<GameObject*> roots;
    for (GameObject* root : fallback_->RootObjects()) {
      if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots.push_back(root);
    }
    const ObjectPathScope rest(std::move(roots));
    // FindNamed does not build the indexes itself as Find does, so it is done here.
    rest.BuildIndexes();
    return rest.FindNamed(name);
  }
  return nullptr;
}

GameObject* ObjectPathScope::Find(std::string_view path, std::string& error) const {
  if (!indexed_) BuildIndexes();
  std::vector<Segment> segments;
  GameObject* found = nullptr;
  // Tested before the single slash, which "//" would also match. "//Gate/Hinge" finds an object
  // named "Gate" anywhere and then its child "Hinge". The name after "//" is taken literally, so
  // "#1" there is part of the name.
  if (path.starts_with("//")) {
    const std::string_view rest = path.substr(2);
    const std::size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    const std::string_view below =
        slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // ParseSegments accepts an empty path, so "//Gate/" has to be refused here.
    if (name.empty() || (slash != std::string_view::npos && below.empty()) ||
        !ParseSegments(below, segments)) {
      error = "malformed object path ";
      Quote(error, path);
      return nullptr;
    }
    found = Descend(FindNamed(name), segments);
  } else if (path.starts_with("/")) {
    // A bare "/" parses to no segments and is refused, which also makes segments[0] below valid.
    if (!ParseSegments(path.substr(1), segments) || segments.empty()) {
      error = "malformed object path ";
      Quote(error, path);
      return nullptr;
    }
    const auto it = rootsByName_.find(segments[0].name);
    if (it != rootsByName_.end() && segments[0].index < it->second.size())
      found = Descend(it->second[segments[0].index], std::span(segments).subspan(1));
  } else {
    error = "";
    Quote(error, path);
    error += " is not an object path (paths start with \"/\" or \"//\")";
    return nullptr;
  }
  if (!found) {
    error = "no object at ";
    Quote(error, path);
  }
  return found;
}

// ---- World lookups ------------------------------------------------------------------------

GameObject* FindObjectByPath(const World& world, std::string_view path) {
  // Builds a scope for this one lookup and drops the error text. Many lookups are cheaper through
  // one shared scope.
  std::string error;
  return ObjectPathScope(world.RootObjects()).Find(path, error);
}

Component* FindComponentByPath(const World& world, std::string_view path) {
  std::string_view objectPath;
  std::string_view typeName;
  SplitComponentPath(path, objectPath, typeName);
  GameObject* object = FindObjectByPath(world, objectPath);
  if (!object || typeName.empty()) return nullptr;
  for (const auto& component : object->components()) {
    if (component->TypeName() == typeName) return component.get();
  }
  return nullptr;
}

void SplitComponentPath(std::string_view path, std::string_view& objectPath,
                        std::string_view& typeName) {
  const std::size_t slash = path.rfind('/');
  // A colon counts only after the last slash: "/Door:Hinge" splits into "/Door" and "Hinge", while
  // "/A:b/C" has no type name. Both results are views into `path`.
  const std::size_t colon = path.rfind(':');
  if (colon == std::string_view::npos || (slash != std::string_view::npos && colon < slash)) {
    objectPath = path;
    typeName = {};
    return;
  }
  objectPath = path.substr(0, colon);
  typeName = path.substr(colon + 1);
}

GameObject* FindBelow(GameObject& base, std::string_view relativePath) {
  std::vector<Segment> segments;
  if (!ParseSegments(relativePath, segments)) return nullptr;
  return Descend(&base, segments);
}

std::string PathOf(const GameObject& object) {
  // Climbs from the object to its root, then writes the names in reverse. Each level scans all its
  // siblings for the index, so CollectPaths is the cheaper way to get many paths.
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    chain.push_back(&t->gameObject());
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform* parent = (*it)->transform().parent();
    const std::vector<GameObject*> siblings =
        parent ? ChildObjects(parent->gameObject()) : (*it)->world().RootObjects();
    path += '/';
    path += Segmented(**it, siblings);
  }
  return path;
}

std::string PathOf(const Component& component) {
  return PathOf(component.gameObject()) + ":" + component.TypeName();
}

void CollectPaths(std::span<GameObject* const> roots,
                  std::unordered_map<const GameObject*, std::string>& paths) {
  struct Pending {
    std::vector<GameObject*> siblings;
    std::string prefix;
  };
  std::vector<Pending> work;
  work.push_back(Pending{std::vector<GameObject*>(roots.begin(), roots.end()), ""});
  while (!work.empty()) {
    // Moved out before the pop, because pushing children below can reallocate `work`.
    Pending level = std::move(work.back());
    work.pop_back();
    // Names are counted before any path is written, since the first of two gates must already know
    // it needs "#0".
    std::unordered_map<std::string_view, std::size_t> counts;
    for (const GameObject* object : level.siblings)
      ++counts[object->name()];
    std::unordered_map<std::string_view, std::size_t> seen;
    for (GameObject* object : level.siblings) {
      std::string path = level.prefix + "/" + object->name();
      const std::size_t index = seen[object->name()]++;
      if (NeedsIndex(object->name(), counts[object->name()])) AppendIndex(path, index);
      if (!object->transform().children().empty())
        work.push_back(Pending{ChildObjects(*object), path});
      // The move comes last: the children's prefix above is a copy of this path.
      paths[object] = std::move(path);
    }
  }
}

// ---- References ---------------------------------------------------------------------------

bool PointReferenceAt(RefSlot& slot, GameObject& object, std::string_view typeName,
                      std::string_view shownPath, std::string& error) {
  // A slot for a game object takes no type name; the same error covers a slot that refuses the
  // object.
  if (!slot.HoldsComponent()) {
    if (typeName.empty() && slot.Set(&object)) return true;
    error = "expected the path of a game object, got the component path ";
    Quote(error, std::string(shownPath) + ":" + std::string(typeName));
    return false;
  }
  if (typeName.empty()) {
    // Without a type name, the first component the slot accepts wins, in the object's component
    // order.
    for (const auto& component : object.components()) {
      if (slot.Set(component.get())) return true;
    }
    error = "";
    Quote(error, shownPath);
    error += " has no ";
    error += slot.TargetTypeName();
    return false;
  }
  // With a type name, the first component of exactly that type decides. If the slot refuses it,
  // the search ends there.
  for (const auto& component : object.components()) {
    if (component->TypeName() != typeName) continue;
    if (slot.Set(component.get())) return true;
    error = "";
    Quote(error, std::string(shownPath) + ":" + std::string(typeName));
    error += std::string(" is not a ") + slot.TargetTypeName();
    return false;
  }
  error = "no component " + std::string(typeName) + " on ";
  Quote(error, shownPath);
  return false;
}

}  // namespace engine
