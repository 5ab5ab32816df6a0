/*
 * Lets component methods be called by name with loosely typed values. Add wraps a member function
 * pointer in a closure that checks the argument count, converts each Value to the parameter's
 * plain type, makes the call and converts the return back. Callers look the method up with Find
 * and run its call, which reports failure through its bool and the error text.
 */
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/scene/Value.h"

namespace engine {

class Component;

// Converts between Values and the plain types methods take and return.
namespace value_convert {
template <class T>
bool From(const Value& v, T& out) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    if (!v.isBool()) return false;
    out = v.asBool();
  } else if constexpr (std::is_enum_v<U>) {
    if (v.isNumber()) {
      // Numbers are taken as they are, without consulting the entries; a fraction is cut off, so
      // 2.9 becomes 2. Only text is matched against the names.
      out = static_cast<U>(static_cast<int>(v.asNumber()));
      return true;
    }
    if (!v.isString()) return false;
    for (const EnumEntry& e : EnumEntries(U{})) {
      if (v.asString() == e.name) {
        out = static_cast<U>(e.value);
        return true;
      }
    }
    return false;
  } else if constexpr (std::is_arithmetic_v<U>) {
    if (!v.isNumber()) return false;
    out = static_cast<U>(v.asNumber());
  } else if constexpr (std::is_same_v<U, std::string>) {
    if (!v.isString()) return false;
    out = v.asString();
  } else if constexpr (std::is_same_v<U, Vector2>) {
    return v.ReadNumbers(&out.x, 2);
  } else if constexpr (std::is_same_v<U, Vector3>) {
    return v.ReadNumbers(&out.x, 3);
  } else if constexpr (std::is_same_v<U, Quaternion>) {
    float e[3];
    // A successful read of three numbers is taken as Euler angles; otherwise four numbers are read
    // straight into the quaternion, starting at x.
    if (v.ReadNumbers(e, 3)) {
      out = Quaternion::Euler(e[0], e[1], e[2]);
      return true;
    }
    return v.ReadNumbers(&out.x, 4);
  } else if constexpr (std::is_same_v<U, Color>) {
    return v.ReadNumbers(&out.r, 4);
  } else {
    // The condition depends on U so that it fails only when an unsupported type reaches this
    // branch, not whenever the template is parsed.
    static_assert(sizeof(U) == 0, "unsupported method argument type");
  }
  return true;
}

template <class T>
Value To(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    // When two entries share a value the first name wins. A value without an entry goes out as a
    // number, which From accepts back.
    for (const EnumEntry& e : EnumEntries(T{})) {
      if (e.value == static_cast<int>(value)) return Value(e.name);
    }
    return Value(static_cast<int>(value));
  } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    return Value(static_cast<double>(value));
  } else {
    return Value(value);
  }
}
}  // namespace value_convert

// The methods of one component type that can be called by name: by bound events (buttons),
// Invoke-by-name, and the scenario runner. Arguments and results are plain types.
class MethodTable {
 public:
  using Call = std::function<bool(Component& self, std::span<const Value> args, Value& result,
                                  std::string& error)>;
  struct Method {
    std::string name;
    std::size_t arity;
    Call call;
  };

  template <class T, class R, class... A>
  MethodTable& Add(std::string name, R (T::*method)(A...)) {
    methods_.push_back(Method{std::move(name), sizeof...(A), Wrap<T, R, A...>(method)});
    return *this;
  }
  template <class T, class R, class... A>
  MethodTable& Add(std::string name, R (T::*method)(A...) const) {
    // Wrapping for const T makes the cast in Wrap give a const reference, enough to call a const
    // method.
    methods_.push_back(Method{std::move(name), sizeof...(A), Wrap<const T, R, A...>(method)});
    return *this;
  }

  // The pointer refers into the vector, so a later Add may invalidate it.
  const Method* Find(std::string_view name) const {
    for (const Method& m : methods_) {
      if (m.name == name) return &m;
    }
    return nullptr;
  }
  const std::vector<Method>& methods() const { return methods_; }

 private:
  template <class T, class R, class... A, class M>
  static Call Wrap(M method) {
    return [method](Component& self, std::span<const Value> args, Value& result,
                    std::string& error) -> bool {
      if (args.size() != sizeof...(A)) {
        error = "expects " + std::to_string(sizeof...(A)) + " arguments, got " +
                std::to_string(args.size());
        return false;
      }
      // References and const are stripped, so a parameter such as const std::string& binds to a
      // string held here until the call returns.
      std::tuple<std::remove_cvref_t<A>...> converted;
      bool ok = true;
      std::size_t bad = 0;
      std::apply(
          [&](auto&... slot) {
            // The fold runs left to right and stops converting after the first failure, while i
            // keeps counting. For three int parameters given 1, "x" and true, bad ends as 1,
            // counted from zero.
            std::size_t i = 0;
            ((ok = ok && (value_convert::From(args[i], slot) || (bad = i, false)), ++i), ...);
          },
          converted);
      if (!ok) {
        error = "argument " + std::to_string(bad) + " has the wrong type";
        return false;
      }
      // The cast is unchecked: self must really be a T, so use a table only with components of the
      // type it was built for.
      auto& typed = static_cast<T&>(self);
      if constexpr (std::is_void_v<R>) {
        std::apply([&](auto&... a) { (typed.*method)(a...); }, converted);
        result = Value();
      } else {
        result = value_convert::To(
            std::apply([&](auto&... a) { return (typed.*method)(a...); }, converted));
      }
      return true;
    };
  }

  std::vector<Method> methods_;
};

}  // namespace engine
