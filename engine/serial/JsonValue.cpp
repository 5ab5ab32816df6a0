/*
 * Converts between the engine's Value and JSON, recursing through lists. The two ways back from
 * JSON share one converter for plain values and differ on objects: the checked one stops at the
 * first object and reports its place, the unchecked one puts null there and carries on.
 */
#include "engine/serial/JsonValue.h"

#include <cmath>

namespace engine {

nlohmann::json ToJson(const Value& value) {
  if (value.isBool()) return value.asBool();
  if (value.isNumber()) {
    // An infinity passes the trunc test but not the size test, and a NaN fails the first, so the
    // cast only sees numbers that fit.
    const double n = value.asNumber();
    // Whole numbers up to 2^53 are exact in a double; beyond that keep the double.
    if (std::trunc(n) == n && std::fabs(n) < 9007199254740992.0)
      return static_cast<std::int64_t>(n);
    return n;
  }
  if (value.isString()) return value.asString();
  if (value.isList()) {
    nlohmann::json list = nlohmann::json::array();
    for (const Value& item : value.asList())
      list.push_back(ToJson(item));
    return list;
  }
  return nullptr;
}

namespace {
// `path` is shared by the whole recursion and names the place being converted. For [1, [2, {}]]
// the error starts with "/1/1"; an object at the top has an empty path and gets no prefix. On
// failure `out` is left as it was.
bool Convert(const nlohmann::json& json, Value& out, std::string& path, std::string& error) {
  switch (json.type()) {
    case nlohmann::json::value_t::boolean:
      out = Value(json.get<bool>());
      return true;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      out = Value(json.get<double>());
      return true;
    case nlohmann::json::value_t::string:
      out = Value(json.get<std::string>());
      return true;
    case nlohmann::json::value_t::array: {
      Value::List list;
      list.reserve(json.size());
      for (std::size_t i = 0; i < json.size(); ++i) {
        const std::size_t mark = path.size();
        path += '/';
        path += std::to_string(i);
        Value item;
        if (!Convert(json[i], item, path, error)) return false;
        // Cuts the path back to the list before the next item adds its own index.
        path.resize(mark);
        list.push_back(std::move(item));
      }
      out = Value(std::move(list));
      return true;
    }
    case nlohmann::json::value_t::object:
      error = (path.empty() ? std::string() : path + ": ") + "objects have no value form";
      return false;
    default:
      out = Value();
      return true;
  }
}
}  // namespace

bool FromJson(const nlohmann::json& json, Value& out, std::string& error) {
  std::string path;
  return Convert(json, out, path, error);
}

Value FromJson(const nlohmann::json& json) {
  if (json.is_object()) return Value();
  // Lists are walked here because Convert would give up the whole list at the first object. [1,
  // {"a": 2}] becomes [1, null].
  if (json.is_array()) {
    Value::List list;
    list.reserve(json.size());
    for (const nlohmann::json& item : json)
      list.push_back(FromJson(item));
    return Value(std::move(list));
  }
  Value out;
  std::string path;
  std::string error;
  // Objects and lists are handled above, so this call cannot fail and its error goes unread.
  Convert(json, out, path, error);
  return out;
}

}  // namespace engine
