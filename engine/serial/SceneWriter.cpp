/*
 * Builds scene text in two stages: first an ordered JSON tree, then text laid out by hand.
 * WriteScene settles which top-level objects to write and gathers their paths into one
 * ReferenceNames before it writes any object, since a reference may point to an object that comes
 * later. WriteObject then recurses down the transforms and shows each component's fields to a
 * JsonFieldWriter, which asks the shared ReferenceNames for the text of references. Print walks
 * the finished tree and leaves single values to Dump.
 */
#include "engine/serial/SceneWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"
#include "engine/serial/JsonValue.h"
#include "engine/serial/Numbers.h"
#include "engine/serial/ObjectPath.h"
#include "engine/serial/TemplateShelf.h"

namespace engine {

namespace {

// Keys stay in the order written: name first, children last.
using Json = nlohmann::ordered_json;

// A plain widening of 0.1f would print as 0.10000000149011612; ShortestDouble keeps it 0.1.
Json Numbers(std::initializer_list<float> numbers) {
  Json list = Json::array();
  for (float n : numbers)
    list.push_back(ShortestDouble(n));
  return list;
}

// How references are written: paths among the written objects, {"template": file} for the root
// of a template.
class ReferenceNames {
 public:
  // The map is keyed by object address, so it holds only while the objects stay alive and where
  // they are.
  explicit ReferenceNames(std::span<GameObject* const> roots) { CollectPaths(roots, paths_); }

  // A null target becomes JSON null. Otherwise a template root is tried first, then the gathered
  // paths.
  Json Of(Object* target) const {
    if (!target) return nullptr;
    auto* component = dynamic_cast<Component*>(target);
    // The static_cast relies on a target that is not a Component being a GameObject.
    const GameObject& object =
        component ? component->gameObject() : static_cast<const GameObject&>(*target);
    // Only a direct child of the shelf can be a template root. Objects deeper in a template get a
    // path like others.
    if (const Transform* parent = object.transform().parent();
        parent && TemplateShelf::IsShelf(parent->gameObject())) {
      const auto* shelf = parent->gameObject().GetComponent<TemplateShelf>();
      // A child of the shelf with no entry gives null here and falls through to the path below.
      if (const std::string* file = shelf->FileOf(object)) return Json{{"template", *file}};
    }
    const auto it = paths_.find(&object);
    // Objects outside the written trees are not in the map, so their path is worked out on demand.
    std::string path = it != paths_.end() ? it->second : PathOf(object);
    // A component is its object's path plus its type: "/Door" and "Lock" give "/Door:Lock".
    if (component) path += std::string(":") + component->TypeName();
    return path;
  }

 private:
  std::unordered_map<const GameObject*, std::string> paths_;
};

// Writes the fields it is shown into a JSON object, or (for list items) one value into `out`.
class JsonFieldWriter final : public FieldVisitor {
 public:
  // Both `out` and `references` are held by reference and must outlive the writer.
  JsonFieldWriter(Json& out, bool item, const ReferenceNames& references)
      : out_(out), item_(item), references_(references) {}

  void Visit(std::string_view n, bool& v) override { Put(n, v); }
  void Visit(std::string_view n, int& v) override { Put(n, v); }
  void Visit(std::string_view n, float& v) override { Put(n, ShortestDouble(v)); }
  void Visit(std::string_view n, double& v) override { Put(n, v); }
  void Visit(std::string_view n, std::string& v) override { Put(n, v); }
  void Visit(std::string_view n, Vector2& v) override { Put(n, Numbers({v.x, v.y})); }
  void Visit(std::string_view n, Vector3& v) override { Put(n, Numbers({v.x, v.y, v.z})); }
  void Visit(std::string_view n, Vector4& v) override { Put(n, Numbers({v.x, v.y, v.z, v.w})); }
  void Visit(std::string_view n, Quaternion& v) override { Put(n, Numbers({v.x, v.y, v.z, v.w})); }
  void Visit(std::string_view n, Color& v) override { Put(n, Numbers({v.r, v.g, v.b, v.a})); }
  // The first entry with the number wins when several share it. A number without an entry is
  // written as it is, so the value is not lost.
  void VisitEnum(std::string_view n, int& v, std::span<const EnumEntry> entries) override {
    for (const EnumEntry& e : entries) {
      if (e.value == v) return Put(n, e.name);
    }
    Put(n, v);
  }
  void VisitRef(std::string_view n, RefSlot& slot) override { Put(n, references_.Of(slot.Get())); }
  // Items have no names, so each gets its own writer in item mode. Lists inside lists work too, as
  // the inner list is passed to Put as one value.
  void VisitList(std::string_view n, ListSlot& list) override {
    Json items = Json::array();
    for (std::size_t i = 0; i < list.Size(); ++i) {
      Json item;
      JsonFieldWriter writer(item, true, references_);
      list.VisitElement(i, writer);
      items.push_back(std::move(item));
    }
    Put(n, std::move(items));
  }
  // The nested writer is in named mode even when the record is itself a list item; only the outer
  // Put depends on `item_`.
  void VisitRecord(std::string_view n, RecordSlot& record) override {
    Json fields = Json::object();
    JsonFieldWriter writer(fields, false, references_);
    record.VisitFields(writer);
    Put(n, std::move(fields));
  }
  // "target" is written even when it is null, while an empty component and a null argument are
  // left out.
  void VisitEvent(std::string_view n, EventBinding& event) override {
    Json calls = Json::array();
    for (const MethodCall& call : event.calls) {
      Json entry = Json::object();
      entry["target"] = references_.Of(call.target.get());
      if (!call.component.empty()) entry["component"] = call.component;
      entry["method"] = call.method;
      if (!call.argument.isNull()) entry["argument"] = ToJson(call.argument);
      calls.push_back(std::move(entry));
    }
    Put(n, std::move(calls));
  }

 private:
  // In item mode the name is ignored and a later value replaces an earlier one. In named mode
  // `out_` must be an object, and a repeated name overwrites its first value.
  void Put(std::string_view name, Json value) {
    if (item_) {
      out_ = std::move(value);
    } else {
      out_[std::string(name)] = std::move(value);
    }
  }

  Json& out_;
  bool item_;
  const ReferenceNames& references_;
};

Json WriteObject(GameObject& object, const ReferenceNames& references) {
  Json j = Json::object();
  j["name"] = object.name();
  j["tag"] = object.tag();
  j["layer"] = object.layer();
  j["active"] = object.activeSelf();
  const Transform& t = object.transform();
  // Local values fit the nesting: a child is written inside its parent, so its placement is
  // relative to it.
  const Vector3 p = t.localPosition();
  const Quaternion q = t.localRotation();
  const Vector3 s = t.localScale();
  j["transform"] = Json{{"position", Numbers({p.x, p.y, p.z})},
                        {"rotation", Numbers({q.x, q.y, q.z, q.w})},
                        {"scale", Numbers({s.x, s.y, s.z})}};
  Json components = Json::array();
  for (const auto& component : object.components()) {
    // The transform is also in the component list. It already has its own key above and would
    // otherwise appear twice.
    if (component.get() == &object.transform()) continue;
    Json fields = Json::object();
    JsonFieldWriter writer(fields, false, references);
    component->Reflect(writer);
    components.push_back(Json{{"type", component->TypeName()},
                              {"enabled", component->enabled()},
                              {"fields", std::move(fields)}});
  }
  // Empty lists are left out, here and for children, so a bare object has neither key.
  if (!components.empty()) j["components"] = std::move(components);
  Json children = Json::array();
  for (Transform* child : object.transform().children())
    children.push_back(WriteObject(child->gameObject(), references));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

// Plain values written directly: the library's serializer is slow to start for each small value.
std::string Dump(const Json& j) {
  // 32 characters are enough for to_chars: a 64-bit integer needs at most 20 and a shortest double
  // at most 24.
  char text[32];
  switch (j.type()) {
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
      return std::string(text, std::to_chars(text, text + sizeof text, j.get<std::int64_t>()).ptr);
    case Json::value_t::number_unsigned:
      return std::string(text, std::to_chars(text, text + sizeof text, j.get<std::uint64_t>()).ptr);
    // to_chars gives the fewest digits that read back as the same double. 1e20 comes out as
    // "1e+20" and needs no suffix, because the exponent already marks it as a float.
    case Json::value_t::number_float: {
      const double d = j.get<double>();
      // JSON has no notation for infinity or NaN.
      if (!std::isfinite(d)) return "null";
      std::string number(text, std::to_chars(text, text + sizeof text, d).ptr);
      // Keep a float a float when read back: 1.0, not 1.
      if (number.find_first_of(".e") == std::string::npos) number += ".0";
      return number;
    }
    default:
      // Strings come here for quoting and escaping. With `replace`, invalid UTF-8 becomes a
      // replacement character instead of throwing.
      return j.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// Lists of plain values ([0, 1, 0]) and objects of one plain value ({"template": file}).
bool FitsOnOneLine(const Json& j) {
  if (j.is_object()) return j.empty() || (j.size() == 1 && !j.begin()->is_structured());
  if (!j.is_array()) return true;
  // An empty list passes the loop and counts as short, so it prints as [].
  for (const Json& item : j) {
    if (item.is_structured()) return false;
  }
  return true;
}

// Indented like dump(2), except that short values stay on one line.
void Print(const Json& j, int indent, std::string& out) {
  // Starts a new line, indented two spaces per level.
  const auto newline = [&](int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
  };
  if (FitsOnOneLine(j)) {
    if (j.is_array()) {
      out += '[';
      for (std::size_t i = 0; i < j.size(); ++i)
        out += (i ? ", " : "") + Dump(j[i]);
      out += ']';
    } else if (j.is_object() && !j.empty()) {
      out += "{" + Dump(j.begin().key()) + ": " + Dump(j.begin().value()) + "}";
    } else {
      // Plain values and the empty object end up here; the latter comes out of Dump as {}.
      out += Dump(j);
    }
  } else if (j.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : j.items()) {
      if (!first) out += ',';
      first = false;
      newline(indent + 1);
      // Wrapping the key in a Json makes Dump quote and escape it like any string.
      out += Dump(Json(key)) + ": ";
      Print(value, indent + 1, out);
    }
    // The closing brace goes back to the depth of the object itself, one level less than its
    // members.
    newline(indent);
    out += '}';
  } else {
    out += '[';
    bool first = true;
    for (const Json& item : j) {
      if (!first) out += ',';
      first = false;
      newline(indent + 1);
      Print(item, indent + 1, out);
    }
    newline(indent);
    out += ']';
  }
}

}  // namespace

// An empty span means the default set, so a caller cannot ask for zero objects. With nothing to
// write, the text is still an object with "objects": [] on its own indented line.
std::string WriteScene(const World& world, std::span<GameObject* const> roots) {
  std::vector<GameObject*> tops(roots.begin(), roots.end());
  if (tops.empty()) {
    for (GameObject* root : world.RootObjects()) {
      if (!TemplateShelf::IsShelf(*root)) tops.push_back(root);
    }
  }
  // Must follow the choice of `tops`, which decides the paths that references get.
  const ReferenceNames references(tops);
  Json objects = Json::array();
  for (GameObject* root : tops)
    objects.push_back(WriteObject(*root, references));
  std::string out;
  Print(Json{{"objects", std::move(objects)}}, 0, out);
  out += '\n';
  return out;
}

}  // namespace engine
