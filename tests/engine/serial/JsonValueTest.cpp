/*
 * Converts script values to JSON and back, and checks what becomes of JSON objects, which a value
 * cannot hold.
 */
#include <gtest/gtest.h>

#include "engine/serial/JsonValue.h"

namespace engine {
namespace {

TEST(JsonValueTest, ValuesTravelBothWays) {
  const Value value(Value::List{Value(), true, 3, 2.5, "text", Value::List{1, Value::List{}}});
  const nlohmann::json json = ToJson(value);
  // Whole numbers read as integers, so printed steps show 3 rather than 3.0.
  EXPECT_EQ(json.dump(), R"([null,true,3,2.5,"text",[1,[]]])");
  EXPECT_EQ(FromJson(json), value);
  // 1e300 is whole but far beyond a 64-bit integer, so it keeps its floating form.
  EXPECT_EQ(ToJson(Value(1e300)).dump(), "1e+300");
  EXPECT_EQ(ToJson(Value(-4.0)).dump(), "-4");
}

TEST(JsonValueTest, ObjectsHaveNoValueForm) {
  const auto json = nlohmann::json::parse(R"([1, [2, {"a": 1}]])");
  // This form has no way to report the object, so an empty Value takes its place.
  EXPECT_EQ(FromJson(json), Value(Value::List{1, Value::List{2, Value()}}));
  Value out;
  std::string error;
  EXPECT_FALSE(FromJson(json, out, error));
  EXPECT_EQ(error, "/1/1: objects have no value form");
  EXPECT_TRUE(FromJson(nlohmann::json::parse("[1, 2]"), out, error));
  EXPECT_EQ(out, Value(Value::List{1, 2}));
}

}  // namespace
}  // namespace engine
