/*
 * Reads or writes the one value a text path leads to, starting at a component or an object. Run
 * parses the path into steps; the access functions then use up one step at a time and hand on the
 * rest. AccessObject and AccessComponent look up the name, StepVisitor goes through reflected
 * fields, and references and places lead back to AccessTarget, so a path may cross several
 * objects. The same walk serves both directions: the Access passed along says whether to fill out
 * or store in. A failure puts its text in the shared error and returns false up the whole chain.
 */
#include "engine/serial/FieldAccess.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <span>
#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"
#include "engine/serial/ObjectPath.h"
#include "engine/serial/ValueFields.h"

namespace engine {

namespace {

// ---- Paths --------------------------------------------------------------------------------

struct Step {
  // An index step leaves name empty and a name step leaves index 0, so isIndex decides which of
  // the two counts. The name is a view into the path text, which has to outlive the steps.
  bool isIndex = false;
  std::string_view name;
  std::size_t index = 0;
};
using Steps = std::span<const Step>;

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// "\"speed\" has no member \"x\"", or "... has no item [2]".
std::string NoMemberMessage(std::string_view field, const Step& next) {
  std::string message = Quoted(field);
  if (next.isIndex) {
    message += " has no item [";
    message += std::to_string(next.index);
    message += ']';
  } else {
    message += " has no member ";
    message += Quoted(next.name);
  }
  return message;
}

// name ( "." name | "[" digits "]" )*
bool ParseFieldPath(std::string_view path, std::vector<Step>& steps, std::string& error) {
  steps.clear();
  const auto malformed = [&] {
    error = "malformed field path " + Quoted(path);
    return false;
  };
  std::size_t i = 0;
  // For example "lanes[1].offset" gives the steps lanes, index 1 and offset. A name is due at the
  // start and after each dot, so "[0]" and "a..b" are malformed: the name found there would have
  // no characters.
  bool expectName = true;
  while (i < path.size()) {
    if (expectName) {
      const std::size_t end = std::min(path.find_first_of(".[", i), path.size());
      if (end == i) return malformed();
      steps.push_back(Step{false, path.substr(i, end - i), 0});
      i = end;
      expectName = false;
    } else if (path[i] == '.') {
      expectName = true;
      // A dot must be followed by something; without this check "speed." would leave the loop and
      // pass as "speed".
      if (++i == path.size()) return malformed();
    } else if (path[i] == '[') {
      const std::size_t close = path.find(']', i);
      if (close == std::string_view::npos || close == i + 1) return malformed();
      std::size_t index = 0;
      const auto [end, ec] = std::from_chars(path.data() + i + 1, path.data() + close, index);
      // The digits have to fill the brackets: "[1x]" stops early, "[-1]" is no unsigned number and
      // one too large for size_t reports out of range, so each is refused and none is cut down to
      // a usable index.
      if (ec != std::errc() || end != path.data() + close) return malformed();
      steps.push_back(Step{true, {}, index});
      i = close + 1;
    } else {
      return malformed();
    }
  }
  // The empty path never enters the loop. Refusing it here lets the access functions read steps[0]
  // without a check.
  if (steps.empty()) return malformed();
  return true;
}

// ---- Navigation ---------------------------------------------------------------------------

// What to do at the end of a path: read into `out`, or write `in`.
struct Access {
  // A read uses out and leaves in and world null; a write uses in and world and leaves out null.
  // error is set for both. All are borrowed from the caller for the length of one Run.
  bool write = false;
  Value* out = nullptr;
  const Value* in = nullptr;
  World* world = nullptr;
  std::string* error = nullptr;

  bool Fail(std::string message) const {
    *error = std::move(message);
    return false;
  }
};

// These and AccessTarget call one another as a path goes from object to object. Both read
// steps[0], so they need at least one step.
bool AccessObject(GameObject& object, Steps steps, const Access& access);
bool AccessComponent(Component& component, Steps steps, const Access& access);

bool AccessTarget(Object& target, Steps steps, const Access& access) {
  if (auto* object = dynamic_cast<GameObject*>(&target))
    return AccessObject(*object, steps, access);
  // Whatever is not a GameObject is taken to be a Component, as the static_cast checks nothing; a
  // further kind of Object would need its own branch here.
  return AccessComponent(static_cast<Component&>(target), steps, access);
}

// The member index of x/y/z/w (r/g/b/a for colours) within `count` numbers, or -1.
int MemberIndex(std::string_view member, int count, bool isColor) {
  static constexpr std::string_view kVector = "xyzw";
  static constexpr std::string_view kColor = "rgba";
  // Just the first character is looked up below, so without this "xy" would be taken for x.
  if (member.size() != 1) return -1;
  const std::size_t at = (isColor ? kColor : kVector).find(member[0]);
  // The position has to lie within count as well: w is at 3, which a Vector3 with count 3 refuses
  // and a Quaternion with count 4 accepts.
  return at == std::string_view::npos || static_cast<int>(at) >= count ? -1 : static_cast<int>(at);
}

// Reads or writes one member of a list of numbers through the whole value.
bool AccessMember(Value whole, int member, const std::function<bool(const Value&)>& writeWhole,
                  const Access& access) {
  // The list is a copy, so the owner changes only when writeWhole stores it. Writing 5 to y of [1,
  // 2, 3] stores [1, 5, 3], through the same conversion as a write of the whole value.
  Value::List list = whole.asList();
  if (!access.write) {
    *access.out = list[static_cast<std::size_t>(member)];
    return true;
  }
  if (!access.in->isNumber())
    return access.Fail("expected a number, got " + DescribeValue(*access.in));
  list[static_cast<std::size_t>(member)] = *access.in;
  return writeWhole(Value(std::move(list)));
}

// Follows a field path through one component's reflected fields.
class StepVisitor final : public FieldVisitor {
 public:
  // Keeps a span and a reference, so the steps and the Access must outlive the visitor and the
  // nested ones it makes.
  StepVisitor(Steps steps, const Access& access) : steps_(steps), access_(access) {}
  // Tells a missing field from a failed access: without a match nothing was tried and no error is
  // set, so the caller has to word one.
  bool matched() const { return matched_; }
  bool ok() const { return ok_; }

  void Visit(std::string_view n, bool& v) override { Plain(n, v); }
  void Visit(std::string_view n, int& v) override { Plain(n, v); }
  void Visit(std::string_view n, float& v) override { Plain(n, v); }
  void Visit(std::string_view n, double& v) override { Plain(n, v); }
  void Visit(std::string_view n, std::string& v) override { Plain(n, v); }
  void Visit(std::string_view n, Vector2& v) override { Numeric(n, v, 2, false); }
  void Visit(std::string_view n, Vector3& v) override { Numeric(n, v, 3, false); }
  void Visit(std::string_view n, Vector4& v) override { Numeric(n, v, 4, false); }
  void Visit(std::string_view n, Quaternion& v) override { Numeric(n, v, 4, false); }
  void Visit(std::string_view n, Color& v) override { Numeric(n, v, 4, true); }
  void VisitEnum(std::string_view n, int& v, std::span<const EnumEntry> entries) override {
    if (!Match(n)) return;
    if (!Rest().empty()) return NoMember(n);
    Leaf([&](FieldVisitor& op) { op.VisitEnum(n, v, entries); });
  }
  void VisitEvent(std::string_view n, EventBinding& v) override {
    if (!Match(n)) return;
    if (!Rest().empty()) return NoMember(n);
    Leaf([&](FieldVisitor& op) { op.VisitEvent(n, v); });
  }
  void VisitRef(std::string_view n, RefSlot& slot) override {
    if (!Match(n)) return;
    if (Rest().empty()) return Leaf([&](FieldVisitor& op) { op.VisitRef(n, slot); });
    // With steps left, the reference is followed and they start afresh in its target:
    // "target.localPosition.y" goes on there as "localPosition.y".
    Object* target = slot.Get();
    if (!target) {
      ok_ = access_.Fail("field " + Quoted(n) + " is null");
      return;
    }
    ok_ = AccessTarget(*target, Rest(), access_);
  }
  void VisitList(std::string_view n, ListSlot& list) override {
    if (!Match(n)) return;
    if (Rest().empty()) return Leaf([&](FieldVisitor& op) { op.VisitList(n, list); });
    if (!Rest()[0].isIndex) return NoMember(n);
    const std::size_t index = Rest()[0].index;
    if (index >= list.Size()) {
      ok_ = access_.Fail("index " + std::to_string(index) + " is out of range for " + Quoted(n) +
                         " (" + std::to_string(list.Size()) + " items)");
      return;
    }
    // The index step is passed on still in place, as Match accepts it for whatever name the
    // element is shown under. For "lanes[1].offset" the item visitor gets index 1 and offset,
    // matches the element and looks for offset inside it.
    StepVisitor item(Rest(), access_);
    list.VisitElement(index, item);
    ok_ = item.ok();
  }
  void VisitRecord(std::string_view n, RecordSlot& record) override {
    if (!Match(n)) return;
    if (Rest().empty()) return Leaf([&](FieldVisitor& op) { op.VisitRecord(n, record); });
    if (Rest()[0].isIndex) return NoMember(n);
    StepVisitor field(Rest(), access_);
    record.VisitFields(field);
    ok_ = field.matched() ? field.ok()
                          : access_.Fail(Quoted(n) + " has no field " + Quoted(Rest()[0].name));
  }

 private:
  // The first step names this field (an index step matches the one element it is shown).
  bool Match(std::string_view name) {
    // The first match wins, so a later field of the same name is passed over. An index step
    // compares no name, so a visitor starting with one may be given only to VisitElement;
    // AccessComponent and VisitRecord refuse an index before they make a visitor.
    if (matched_ || (!steps_[0].isIndex && steps_[0].name != name)) return false;
    matched_ = true;
    return true;
  }
  Steps Rest() const { return steps_.subspan(1); }
  void NoMember(std::string_view name) { ok_ = access_.Fail(NoMemberMessage(name, Rest()[0])); }

  template <class Apply>
  void Leaf(Apply apply) {
    if (access_.write) {
      // A list or record may fail half-way through; the value it had is then put back.
      ValueReader before;
      apply(before);
      ValueWriter writer(std::span(access_.in, 1), *access_.world, *access_.error);
      apply(writer);
      ok_ = writer.ok();
      if (!ok_) {
        // Errors of the restore go to a separate text, so the caller still gets the reason its own
        // value was refused.
        std::string ignored;
        ValueWriter restore(before.values, *access_.world, ignored);
        apply(restore);
      }
    } else {
      ValueReader reader;
      apply(reader);
      *access_.out = std::move(reader.values.front());
      ok_ = true;
    }
  }
  template <class T>
  void Plain(std::string_view n, T& v) {
    if (!Match(n)) return;
    if (!Rest().empty()) return NoMember(n);
    Leaf([&](FieldVisitor& op) { op.Visit(n, v); });
  }
  template <class T>
  void Numeric(std::string_view n, T& v, int count, bool isColor) {
    if (!Match(n)) return;
    if (Rest().empty()) return Leaf([&](FieldVisitor& op) { op.Visit(n, v); });
    const int member =
        Rest().size() == 1 && !Rest()[0].isIndex ? MemberIndex(Rest()[0].name, count, isColor) : -1;
    if (member < 0) return NoMember(n);
    ValueReader reader;
    reader.Visit(n, v);
    ok_ = AccessMember(
        reader.values.front(), member,
        [&](const Value& whole) {
          ValueWriter writer(std::span(&whole, 1), *access_.world, *access_.error);
          writer.Visit(n, v);
          return writer.ok();
        },
        access_);
  }

  Steps steps_;
  const Access& access_;
  bool matched_ = false;
  bool ok_ = false;
};

// A field that is not reflected but computed: a transform's placement, an object's flags.
struct PseudoField {
  Value value;
  // Null for read-only fields.
  std::function<bool(const Value&, std::string&)> set;
  // Zero, as for bools and texts, makes MemberIndex refuse every member name.
  int members = 0;  // x/y/z/w members of a vector or quaternion value
};

bool AccessPseudo(const PseudoField& field, std::string_view name, Steps rest,
                  const Access& access) {
  const auto write = [&](const Value& value) {
    // Whole and member writes both end in this lambda, so a missing setter stops a write to "up"
    // as well as one to "up.x".
    if (!field.set) return access.Fail(Quoted(name) + " is read-only");
    return field.set(value, *access.error);
  };
  if (rest.empty()) {
    if (!access.write) {
      *access.out = field.value;
      return true;
    }
    return write(*access.in);
  }
  const int member =
      rest.size() == 1 && !rest[0].isIndex ? MemberIndex(rest[0].name, field.members, false) : -1;
  if (member < 0) return access.Fail(NoMemberMessage(name, rest[0]));
  return AccessMember(field.value, member, write, access);
}

template <class T, class Setter>
std::function<bool(const Value&, std::string&)> Setting(bool (*convert)(const Value&, T&,
                                                                        std::string&),
                                                        Setter setter) {
  return [convert, setter](const Value& value, std::string& error) {
    // The setter runs only after the conversion has succeeded, so a refused value leaves the
    // object as it was. The setters passed in hold a reference to their object, so the function
    // must not outlive it.
    T converted{};
    if (!convert(value, converted, error)) return false;
    setter(converted);
    return true;
  };
}

bool TransformPseudo(Transform& t, std::string_view name, PseudoField& out) {
  const auto vector = [&](Vector3 value, auto setter) {
    out = PseudoField{ToValue(value), nullptr, 3};
    // Chosen at compile time, since Setting would try to call the nullptr that stands for no
    // setter.
    if constexpr (!std::is_same_v<decltype(setter), std::nullptr_t>)
      out.set = Setting<Vector3>(TakeVector3, setter);
    return true;
  };
  const auto rotation = [&](Quaternion value, auto setter) {
    out = PseudoField{ToValue(value), Setting<Quaternion>(TakeQuaternion, setter), 4};
    return true;
  };
  if (name == "position") return vector(t.position(), [&t](Vector3 v) { t.SetPosition(v); });
  if (name == "localPosition")
    return vector(t.localPosition(), [&t](Vector3 v) { t.SetLocalPosition(v); });
  if (name == "rotation") return rotation(t.rotation(), [&t](Quaternion q) { t.SetRotation(q); });
  if (name == "localRotation")
    return rotation(t.localRotation(), [&t](Quaternion q) { t.SetLocalRotation(q); });
  if (name == "eulerAngles")
    return vector(t.eulerAngles(), [&t](Vector3 v) { t.SetEulerAngles(v); });
  if (name == "localEulerAngles")
    return vector(t.localEulerAngles(), [&t](Vector3 v) { t.SetLocalEulerAngles(v); });
  if (name == "localScale") return vector(t.localScale(), [&t](Vector3 v) { t.SetLocalScale(v); });
  if (name == "lossyScale") return vector(t.lossyScale(), nullptr);
  if (name == "right") return vector(t.right(), nullptr);
  if (name == "up") return vector(t.up(), nullptr);
  if (name == "forward") return vector(t.forward(), nullptr);
  return false;
}

bool ObjectPseudo(GameObject& o, std::string_view name, PseudoField& out) {
  if (name == "activeSelf") {
    out = PseudoField{Value(o.activeSelf()),
                      Setting<bool>(TakeBool, [&o](bool b) { o.SetActive(b); })};
  } else if (name == "activeInHierarchy") {
    out = PseudoField{Value(o.activeInHierarchy()), nullptr};
  } else if (name == "name") {
    out = PseudoField{Value(o.name()), Setting<std::string>(TakeText, [&o](std::string s) {
                        o.SetName(std::move(s));
                      })};
  } else if (name == "tag") {
    out = PseudoField{Value(o.tag()), Setting<std::string>(TakeText, [&o](std::string s) {
                        o.SetTag(std::move(s));
                      })};
  } else if (name == "layer") {
    // TakeInt is also given the bounds 0 and 31, which Setting has no room for, so the layer has a
    // function of its own.
    out = PseudoField{Value(o.layer()), [&o](const Value& v, std::string& error) {
                        int layer = 0;
                        if (!TakeInt(v, layer, error, 0, 31)) return false;
                        o.SetLayer(layer);
                        return true;
                      }};
  } else {
    return false;
  }
  return true;
}

// A step that leads to an object or component and ends there reads as its path.
bool AccessPlace(Value path, std::string_view name, Steps rest, Object& place,
                 const Access& access) {
  // With steps left the place is only passed through, in a write too: "transform.position" can be
  // written while "transform" itself is read-only.
  if (!rest.empty()) return AccessTarget(place, rest, access);
  if (access.write) return access.Fail(Quoted(name) + " is read-only");
  *access.out = std::move(path);
  return true;
}

bool AccessComponent(Component& component, Steps steps, const Access& access) {
  const std::string_view name = steps[0].name;
  if (steps[0].isIndex) return access.Fail(std::string(component.TypeName()) + " is not a list");
  PseudoField pseudo;
  // The computed names come first, so on a Transform they are not looked up among the reflected
  // fields.
  if (auto* transform = dynamic_cast<Transform*>(&component);
      transform && TransformPseudo(*transform, name, pseudo))
    return AccessPseudo(pseudo, name, steps.subspan(1), access);

  StepVisitor visitor(steps, access);
  component.Reflect(visitor);
  if (visitor.matched()) return visitor.ok();

  // The names every component has come last, so a reflected field called enabled, gameObject or
  // transform takes precedence over them.
  if (name == "enabled") {
    pseudo =
        PseudoField{Value(component.enabled()),
                    Setting<bool>(TakeBool, [&component](bool b) { component.SetEnabled(b); })};
    return AccessPseudo(pseudo, name, steps.subspan(1), access);
  }
  if (name == "gameObject")
    return AccessPlace(Value(PathOf(component.gameObject())), name, steps.subspan(1),
                       component.gameObject(), access);
  if (name == "transform")
    return AccessPlace(Value(PathOf(component.transform())), name, steps.subspan(1),
                       component.transform(), access);
  return access.Fail("no field " + Quoted(name) + " on " + component.TypeName());
}

bool AccessObject(GameObject& object, Steps steps, const Access& access) {
  const std::string_view name = steps[0].name;
  if (steps[0].isIndex) return access.Fail(PathOf(object) + " is not a list");
  PseudoField pseudo;
  // The object's own names win over the type names of its components.
  if (ObjectPseudo(object, name, pseudo))
    return AccessPseudo(pseudo, name, steps.subspan(1), access);
  if (name == "transform")
    return AccessPlace(Value(PathOf(object.transform())), name, steps.subspan(1),
                       object.transform(), access);
  for (const auto& component : object.components()) {
    // With several components of one type, the first in the object's order is taken.
    if (component->TypeName() == name)
      return AccessPlace(Value(PathOf(*component)), name, steps.subspan(1), *component, access);
  }
  return access.Fail("no field or component " + Quoted(name) + " on " + PathOf(object));
}

template <class Target>
bool Run(Target& target, std::string_view fieldPath, const Access& access) {
  // The steps are owned here for the whole access; everything called below holds spans of them and
  // views into fieldPath.
  std::vector<Step> steps;
  if (!ParseFieldPath(fieldPath, steps, *access.error)) return false;
  if constexpr (std::is_same_v<Target, GameObject>) {
    return AccessObject(target, steps, access);
  } else {
    return AccessComponent(target, steps, access);
  }
}

}  // namespace

bool ReadField(Component& component, std::string_view fieldPath, Value& out, std::string& error) {
  return Run(component, fieldPath, Access{false, &out, nullptr, nullptr, &error});
}

bool WriteField(World& world, Component& component, std::string_view fieldPath, const Value& value,
                std::string& error) {
  return Run(component, fieldPath, Access{true, nullptr, &value, &world, &error});
}

bool ReadObjectField(GameObject& object, std::string_view fieldPath, Value& out,
                     std::string& error) {
  return Run(object, fieldPath, Access{false, &out, nullptr, nullptr, &error});
}

bool WriteObjectField(GameObject& object, std::string_view fieldPath, const Value& value,
                      std::string& error) {
  return Run(object, fieldPath, Access{true, nullptr, &value, &object.world(), &error});
}

}  // namespace engine
