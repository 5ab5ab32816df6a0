/*
 * Converts reflected fields to Values and back by position; field names are ignored, so reading
 * and writing must visit the fields in the same order. ValueReader appends one Value per field,
 * and ValueWriter draws one per field through Next. Lists and records go through a nested reader
 * or writer and take up a single Value in the outer one. Nested writers share the outer error text
 * but have their own failure flag, which the outer writer copies. After a failure Next returns
 * null, so the remaining visits change nothing.
 */
#include "engine/serial/ValueFields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/World.h"
#include "engine/serial/JsonValue.h"
#include "engine/serial/Numbers.h"
#include "engine/serial/ObjectPath.h"

namespace engine {

namespace {

// A null target fails both casts and gives the null Value.
Value RefValue(Object* target) {
  if (auto* object = dynamic_cast<GameObject*>(target)) return Value(PathOf(*object));
  if (auto* component = dynamic_cast<Component*>(target)) return Value(PathOf(*component));
  return Value();
}

// `out` must have room for `count` floats.
bool TakeNumbers(const Value& v, float* out, std::size_t count, std::string& error) {
  if (v.ReadNumbers(out, count)) return true;
  error = "expected a list of " + std::to_string(count) + " numbers, got " + DescribeValue(v);
  return false;
}

// The address of `r` serves as an array, so the four channels must be consecutive floats. Three
// numbers get full alpha: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
bool TakeColor(const Value& v, Color& out, std::string& error) {
  if (v.ReadNumbers(&out.r, 4)) return true;
  Color rgb;
  if (v.ReadNumbers(&rgb.r, 3)) {
    out = Color{rgb.r, rgb.g, rgb.b, 1.0f};
    return true;
  }
  error = "expected a colour [r, g, b, a] or [r, g, b], got " + DescribeValue(v);
  return false;
}

std::string EnumChoices(std::span<const EnumEntry> entries) {
  std::string names;
  for (const EnumEntry& e : entries)
    names += (names.empty() ? "" : ", ") + std::string(e.name);
  return names;
}

// Accepts an entry's exact name, case included, or its number. A number that no entry has is
// refused, and so is a fraction such as 1.5.
bool TakeEnum(const Value& v, int& out, std::span<const EnumEntry> entries, std::string& error) {
  for (const EnumEntry& e : entries) {
    if ((v.isString() && v.asString() == e.name) || (v.isNumber() && v.asNumber() == e.value)) {
      out = e.value;
      return true;
    }
  }
  error = "expected one of " + EnumChoices(entries) + ", got " + DescribeValue(v);
  return false;
}

}  // namespace

std::string DescribeValue(const Value& value) {
  std::string text = ToJson(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The limit is in bytes and includes the dots: a text of 61 is cut to 57 plus three, which makes
  // 60.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

Value NumbersValue(std::initializer_list<float> numbers) {
  Value::List list;
  list.reserve(numbers.size());
  for (float n : numbers)
    list.emplace_back(ShortestDouble(n));
  return Value(std::move(list));
}

Value ToValue(Vector3 v) { return NumbersValue({v.x, v.y, v.z}); }

Value ToValue(Quaternion q) { return NumbersValue({q.x, q.y, q.z, q.w}); }

bool TakeBool(const Value& v, bool& out, std::string& error) {
  if (!v.isBool()) {
    error = "expected true or false, got " + DescribeValue(v);
    return false;
  }
  out = v.asBool();
  return true;
}

bool TakeNumber(const Value& v, double& out, std::string& error) {
  if (!v.isNumber()) {
    error = "expected a number, got " + DescribeValue(v);
    return false;
  }
  out = v.asNumber();
  return true;
}

bool TakeInt(const Value& v, int& out, std::string& error, int lowest, int highest) {
  double n = 0;
  if (!TakeNumber(v, n, error)) return false;
  // The checks are made on the double, because casting one outside the range of int is undefined.
  // 3.0 passes and 2.5 does not; NaN fails the first test, as it differs from itself, and infinity
  // fails the range.
  if (std::trunc(n) != n || n < lowest || n > highest) {
    error = "expected an integer from " + std::to_string(lowest) + " to " +
            std::to_string(highest) + ", got " + DescribeValue(v);
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

bool TakeText(const Value& v, std::string& out, std::string& error) {
  if (!v.isString()) {
    error = "expected a text, got " + DescribeValue(v);
    return false;
  }
  out = v.asString();
  return true;
}

// The length picks the meaning: three numbers are angles and four are the components, stored as
// given without normalising. The angles go through a local array because they are not components
// of `out`.
bool TakeQuaternion(const Value& v, Quaternion& out, std::string& error) {
  float e[3];
  if (v.ReadNumbers(e, 3)) {
    out = Quaternion::Euler(e[0], e[1], e[2]);
    return true;
  }
  if (v.ReadNumbers(&out.x, 4)) return true;
  error = "expected [x, y, z] Euler degrees or an [x, y, z, w] quaternion, got " + DescribeValue(v);
  return false;
}

bool TakeVector3(const Value& v, Vector3& out, std::string& error) {
  return TakeNumbers(v, &out.x, 3, error);
}

// ---- Reading ------------------------------------------------------------------------------

void ValueReader::Visit(std::string_view, bool& v) { values.emplace_back(v); }
void ValueReader::Visit(std::string_view, int& v) { values.emplace_back(v); }
void ValueReader::Visit(std::string_view, float& v) { values.emplace_back(ShortestDouble(v)); }
void ValueReader::Visit(std::string_view, double& v) { values.emplace_back(v); }
void ValueReader::Visit(std::string_view, std::string& v) { values.emplace_back(v); }
void ValueReader::Visit(std::string_view, Vector2& v) {
  values.push_back(NumbersValue({v.x, v.y}));
}
void ValueReader::Visit(std::string_view, Vector3& v) { values.push_back(ToValue(v)); }
void ValueReader::Visit(std::string_view, Vector4& v) {
  values.push_back(NumbersValue({v.x, v.y, v.z, v.w}));
}
void ValueReader::Visit(std::string_view, Quaternion& v) { values.push_back(ToValue(v)); }
void ValueReader::Visit(std::string_view, Color& v) {
  values.push_back(NumbersValue({v.r, v.g, v.b, v.a}));
}

// Gives the name where an entry matches, otherwise the bare number.
void ValueReader::VisitEnum(std::string_view, int& v, std::span<const EnumEntry> entries) {
  for (const EnumEntry& e : entries) {
    if (e.value == v) {
      values.emplace_back(e.name);
      return;
    }
  }
  values.emplace_back(v);
}

void ValueReader::VisitRef(std::string_view, RefSlot& slot) {
  values.push_back(RefValue(slot.Get()));
}

// One nested reader collects all items, and its values then become a single list Value.
void ValueReader::VisitList(std::string_view, ListSlot& list) {
  ValueReader items;
  for (std::size_t i = 0; i < list.Size(); ++i)
    list.VisitElement(i, items);
  values.emplace_back(std::move(items.values));
}

// A record becomes a list without names: fields x = 1 and y = 2 give [1, 2].
void ValueReader::VisitRecord(std::string_view, RecordSlot& record) {
  ValueReader fields;
  record.VisitFields(fields);
  values.emplace_back(std::move(fields.values));
}

// Each call becomes the three-item list that ValueWriter::VisitEvent expects, with null for a
// missing target.
void ValueReader::VisitEvent(std::string_view, EventBinding& event) {
  Value::List calls;
  for (const MethodCall& call : event.calls)
    calls.emplace_back(Value::List{RefValue(call.target.get()), call.component, call.method});
  values.emplace_back(std::move(calls));
}

// ---- Writing ------------------------------------------------------------------------------

const Value* ValueWriter::Next() {
  // Keeps the first error from being overwritten by later fields. Fields written before the
  // failure keep their new values.
  if (failed_) return nullptr;
  if (next_ >= values_.size()) {
    Fail("the record has more fields than the " + std::to_string(values_.size()) + " values given");
    return nullptr;
  }
  // `next_` also serves as the count of values used, which VisitRecord compares with the number
  // given.
  return &values_[next_++];
}

void ValueWriter::Fail(std::string message) {
  error_ = std::move(message);
  failed_ = true;
}

// Converts into a temporary so that a failed conversion leaves the field alone. `convert` writes
// the message itself, so only the flag is set here.
template <class T, class Convert>
bool ValueWriter::Take(T& field, Convert convert) {
  const Value* v = Next();
  if (!v) return false;
  T converted{};
  if (!convert(*v, converted, error_)) {
    failed_ = true;
    return false;
  }
  field = converted;
  return true;
}

// `field` is the first of `count` consecutive floats, and `count` may be at most 4, the size of
// the buffer.
void ValueWriter::Numbers(float* field, std::size_t count) {
  const Value* v = Next();
  if (!v) return;
  float converted[4];
  if (!TakeNumbers(*v, converted, count, error_)) {
    failed_ = true;
    return;
  }
  std::copy(converted, converted + count, field);
}

// Searches the world's current top-level objects on each call. Find supplies the message, so
// callers only need to stop on null.
GameObject* ValueWriter::FindObject(std::string_view path) {
  GameObject* found = ObjectPathScope(world_.RootObjects()).Find(path, error_);
  if (!found) failed_ = true;
  return found;
}

void ValueWriter::Visit(std::string_view, bool& v) { Take(v, TakeBool); }
void ValueWriter::Visit(std::string_view, int& v) {
  Take(v, [](const Value& value, int& out, std::string& error) {
    return TakeInt(value, out, error, std::numeric_limits<int>::min(),
                   std::numeric_limits<int>::max());
  });
}
// Goes through a double, since TakeNumber yields one, and narrows it only after success.
void ValueWriter::Visit(std::string_view, float& v) {
  double n = 0;
  if (Take(n, TakeNumber)) v = static_cast<float>(n);
}
void ValueWriter::Visit(std::string_view, double& v) { Take(v, TakeNumber); }
void ValueWriter::Visit(std::string_view, std::string& v) { Take(v, TakeText); }
void ValueWriter::Visit(std::string_view, Vector2& v) { Numbers(&v.x, 2); }
void ValueWriter::Visit(std::string_view, Vector3& v) { Numbers(&v.x, 3); }
void ValueWriter::Visit(std::string_view, Vector4& v) { Numbers(&v.x, 4); }
void ValueWriter::Visit(std::string_view, Quaternion& v) { Take(v, TakeQuaternion); }
void ValueWriter::Visit(std::string_view, Color& v) { Take(v, TakeColor); }

void ValueWriter::VisitEnum(std::string_view, int& v, std::span<const EnumEntry> entries) {
  Take(v, [entries](const Value& value, int& out, std::string& error) {
    return TakeEnum(value, out, entries, error);
  });
}

// Null clears the reference. A text is split into an object path and a component type, and the
// object must exist before the slot is pointed at it.
void ValueWriter::VisitRef(std::string_view, RefSlot& slot) {
  const Value* v = Next();
  if (!v) return;
  if (v->isNull()) {
    slot.Set(nullptr);
    return;
  }
  if (!v->isString()) return Fail("expected an object path or null, got " + DescribeValue(*v));
  std::string_view objectPath;
  std::string_view typeName;
  SplitComponentPath(v->asString(), objectPath, typeName);
  GameObject* target = FindObject(objectPath);
  if (target && !PointReferenceAt(slot, *target, typeName, objectPath, error_)) failed_ = true;
}

void ValueWriter::VisitList(std::string_view, ListSlot& list) {
  const Value* v = Next();
  if (!v) return;
  if (!v->isList()) return Fail("expected a list, got " + DescribeValue(*v));
  const Value::List& items = v->asList();
  // A list may refuse the new size; the message then names the size it has.
  if (!list.Resize(items.size())) {
    return Fail("expected a list of " + std::to_string(list.Size()) + " items, got " +
                std::to_string(items.size()));
  }
  for (std::size_t i = 0; i < items.size() && !failed_; ++i) {
    // Each item gets a writer over just its own value, so an element that is a record must find
    // its fields as a list inside that one value.
    ValueWriter item(std::span(&items[i], 1), world_, error_);
    list.VisitElement(i, item);
    failed_ = !item.ok();
  }
}

void ValueWriter::VisitRecord(std::string_view, RecordSlot& record) {
  const Value* v = Next();
  if (!v) return;
  if (!v->isList())
    return Fail("expected a list of the record's field values, got " + DescribeValue(*v));
  ValueWriter fields(v->asList(), world_, error_);
  record.VisitFields(fields);
  // Too few values make the nested writer fail in Next, while too many show only in the count:
  // three values for two fields leave used() at 2. The nested failure is checked first so that its
  // more exact message stays.
  if (!fields.ok()) {
    failed_ = true;
  } else if (fields.used() != v->asList().size()) {
    Fail("the record has " + std::to_string(fields.used()) + " fields, got " +
         std::to_string(v->asList().size()) + " values");
  }
}

void ValueWriter::VisitEvent(std::string_view, EventBinding& event) {
  const Value* v = Next();
  if (!v) return;
  // Describes the whole value given for the event, not just the call that did not fit.
  const auto badCall = [&] {
    Fail("expected a list of [target path, component type, method] calls, got " +
         DescribeValue(*v));
  };
  if (!v->isList()) return badCall();
  // Calls are gathered here and moved in at the end, so the event keeps its old calls if one does
  // not fit.
  std::vector<MethodCall> calls;
  for (const Value& item : v->asList()) {
    if (!item.isList() || item.asList().size() != 3) return badCall();
    const Value::List& parts = item.asList();
    // Only the target may be null; component and method must be texts, though they may be empty.
    if (!(parts[0].isNull() || parts[0].isString()) || !parts[1].isString() || !parts[2].isString())
      return badCall();
    MethodCall call;
    if (parts[0].isString()) {
      call.target = FindObject(parts[0].asString());
      // FindObject has already set the error and the flag.
      if (!call.target) return;
    }
    call.component = parts[1].asString();
    call.method = parts[2].asString();
    calls.push_back(std::move(call));
  }
  // Replaces the earlier calls rather than adding to them, so an empty list clears the event.
  event.calls = std::move(calls);
}

}  // namespace engine
