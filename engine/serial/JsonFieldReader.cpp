/*
 * Fills reflected fields from the JSON entries of the same names, in two passes. The values pass
 * reads plain values, sizes lists and refuses unknown keys in records; on meeting a reference or
 * an event it only sets the flag behind needsReferences_. The other pass goes down the same lists
 * and records again and resolves those through the ReferenceSource, relying on the sizes set
 * before. Nested readers share one JsonCursor that follows the descent, and the first bad value
 * throws a LoadFailure with the file and the place.
 */
#include "engine/serial/JsonFieldReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/serial/JsonValue.h"
#include "engine/serial/ObjectPath.h"

namespace engine {

using nlohmann::json;

// ---- Cursor -------------------------------------------------------------------------------

void JsonCursor::Fail(std::string message) const {
  // Throws and so never returns. Several readers below end in Fail with no value to give, and code
  // after a check may take it as passed.
  throw LoadFailure{LoadError{*file_, path(), std::move(message)}};
}

namespace {
// JSON pointer escaping, so a path can be followed back into the file.
void AppendEscaped(std::string& path, std::string_view key) {
  for (char c : key) {
    // The escape character is itself escaped, or a key holding "~1" would read back as a slash:
    // "a/b~1" becomes "a~1b~01".
    if (c == '~') {
      path += "~0";
    } else if (c == '/') {
      path += "~1";
    } else {
      path += c;
    }
  }
}
}  // namespace

std::string JsonCursor::path() const {
  std::string joined = base_;
  for (const Part& part : steps_) {
    joined += '/';
    // A part with a null key pointer is a list index. Testing the pointer and not the length keeps
    // a key without characters apart from an index. The parts lanes, 1 and offset add
    // "/lanes/1/offset".
    if (part.key.data()) {
      AppendEscaped(joined, part.key);
    } else {
      joined += std::to_string(part.index);
    }
  }
  return joined;
}

namespace {

constexpr std::size_t kDescriptionLength = 60;

// Appends `value` as compact JSON until `out` holds more than `budget` characters, so quoting the
// start of a huge or deeply nested value never serialises the rest of it (each level adds a
// character, which bounds the recursion by the budget as well).
void AppendBrief(const json& value, std::string& out, std::size_t budget) {
  // dump throws on invalid UTF-8 by default. Replacing it keeps an error message about bad data
  // from failing itself, also where substr has cut a character in half.
  constexpr auto kReplace = json::error_handler_t::replace;
  if (out.size() > budget) return;
  if (value.is_array()) {
    out += '[';
    for (auto it = value.begin(); it != value.end() && out.size() <= budget; ++it) {
      if (it != value.begin()) out += ',';
      AppendBrief(*it, out, budget);
    }
    out += ']';
  } else if (value.is_object()) {
    out += '{';
    for (auto it = value.begin(); it != value.end() && out.size() <= budget; ++it) {
      if (it != value.begin()) out += ',';
      out += json(it.key().substr(0, budget)).dump(-1, ' ', false, kReplace);
      out += ':';
      AppendBrief(it.value(), out, budget);
    }
    out += '}';
  } else if (value.is_string()) {
    // A text of 60 or more characters is cut to 60, and its quotes bring it to at least 62, past
    // the limit, so DescribeJson ends it with dots.
    out +=
        json(value.get_ref<const std::string&>().substr(0, budget)).dump(-1, ' ', false, kReplace);
  } else {
    out += value.dump(-1, ' ', false, kReplace);
  }
}

}  // namespace

std::string DescribeJson(const json& value) {
  std::string text;
  AppendBrief(value, text, kDescriptionLength);
  // 61 characters or more come out as 57 and three dots, 60 in all.
  if (text.size() > kDescriptionLength) text = text.substr(0, kDescriptionLength - 3) + "...";
  return text;
}

// ---- Plain values -------------------------------------------------------------------------

namespace {

double ReadNumber(const json& j, const JsonCursor& at) {
  if (!j.is_number()) at.Fail("expected a number, got " + DescribeJson(j));
  return j.get<double>();
}

float ReadFloat(const json& j, const JsonCursor& at) {
  const double n = ReadNumber(j, at);
  // Checked as a double, since converting a value beyond float's range is undefined: 1e39 is
  // refused here.
  if (std::fabs(n) > FLT_MAX) at.Fail(DescribeJson(j) + " is out of range for a float");
  return static_cast<float>(n);
}

// `count` numbers into `out`; false when `j` is not such a list.
bool TryNumbers(const json& j, float* out, std::size_t count) {
  // The length is checked before anything is written, so a caller may try one length and then
  // another on the same storage. A non-number further on returns false with the numbers before it
  // already stored.
  if (!j.is_array() || j.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = static_cast<float>(j[i].get<double>());
  }
  return true;
}

void ReadNumbers(const json& j, float* out, std::size_t count, const char* shape,
                 const JsonCursor& at) {
  if (!TryNumbers(j, out, count))
    at.Fail(std::string("expected ") + shape + ", got " + DescribeJson(j));
}

Color ReadColor(const json& j, const JsonCursor& at) {
  Color c;
  // Filling the colour through &c.r needs r, g, b and a to lie side by side as floats. The two
  // lengths exclude each other, and [1, 0, 0] gets alpha 1.
  if (TryNumbers(j, &c.r, 4)) return c;
  if (TryNumbers(j, &c.r, 3)) return Color{c.r, c.g, c.b, 1.0f};
  at.Fail("expected a colour [r, g, b, a] or [r, g, b], got " + DescribeJson(j));
}

std::string EnumNames(std::span<const EnumEntry> entries, bool withValues) {
  std::string names;
  for (const EnumEntry& e : entries) {
    if (!names.empty()) names += ", ";
    names += e.name;
    if (withValues) names += " = " + std::to_string(e.value);
  }
  return names;
}

int ReadEnum(const json& j, std::span<const EnumEntry> entries, const JsonCursor& at) {
  if (j.is_string()) {
    const std::string& name = j.get_ref<const std::string&>();
    for (const EnumEntry& e : entries) {
      if (name == e.name) return e.value;
    }
    at.Fail("unknown value " + DescribeJson(j) + " (expected one of: " + EnumNames(entries, false) +
            ")");
  }
  if (j.is_number()) {
    const double n = j.get<double>();
    for (const EnumEntry& e : entries) {
      // Compared as doubles, so 2.0 finds the entry with value 2, while 2.5 finds none instead of
      // being cut to 2.
      if (n == e.value) return e.value;
    }
    at.Fail(DescribeJson(j) + " is not one of the values (" + EnumNames(entries, true) + ")");
  }
  at.Fail("expected one of: " + EnumNames(entries, false) + ", got " + DescribeJson(j));
}

// Collects the names of the fields it is shown, without going into them.
class FieldNames final : public FieldVisitor {
 public:
  std::vector<std::string> names;
  void Visit(std::string_view n, bool&) override { Add(n); }
  void Visit(std::string_view n, int&) override { Add(n); }
  void Visit(std::string_view n, float&) override { Add(n); }
  void Visit(std::string_view n, double&) override { Add(n); }
  void Visit(std::string_view n, std::string&) override { Add(n); }
  void Visit(std::string_view n, Vector2&) override { Add(n); }
  void Visit(std::string_view n, Vector3&) override { Add(n); }
  void Visit(std::string_view n, Vector4&) override { Add(n); }
  void Visit(std::string_view n, Quaternion&) override { Add(n); }
  void Visit(std::string_view n, Color&) override { Add(n); }
  void VisitEnum(std::string_view n, int&, std::span<const EnumEntry>) override { Add(n); }
  void VisitRef(std::string_view n, RefSlot&) override { Add(n); }
  void VisitList(std::string_view n, ListSlot&) override { Add(n); }
  void VisitRecord(std::string_view n, RecordSlot&) override { Add(n); }
  void VisitEvent(std::string_view n, EventBinding&) override { Add(n); }

 private:
  void Add(std::string_view n) { names.emplace_back(n); }
};

// The component of `object` that `call` names, or the first one with the method, taking as many
// arguments as the call gives.
bool HasReceiver(const GameObject& object, const MethodCall& call) {
  if (call.SetsActive()) return true;
  // ResolveCall refuses an argument written as null, so a null here means that none was given.
  const std::size_t arity = call.argument.isNull() ? 0 : 1;
  for (const auto& component : object.components()) {
    if (!call.component.empty() && call.component != component->TypeName()) continue;
    const MethodTable* table = component->Methods();
    // A component may have no method table. One whose method takes another number of arguments is
    // passed over too, and the search goes on to the next.
    const MethodTable::Method* method = table ? table->Find(call.method) : nullptr;
    if (method && method->arity == arity) return true;
  }
  return false;
}

}  // namespace

bool ReadBool(const json& j, const JsonCursor& at) {
  if (!j.is_boolean()) at.Fail("expected true or false, got " + DescribeJson(j));
  return j.get<bool>();
}

int ReadInt(const json& j, const JsonCursor& at, int lowest, int highest) {
  if (!j.is_number()) at.Fail("expected an integer, got " + DescribeJson(j));
  // Whole numbers written with a fraction part ("3.0") are still whole.
  const bool whole = j.is_number_integer() || std::trunc(j.get<double>()) == j.get<double>();
  if (!whole) at.Fail("expected an integer, got " + DescribeJson(j));
  // Each kind of JSON number is compared in its own type. An unsigned 18446744073709551615 read as
  // int64_t would be -1 and could pass as in range. The signs of highest and lowest are tested
  // before their casts, as a negative int becomes huge as uint64_t; with lowest -5 every unsigned
  // number is high enough. 3.0 is compared as a double.
  const bool inRange =
      j.is_number_unsigned()
          ? highest >= 0 && j.get<std::uint64_t>() <= static_cast<std::uint64_t>(highest) &&
                (lowest <= 0 || j.get<std::uint64_t>() >= static_cast<std::uint64_t>(lowest))
      : j.is_number_integer() ? j.get<std::int64_t>() >= lowest && j.get<std::int64_t>() <= highest
                              : j.get<double>() >= lowest && j.get<double>() <= highest;
  if (!inRange) {
    at.Fail("expected an integer from " + std::to_string(lowest) + " to " +
            std::to_string(highest) + ", got " + DescribeJson(j));
  }
  return j.is_number_integer() ? static_cast<int>(j.get<std::int64_t>())
                               : static_cast<int>(j.get<double>());
}

const std::string& ReadText(const json& j, const JsonCursor& at) {
  if (!j.is_string()) at.Fail("expected a text, got " + DescribeJson(j));
  return j.get_ref<const std::string&>();
}

Vector3 ReadVector3(const json& j, const JsonCursor& at) {
  Vector3 v;
  ReadNumbers(j, &v.x, 3, "[x, y, z]", at);
  return v;
}

Quaternion ReadRotation(const json& j, const JsonCursor& at) {
  float e[3];
  // The length decides the meaning: [0, 90, 0] is taken as degrees, four numbers as the
  // quaternion's own x, y, z and w, stored as written.
  if (TryNumbers(j, e, 3)) return Quaternion::Euler(e[0], e[1], e[2]);
  Quaternion q;
  if (TryNumbers(j, &q.x, 4)) return q;
  at.Fail("expected [x, y, z] Euler degrees or an [x, y, z, w] quaternion, got " + DescribeJson(j));
}

// ---- Fields -------------------------------------------------------------------------------

JsonFieldReader::JsonFieldReader(const json& fields, JsonCursor& at, FieldPass pass,
                                 ReferenceSource* references, bool* needsReferences)
    : fields_(&fields),
      at_(at),
      pass_(pass),
      references_(references),
      needsReferences_(needsReferences) {}

// With fields_ null and item_ set, Lookup gives the item for any name, so VisitElement can show
// the element under whatever name it likes. Nothing is counted, and RejectUnknownKeys returns at
// once.
JsonFieldReader JsonFieldReader::ForItem(const json& item, JsonCursor& at, FieldPass pass,
                                         ReferenceSource* references, bool* needsReferences) {
  JsonFieldReader reader(item, at, pass, references, needsReferences);
  reader.fields_ = nullptr;
  reader.item_ = &item;
  return reader;
}

const json* JsonFieldReader::Lookup(std::string_view name) {
  if (item_) return item_;
  const auto it = fields_->find(name);
  // A missing key is no error: the callers return and the field keeps the value it had.
  if (it == fields_->end()) return nullptr;
  ++matched_;
  return &*it;
}

void JsonFieldReader::RejectUnknownKeys(const std::function<void(FieldVisitor&)>& visitFields,
                                        std::string_view owner) {
  // matched_ counts the keys that visited fields asked for, so the fields must have been visited
  // with this same reader first. If it equals the number of keys, all are known and no names are
  // gathered; with 3 keys and 2 matched, the loop below finds the odd one.
  if (!fields_ || matched_ == fields_->size()) return;
  FieldNames known;
  visitFields(known);
  for (const auto& [key, value] : fields_->items()) {
    if (std::find(known.names.begin(), known.names.end(), key) != known.names.end()) continue;
    std::string list;
    for (const std::string& name : known.names)
      list += (list.empty() ? "" : ", ") + name;
    JsonCursor::Step step(at_, key);
    at_.Fail(std::string(owner) + " has no field \"" + key + "\"" +
             (list.empty() ? " (it has no fields)" : " (its fields: " + list + ")"));
  }
}

template <class Apply>
void JsonFieldReader::ValuesPass(std::string_view name, Apply apply) {
  // In the other pass plain fields return before Lookup, so they are neither read twice nor
  // counted in matched_.
  if (pass_ != FieldPass::Values) return;
  const json* value = Lookup(name);
  if (!value) return;
  JsonCursor::Step step(at_, name);
  apply(*value);
}

void JsonFieldReader::Visit(std::string_view name, bool& value) {
  ValuesPass(name, [&](const json& j) { value = ReadBool(j, at_); });
}
void JsonFieldReader::Visit(std::string_view name, int& value) {
  ValuesPass(name, [&](const json& j) {
    value = ReadInt(j, at_, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  });
}
void JsonFieldReader::VisitBounded(std::string_view name, int& value, int lowest, int highest) {
  ValuesPass(name, [&](const json& j) { value = ReadInt(j, at_, lowest, highest); });
}
void JsonFieldReader::Visit(std::string_view name, float& value) {
  ValuesPass(name, [&](const json& j) { value = ReadFloat(j, at_); });
}
void JsonFieldReader::Visit(std::string_view name, double& value) {
  ValuesPass(name, [&](const json& j) { value = ReadNumber(j, at_); });
}
void JsonFieldReader::Visit(std::string_view name, std::string& value) {
  ValuesPass(name, [&](const json& j) { value = ReadText(j, at_); });
}
void JsonFieldReader::Visit(std::string_view name, Vector2& value) {
  ValuesPass(name, [&](const json& j) { ReadNumbers(j, &value.x, 2, "[x, y]", at_); });
}
void JsonFieldReader::Visit(std::string_view name, Vector3& value) {
  ValuesPass(name, [&](const json& j) { value = ReadVector3(j, at_); });
}
void JsonFieldReader::Visit(std::string_view name, Vector4& value) {
  ValuesPass(name, [&](const json& j) { ReadNumbers(j, &value.x, 4, "[x, y, z, w]", at_); });
}
void JsonFieldReader::Visit(std::string_view name, Quaternion& value) {
  ValuesPass(name, [&](const json& j) { value = ReadRotation(j, at_); });
}
void JsonFieldReader::Visit(std::string_view name, Color& value) {
  ValuesPass(name, [&](const json& j) { value = ReadColor(j, at_); });
}
void JsonFieldReader::VisitEnum(std::string_view name, int& value,
                                std::span<const EnumEntry> entries) {
  ValuesPass(name, [&](const json& j) { value = ReadEnum(j, entries, at_); });
}

void JsonFieldReader::VisitRef(std::string_view name, RefSlot& slot) {
  // Looked up in both passes: in the values pass this counts the key as known, and a missing key
  // does not ask for a second pass.
  const json* value = Lookup(name);
  if (!value) return;
  if (pass_ == FieldPass::Values) {
    *needsReferences_ = true;
    return;
  }
  JsonCursor::Step step(at_, name);
  ResolveReference(*value, slot);
}

void JsonFieldReader::ResolveReference(const json& j, RefSlot& slot) {
  std::string error;
  if (j.is_null()) {
    // null clears the reference, whereas a missing key leaves it alone.
    slot.Set(nullptr);
    return;
  }
  if (j.is_string()) {
    std::string_view objectPath;
    std::string_view typeName;
    SplitComponentPath(j.get_ref<const std::string&>(), objectPath, typeName);
    GameObject* target = references_->FindObject(objectPath, error);
    // The test stops at a missing target, so PointReferenceAt is given an object that exists, and
    // error comes from whichever step failed.
    if (!target || !PointReferenceAt(slot, *target, typeName, objectPath, error)) at_.Fail(error);
    return;
  }
  // Exactly one key is asked for, so an object with another key beside template falls through to
  // the error at the end.
  if (j.is_object() && j.size() == 1 && j.contains("template")) {
    JsonCursor::Step step(at_, "template");
    const std::string& file = ReadText(j["template"], at_);
    GameObject& root = references_->TemplateRoot(file, at_);
    if (!PointReferenceAt(slot, root, {}, file, error)) at_.Fail(error);
    return;
  }
  at_.Fail("expected an object path, null or {\"template\": file}, got " + DescribeJson(j));
}

void JsonFieldReader::VisitList(std::string_view name, ListSlot& list) {
  const json* value = Lookup(name);
  if (!value) return;
  JsonCursor::Step step(at_, name);
  if (pass_ == FieldPass::Values) {
    if (!value->is_array()) at_.Fail("expected a list, got " + DescribeJson(*value));
    if (!list.Resize(value->size())) {
      at_.Fail("expected a list of " + std::to_string(list.Size()) + " items, got " +
               std::to_string(value->size()));
    }
  }
  // The other pass neither resizes nor checks the sizes again, so the smaller one keeps the loop
  // inside both the list and the JSON.
  const std::size_t count = std::min(list.Size(), value->size());
  for (std::size_t i = 0; i < count; ++i) {
    // Items share the cursor and the needsReferences_ flag, so a reference deep inside a list
    // still asks for the second pass.
    JsonFieldReader item = ForItem((*value)[i], at_, pass_, references_, needsReferences_);
    list.VisitElement(i, item);
  }
}

void JsonFieldReader::VisitRecord(std::string_view name, RecordSlot& record) {
  const json* value = Lookup(name);
  if (!value) return;
  JsonCursor::Step step(at_, name);
  if (!value->is_object()) {
    at_.Fail("expected an object of the record's fields, got " + DescribeJson(*value));
  }
  JsonFieldReader fields(*value, at_, pass_, references_, needsReferences_);
  record.VisitFields(fields);
  // Unknown keys can be told only in the values pass, as in the other one plain fields never reach
  // matched_. The nested reader has its own count, so each record answers for its own keys.
  if (pass_ == FieldPass::Values)
    fields.RejectUnknownKeys([&record](FieldVisitor& v) { record.VisitFields(v); }, "the record");
}

void JsonFieldReader::VisitEvent(std::string_view name, EventBinding& event) {
  const json* value = Lookup(name);
  if (!value) return;
  JsonCursor::Step step(at_, name);
  // Tested ahead of the pass, so a wrong shape fails in the values pass already; the calls inside
  // are read in the other one, where their targets are looked up.
  if (!value->is_array()) {
    at_.Fail("expected a list of calls [{\"target\": path, \"method\": name}], got " +
             DescribeJson(*value));
  }
  if (pass_ == FieldPass::Values) {
    *needsReferences_ = true;
    return;
  }
  // Gathered aside, so a failing call leaves event.calls as it was. The list replaces the old
  // calls, and an empty one removes them.
  std::vector<MethodCall> calls;
  for (std::size_t i = 0; i < value->size(); ++i) {
    JsonCursor::Step item(at_, i);
    calls.push_back(ResolveCall((*value)[i]));
  }
  event.calls = std::move(calls);
}

MethodCall JsonFieldReader::ResolveCall(const json& j) {
  if (!j.is_object() || !j.contains("target") || !j.contains("method")) {
    at_.Fail("expected a call {\"target\": path, \"component\": type, \"method\": name}, got " +
             DescribeJson(j));
  }
  // A misspelt optional key, such as "arguments", would otherwise be dropped without a word.
  for (const auto& [key, value] : j.items()) {
    if (key != "target" && key != "component" && key != "method" && key != "argument") {
      JsonCursor::Step step(at_, key);
      at_.Fail("unknown key \"" + key + "\" (expected target, component, method, argument)");
    }
  }
  MethodCall call;
  if (const auto argument = j.find("argument"); argument != j.end()) {
    JsonCursor::Step step(at_, "argument");
    if (!argument->is_number() && !argument->is_string() && !argument->is_boolean())
      at_.Fail("expected a number, text or true/false, got " + DescribeJson(*argument));
    call.argument = FromJson(*argument);
  }
  if (const auto component = j.find("component"); component != j.end()) {
    JsonCursor::Step step(at_, "component");
    call.component = ReadText(*component, at_);
  }
  {
    // The braces end this step before the target is read, so a failure there is not placed under
    // method.
    JsonCursor::Step step(at_, "method");
    call.method = ReadText(j["method"], at_);
  }
  // A call whose target is gone (so written by WriteScene) stays: it logs an error when invoked.
  if (j["target"].is_null()) return call;
  std::string target;
  {
    JsonCursor::Step step(at_, "target");
    target = ReadText(j["target"], at_);
    std::string error;
    GameObject* object = references_->FindObject(target, error);
    if (!object) at_.Fail(error);
    call.target = object;
  }
  if (HasReceiver(*call.target, call)) return call;
  // Nothing can receive the call, and the rest only chooses the message. If no component was
  // named, none on the object has the method; if one was, it is either there without such a method
  // or not on the object at all.
  JsonCursor::Step step(at_, "method");
  const char* taking = call.argument.isNull() ? "" : " taking one argument";
  if (call.component.empty())
    at_.Fail("no component of \"" + target + "\" has a method \"" + call.method + "\"" + taking);
  for (const auto& component : call.target->components()) {
    if (component->TypeName() == call.component)
      at_.Fail(call.component + " has no method \"" + call.method + "\"" + taking);
  }
  at_.Fail("no component " + call.component + " on \"" + target + "\"");
}

}  // namespace engine
