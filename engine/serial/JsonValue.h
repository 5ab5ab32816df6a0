#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "engine/scene/Value.h"

namespace engine {

// Values to and from JSON, for the scenario runner and tools. Null, booleans, numbers, texts and
// lists map one to one; a whole number is written as a JSON integer (3, not 3.0).
nlohmann::json ToJson(const Value& value);
// JSON objects have no Value form: they (and anything inside one) become null. Use the checked
// overload to refuse them.
Value FromJson(const nlohmann::json& json);
// False, with `error` naming the place ("/2: objects have no value form" for the third item of a
// list), when the JSON holds an object anywhere.
bool FromJson(const nlohmann::json& json, Value& out, std::string& error);

}  // namespace engine
