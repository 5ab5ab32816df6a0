#pragma once

namespace engine {

namespace type_key_detail {
template <class T>
inline constexpr char kAnchor = 0;
}  // namespace type_key_detail

// One address per type, the same in every file of the program: an exact type check that costs a
// pointer comparison, where comparing type_info objects may compare their names.
template <class T>
constexpr const void* TypeKeyOf() {
  return &type_key_detail::kAnchor<T>;
}

}  // namespace engine
