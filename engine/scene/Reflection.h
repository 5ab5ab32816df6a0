#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Value.h"

namespace engine {

class FieldVisitor;
class GameObject;
class Component;

// Names of an enumeration's values, for scene files and the scenario runner. An enumeration used
// in a reflected field provides `std::span<const EnumEntry> EnumEntries(TheEnum)`, found by
// argument-dependent lookup:
//   inline constexpr EnumEntry kHapticTypes[] = {{"LightImpact", 0}, ...};
//   inline std::span<const EnumEntry> EnumEntries(HapticType) { return kHapticTypes; }
struct EnumEntry {
  const char* name;
  int value;
};

// Type-erased access to a `Ref<T>` field.
class RefSlot {
 public:
  virtual ~RefSlot() = default;
  virtual Object* Get() const = 0;
  // Points the field at `target`; false (and unchanged) when the target is of the wrong type.
  virtual bool Set(Object* target) = 0;
  // True when the field holds a component (or transform); false for a game object.
  virtual bool HoldsComponent() const = 0;
  // "GameObject", "Transform" or the component's type name, for error messages.
  virtual const char* TargetTypeName() const = 0;
};

// Type-erased access to a list field (std::vector or std::array).
class ListSlot {
 public:
  virtual ~ListSlot() = default;
  virtual std::size_t Size() const = 0;
  // False for fixed-size lists asked to change size.
  virtual bool Resize(std::size_t size) = 0;
  // Visits element `index` as a field named by its index.
  virtual void VisitElement(std::size_t index, FieldVisitor& visitor) = 0;
};

// Type-erased access to a nested plain record: a struct with `void Reflect(FieldVisitor&)`.
class RecordSlot {
 public:
  virtual ~RecordSlot() = default;
  virtual void VisitFields(FieldVisitor& visitor) = 0;
};

// One call an event makes: a method, by name, on a component of a target object. An empty
// component name means the first component of the target whose type has that method. A call may
// carry one argument (a number, text or bool: the index a character button selects, say); a null
// argument calls the method with none. The component name "GameObject" with the method
// "SetActive" and a bool argument shows or hides the target object itself (a panel's open and
// close buttons).
inline constexpr const char* kGameObjectReceiver = "GameObject";
inline constexpr const char* kSetActiveMethod = "SetActive";

struct MethodCall {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  Value argument = Value();

  // Whether this call shows or hides its target object rather than calling a component.
  bool SetsActive() const {
    return component == kGameObjectReceiver && method == kSetActiveMethod && argument.isBool();
  }
};

// An event bound in scene configuration (a button's onClick): calls made in order.
struct EventBinding {
  std::vector<MethodCall> calls;
  // Runs every call; a call whose target or method is missing logs one error and is skipped.
  void Invoke() const;
};

namespace reflection_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
concept Record = requires(T& t, FieldVisitor& v) {
  t.Reflect(v);
}
&&!std::is_base_of_v<Object, T>;
}  // namespace reflection_detail

// Walks the fields of a component or record. Each component lists its fields once, in
// `void Reflect(FieldVisitor& v) override { v.Field("speed", speed); ... }`, and that one list
// serves scene loading, template cloning, the scenario runner and the inspector.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  template <class T>
  void Field(std::string_view name, T& value);
  // A whole-number field that content may only set from `lowest` to `highest` (a count that
  // sizes memory, say): the scene loader refuses a value outside with an error naming the range.
  void Field(std::string_view name, int& value, int lowest, int highest) {
    VisitBounded(name, value, lowest, highest);
  }

  virtual void Visit(std::string_view name, bool& value) = 0;
  virtual void Visit(std::string_view name, int& value) = 0;
  virtual void Visit(std::string_view name, float& value) = 0;
  virtual void Visit(std::string_view name, double& value) = 0;
  virtual void Visit(std::string_view name, std::string& value) = 0;
  virtual void Visit(std::string_view name, Vector2& value) = 0;
  virtual void Visit(std::string_view name, Vector3& value) = 0;
  virtual void Visit(std::string_view name, Vector4& value) = 0;
  virtual void Visit(std::string_view name, Quaternion& value) = 0;
  virtual void Visit(std::string_view name, Color& value) = 0;
  virtual void VisitEnum(std::string_view name, int& value, std::span<const EnumEntry> entries) = 0;
  // A bounded whole-number field; visitors that do not read content see a plain one.
  virtual void VisitBounded(std::string_view name, int& value, int /*lowest*/, int /*highest*/) {
    Visit(name, value);
  }
  virtual void VisitRef(std::string_view name, RefSlot& slot) = 0;
  virtual void VisitList(std::string_view name, ListSlot& list) = 0;
  virtual void VisitRecord(std::string_view name, RecordSlot& record) = 0;
  virtual void VisitEvent(std::string_view name, EventBinding& event) = 0;
};

// A visitor that ignores plain values and walks into lists and records; override what you need.
class FieldWalker : public FieldVisitor {
 public:
  void Visit(std::string_view, bool&) override {}
  void Visit(std::string_view, int&) override {}
  void Visit(std::string_view, float&) override {}
  void Visit(std::string_view, double&) override {}
  void Visit(std::string_view, std::string&) override {}
  void Visit(std::string_view, Vector2&) override {}
  void Visit(std::string_view, Vector3&) override {}
  void Visit(std::string_view, Vector4&) override {}
  void Visit(std::string_view, Quaternion&) override {}
  void Visit(std::string_view, Color&) override {}
  void VisitEnum(std::string_view, int&, std::span<const EnumEntry>) override {}
  void VisitRef(std::string_view, RefSlot&) override {}
  void VisitList(std::string_view, ListSlot& list) override {
    for (std::size_t i = 0; i < list.Size(); ++i)
      list.VisitElement(i, *this);
  }
  void VisitRecord(std::string_view, RecordSlot& record) override { record.VisitFields(*this); }
  void VisitEvent(std::string_view, EventBinding&) override {}
};

// Points every reference field of `component` that targets a key of `map` at the mapped object
// instead (used when a copied tree's references must point into the copy).
void RemapReferences(Component& component, const std::unordered_map<const Object*, Object*>& map);

template <class T>
class TypedRefSlot final : public RefSlot {
 public:
  explicit TypedRefSlot(Ref<T>& ref) : ref_(ref) {}
  Object* Get() const override { return ref_.get(); }
  bool Set(Object* target) override {
    if (!target) {
      ref_.reset();
      return true;
    }
    T* typed = dynamic_cast<T*>(target);
    if (!typed) return false;
    ref_ = Ref<T>(typed);
    return true;
  }
  bool HoldsComponent() const override { return std::is_base_of_v<Component, T>; }
  const char* TargetTypeName() const override {
    if constexpr (requires { T::kTypeName; }) {
      return T::kTypeName;
    } else if constexpr (std::is_same_v<T, GameObject>) {
      return "GameObject";
    } else {
      return "Component";
    }
  }

 private:
  Ref<T>& ref_;
};

template <class List>
class TypedListSlot final : public ListSlot {
 public:
  explicit TypedListSlot(List& list) : list_(list) {}
  std::size_t Size() const override { return list_.size(); }
  bool Resize(std::size_t size) override {
    if constexpr (reflection_detail::IsVector<List>::value) {
      list_.resize(size);
      return true;
    } else {
      return size == list_.size();
    }
  }
  void VisitElement(std::size_t index, FieldVisitor& visitor) override {
    const std::string name = std::to_string(index);
    visitor.Field(name, list_[index]);
  }

 private:
  List& list_;
};

template <class R>
class TypedRecordSlot final : public RecordSlot {
 public:
  explicit TypedRecordSlot(R& record) : record_(record) {}
  void VisitFields(FieldVisitor& visitor) override { record_.Reflect(visitor); }

 private:
  R& record_;
};

template <class T>
void FieldVisitor::Field(std::string_view name, T& value) {
  using namespace reflection_detail;
  if constexpr (std::is_enum_v<T>) {
    int underlying = static_cast<int>(value);
    VisitEnum(name, underlying, EnumEntries(T{}));
    value = static_cast<T>(underlying);
  } else if constexpr (IsRef<T>::value) {
    using Target = std::remove_cvref_t<decltype(*value.get())>;
    TypedRefSlot<Target> slot(value);
    VisitRef(name, slot);
  } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
    TypedListSlot<T> slot(value);
    VisitList(name, slot);
  } else if constexpr (std::is_same_v<T, EventBinding>) {
    VisitEvent(name, value);
  } else if constexpr (Record<T>) {
    TypedRecordSlot<T> slot(value);
    VisitRecord(name, slot);
  } else {
    Visit(name, value);
  }
}

}  // namespace engine
