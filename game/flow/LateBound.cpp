/*
 * Looks up components, methods and fields by their declared names, so callers need not know the
 * types. FindLive supplies a component, Call goes through its method dispatch, and the Read
 * functions pass a FieldFinder through its Reflect. Names are compared exactly, so a renamed type
 * or field shows up only at run time, as a null or false result.
 */
#include "game/flow/LateBound.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Value.h"
#include "engine/scene/World.h"

namespace game::late_bound {

namespace {

// Finds one top-level field by name.
class FieldFinder final : public engine::FieldWalker {
 public:
  explicit FieldFinder(std::string_view name) : name_(name) {}

  // Points into the component being walked, so it may be used only while that component lives. It
  // stays null when the name belongs to a field of another type.
  bool* boolField = nullptr;
  engine::Object* refTarget = nullptr;
  bool refFound = false;

  void Visit(std::string_view name, bool& value) override {
    if (name == name_) boolField = &value;
  }
  void VisitRef(std::string_view name, engine::RefSlot& slot) override {
    if (name != name_) return;
    refFound = true;
    refTarget = slot.Get();
  }
  // Only the component's own fields count, not those of records or lists inside it.
  void VisitList(std::string_view, engine::ListSlot&) override {}
  void VisitRecord(std::string_view, engine::RecordSlot&) override {}

 private:
  std::string_view name_;
};

}  // namespace

engine::Component* FindLive(engine::World& world, std::string_view typeName) {
  for (const auto& object : world.objects()) {
    // Objects that are inactive, themselves or through a parent, and those already marked for
    // destruction are passed over. The first match in the world's object order wins.
    if (!object->activeInHierarchy() || object->destroyRequested()) continue;
    for (const auto& component : object->components()) {
      if (component->TypeName() == typeName) return component.get();
    }
  }
  return nullptr;
}

bool Call(engine::Component& component, std::string_view method) {
  engine::Value result;
  std::string error;
  if (component.CallMethod(method, {}, result, error)) return true;
  engine::Log::Error("{}.{} could not be called: {}", component.TypeName(), method, error);
  return false;
}

bool ReadBool(engine::Component& component, std::string_view field, bool& out) {
  FieldFinder finder(field);
  component.Reflect(finder);
  // On failure `out` is left as it was, so a caller can preset its default.
  if (!finder.boolField) return false;
  out = *finder.boolField;
  return true;
}

engine::Object* ReadRef(engine::Component& component, std::string_view field) {
  FieldFinder finder(field);
  component.Reflect(finder);
  return finder.refTarget;
}

engine::GameObject* ReadObjectRef(engine::Component& component, std::string_view field) {
  engine::Object* target = ReadRef(component, field);
  // A dynamic_cast of null yields null, so a missing or empty field falls through both casts to
  // the final return.
  if (auto* object = dynamic_cast<engine::GameObject*>(target)) return object;
  if (auto* referenced = dynamic_cast<engine::Component*>(target)) return &referenced->gameObject();
  return nullptr;
}

}  // namespace game::late_bound
