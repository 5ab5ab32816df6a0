#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/scene/Reflection.h"
#include "engine/scene/Value.h"

// Reflected fields as Values, for field access by path. Internal to engine/serial.
namespace engine {

class World;

// A short text for a value in messages: "\"fast\"", "[1,2]", truncated when long.
std::string DescribeValue(const Value& value);
// Floats as their shortest decimals, so 0.1f reads as 0.1.
Value NumbersValue(std::initializer_list<float> numbers);
Value ToValue(Vector3 v);
Value ToValue(Quaternion q);

// Conversions from a Value; false with `error` set when it does not fit.
bool TakeBool(const Value& v, bool& out, std::string& error);
bool TakeNumber(const Value& v, double& out, std::string& error);
bool TakeInt(const Value& v, int& out, std::string& error, int lowest, int highest);
bool TakeText(const Value& v, std::string& out, std::string& error);
bool TakeVector3(const Value& v, Vector3& out, std::string& error);
// [x, y, z] Euler degrees or an [x, y, z, w] quaternion.
bool TakeQuaternion(const Value& v, Quaternion& out, std::string& error);

// Reads every field it is shown into `values`, in order.
class ValueReader final : public FieldVisitor {
 public:
  Value::List values;

  void Visit(std::string_view, bool& v) override;
  void Visit(std::string_view, int& v) override;
  void Visit(std::string_view, float& v) override;
  void Visit(std::string_view, double& v) override;
  void Visit(std::string_view, std::string& v) override;
  void Visit(std::string_view, Vector2& v) override;
  void Visit(std::string_view, Vector3& v) override;
  void Visit(std::string_view, Vector4& v) override;
  void Visit(std::string_view, Quaternion& v) override;
  void Visit(std::string_view, Color& v) override;
  void VisitEnum(std::string_view, int& v, std::span<const EnumEntry> entries) override;
  void VisitRef(std::string_view, RefSlot& slot) override;
  void VisitList(std::string_view, ListSlot& list) override;
  void VisitRecord(std::string_view, RecordSlot& record) override;
  void VisitEvent(std::string_view, EventBinding& event) override;
};

// Writes the given values into the fields it is shown, one value per field, in order. Object
// paths in references are looked up in `world`. A value that does not fit stops the writer with
// `error` set; the field it was for keeps its value.
class ValueWriter final : public FieldVisitor {
 public:
  ValueWriter(std::span<const Value> values, World& world, std::string& error)
      : values_(values), world_(world), error_(error) {}
  bool ok() const { return !failed_; }
  std::size_t used() const { return next_; }

  void Visit(std::string_view, bool& v) override;
  void Visit(std::string_view, int& v) override;
  void Visit(std::string_view, float& v) override;
  void Visit(std::string_view, double& v) override;
  void Visit(std::string_view, std::string& v) override;
  void Visit(std::string_view, Vector2& v) override;
  void Visit(std::string_view, Vector3& v) override;
  void Visit(std::string_view, Vector4& v) override;
  void Visit(std::string_view, Quaternion& v) override;
  void Visit(std::string_view, Color& v) override;
  void VisitEnum(std::string_view, int& v, std::span<const EnumEntry> entries) override;
  void VisitRef(std::string_view, RefSlot& slot) override;
  void VisitList(std::string_view, ListSlot& list) override;
  void VisitRecord(std::string_view, RecordSlot& record) override;
  void VisitEvent(std::string_view, EventBinding& event) override;

 private:
  const Value* Next();
  void Fail(std::string message);
  template <class T, class Convert>
  bool Take(T& field, Convert convert);
  void Numbers(float* field, std::size_t count);
  GameObject* FindObject(std::string_view path);

  std::span<const Value> values_;
  World& world_;
  std::string& error_;
  std::size_t next_ = 0;
  bool failed_ = false;
};

}  // namespace engine
