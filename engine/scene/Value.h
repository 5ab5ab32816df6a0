#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A plain value crossing the boundary between game code and the outside (scenario files,
// method calls by name, the inspector): null, bool, number, text or a list of values. Vectors,
// quaternions and colours travel as lists of numbers.
class Value {
 public:
  using List = std::vector<Value>;

  Value() = default;
  Value(bool b) : data_(b) {}
  Value(int n) : data_(static_cast<double>(n)) {}
  Value(float n) : data_(static_cast<double>(n)) {}
  Value(double n) : data_(n) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(List l) : data_(std::move(l)) {}
  Value(Vector2 v) : data_(List{v.x, v.y}) {}
  Value(Vector3 v) : data_(List{v.x, v.y, v.z}) {}
  Value(Quaternion q) : data_(List{q.x, q.y, q.z, q.w}) {}
  Value(Color c) : data_(List{c.r, c.g, c.b, c.a}) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
  bool isBool() const { return std::holds_alternative<bool>(data_); }
  bool isNumber() const { return std::holds_alternative<double>(data_); }
  bool isString() const { return std::holds_alternative<std::string>(data_); }
  bool isList() const { return std::holds_alternative<List>(data_); }

  bool asBool() const { return std::get<bool>(data_); }
  double asNumber() const { return std::get<double>(data_); }
  const std::string& asString() const { return std::get<std::string>(data_); }
  const List& asList() const { return std::get<List>(data_); }

  // Reads a list of `count` numbers into `out`; false when this is not such a list.
  bool ReadNumbers(float* out, std::size_t count) const {
    if (!isList() || asList().size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (!asList()[i].isNumber()) return false;
      out[i] = static_cast<float>(asList()[i].asNumber());
    }
    return true;
  }

  bool operator==(const Value&) const = default;

 private:
  std::variant<std::monostate, bool, double, std::string, List> data_;
};

}  // namespace engine
