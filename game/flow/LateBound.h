#pragma once

#include <string_view>

namespace engine {
class Component;
class GameObject;
class Object;
class World;
}  // namespace engine

namespace game::late_bound {

// Reaching components of the libraries that build on this one (player control in the race, the
// ad controller) without naming their types: by type name, method name and field name, through
// the method tables and field lists every component declares. Used only on taps and scene
// changes, never per frame.

// The component of type `typeName` on an active object, or null.
engine::Component* FindLive(engine::World& world, std::string_view typeName);

// Calls a method without arguments by name. False, with one error logged, when the component has
// no such method.
bool Call(engine::Component& component, std::string_view method);

// Reads a bool field by name. False when the component has no such field.
bool ReadBool(engine::Component& component, std::string_view field, bool& out);

// What a reference field points to, or null when the field is missing or empty.
engine::Object* ReadRef(engine::Component& component, std::string_view field);

// The object a reference field leads to: the object itself, or a referenced component's object.
engine::GameObject* ReadObjectRef(engine::Component& component, std::string_view field);

}  // namespace game::late_bound
