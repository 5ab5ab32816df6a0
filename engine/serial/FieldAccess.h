#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Value.h"

namespace engine {

class World;
class Component;
class GameObject;

// Field access by path, for the scenario runner and tools. A path is a field name followed by
// ".member" and "[index]" steps: "speed", "lanes[1].offset", "target.localPosition.y".
//  - A step through a reference field continues into the object or component it refers to.
//  - Vectors, quaternions and colours have members x, y, z, w (colours r, g, b, a).
//  - Every component has "enabled", and "gameObject" and "transform" to step to its object and
//    transform. A Transform has position, localPosition, rotation, localRotation (quaternions),
//    eulerAngles, localEulerAngles, localScale, and read-only lossyScale, right, up, forward.
//  - A GameObject has activeSelf (writing it calls SetActive), read-only activeInHierarchy,
//    name, tag, layer, then "transform" and its components by type name: "PathFollower.speed".
// Values: numbers, bools, texts; vectors [x, y, z]; quaternions [x, y, z, w] (a write also takes
// [x, y, z] Euler degrees); colours [r, g, b, a] (or [r, g, b]); references as object paths
// (PathOf; "/Path:Type" for components) or null; enums by name (a write also takes a number that
// is one of the values); lists as lists; records as lists of their fields' values in declaration
// order; events as lists of [target path, component type or "", method].
// Every function returns false with `error` set, and changes nothing, on a bad path or value.
bool ReadField(Component& component, std::string_view fieldPath, Value& out, std::string& error);
// References are written as object paths, found in `world`.
bool WriteField(World& world, Component& component, std::string_view fieldPath, const Value& value,
                std::string& error);
bool ReadObjectField(GameObject& object, std::string_view fieldPath, Value& out,
                     std::string& error);
bool WriteObjectField(GameObject& object, std::string_view fieldPath, const Value& value,
                      std::string& error);

}  // namespace engine
