#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class World;
class GameObject;
class Component;
class RefSlot;

// Object paths name objects of a scene, in scene files and in the scenario runner:
//   /Root/Child/Grandchild  from the top-level objects down; a segment may end in #n for the n-th
//                           (0-based) sibling of that name: /Track/Gate#2
//   //Name                  the first active object of that name in scene order (top-level
//                           objects in order, each followed by its children, depth first), else
//                           the first inactive one; it may go on below that object: //Car/Body
// A component is named by its object's path and its type: /PlayerCar/Car:PathFollower.

// The object at `path` among the world's top-level objects, or null. `//Name` never looks inside
// the template shelf.
GameObject* FindObjectByPath(const World& world, std::string_view path);
// The first component of the given type on the object at "/Path:TypeName", or null.
Component* FindComponentByPath(const World& world, std::string_view path);

// The absolute path that leads back to this object: /Root/Child, with #n on every segment whose
// name its siblings share.
std::string PathOf(const GameObject& object);
// PathOf the component's object, then ":TypeName".
std::string PathOf(const Component& component);

// Splits "/Path:TypeName" at the colon after the last slash; `typeName` is empty without one.
void SplitComponentPath(std::string_view path, std::string_view& objectPath,
                        std::string_view& typeName);

// The object at a relative path below `base` ("Body/Wheel#1"); "" is `base` itself. Null when
// there is none.
GameObject* FindBelow(GameObject& base, std::string_view relativePath);

// Points a reference field at `object` (a GameObject field) or at a component of it: the one of
// type `typeName`, or without a type the first component the field can hold (for a Transform
// field, the object's transform). False with `error` set when the object has no such component.
// `shownPath` names the object in the message.
bool PointReferenceAt(RefSlot& slot, GameObject& object, std::string_view typeName,
                      std::string_view shownPath, std::string& error);

// Resolves object paths among a given list of top-level objects: a scene being loaded, the tree of
// a template, or the whole world. Lookups by name are indexed on first use, so thousands of
// references resolve in linear time; the objects must not be renamed or moved meanwhile.
class ObjectPathScope {
 public:
  // `fallback`, when given, is searched for `//Name` when no object of the scope has the name.
  explicit ObjectPathScope(std::vector<GameObject*> roots, const World* fallback = nullptr);

  // Null with `error` set ("no object at ...", or a malformed path).
  GameObject* Find(std::string_view path, std::string& error) const;

  const std::vector<GameObject*>& roots() const { return roots_; }

 private:
  using NameIndex = std::unordered_map<std::string_view, std::vector<GameObject*>>;
  void BuildIndexes() const;
  GameObject* FindNamed(std::string_view name) const;

  std::vector<GameObject*> roots_;
  const World* fallback_;
  mutable bool indexed_ = false;
  mutable NameIndex rootsByName_;
  mutable NameIndex objectsByName_;  // in scene order
};

// The unique path of every object below `roots`, computed in one pass with the roots as the
// top-level siblings (what WriteScene writes references with).
void CollectPaths(std::span<GameObject* const> roots,
                  std::unordered_map<const GameObject*, std::string>& paths);

}  // namespace engine
