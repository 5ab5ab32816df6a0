#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/serial/SceneLoader.h"

// Loader internals: reading field values out of scene JSON. Not for use outside engine/serial.
namespace engine {

// Thrown inside a load and caught where the load began, which undoes it.
struct LoadFailure {
  LoadError error;
};

// The file being read and the JSON path within it, for error messages. The steps are kept as
// they are taken and joined into a path only when one is asked for: a load takes a step for
// every field it reads, and almost never reports where it is.
class JsonCursor {
 public:
  explicit JsonCursor(const std::string& file, std::string path = {})
      : file_(&file), base_(std::move(path)) {}
  const std::string& file() const { return *file_; }
  // "/objects/3/components/0/fields/speed": the path given at construction and every step since.
  std::string path() const;
  [[noreturn]] void Fail(std::string message) const;

  // Appends "/key" (or "/index") for its lifetime. The key is not copied: it must outlive the
  // step (a key of the JSON being read, a field name, a literal).
  class Step {
   public:
    Step(JsonCursor& cursor, std::string_view key) : cursor_(cursor) {
      cursor.steps_.push_back(Part{key, 0});
    }
    Step(JsonCursor& cursor, std::size_t index) : cursor_(cursor) {
      cursor.steps_.push_back(Part{{}, index});
    }
    ~Step() { cursor_.steps_.pop_back(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    JsonCursor& cursor_;
  };

 private:
  // A key, or a list index when the key is null.
  struct Part {
    std::string_view key;
    std::size_t index;
  };

  const std::string* file_;
  std::string base_;
  std::vector<Part> steps_;
};

// A short text for a JSON value in messages: "\"fast\"", "[1,2]", truncated when long.
std::string DescribeJson(const nlohmann::json& json);

// Where references of the file being read lead.
class ReferenceSource {
 public:
  virtual ~ReferenceSource() = default;
  // The object at an object path; null with `error` set when there is none.
  virtual GameObject* FindObject(std::string_view path, std::string& error) = 0;
  // The root of a template file named relative to the file being read. Fails through `at`.
  virtual GameObject& TemplateRoot(std::string_view file, JsonCursor& at) = 0;
};

// Fields are read in two passes: values first, while objects are still being created; then,
// once every object of the file exists, references and events.
enum class FieldPass { Values, References };

// Applies a "fields" object to the reflected fields of a component or record; or, made with
// ForItem, one JSON value to the one field it is shown (an item of a list).
class JsonFieldReader final : public FieldVisitor {
 public:
  // `needsReferences` is set in the values pass when the fields hold a reference or event.
  // `references` is used in the references pass only.
  JsonFieldReader(const nlohmann::json& fields, JsonCursor& at, FieldPass pass,
                  ReferenceSource* references, bool* needsReferences);
  static JsonFieldReader ForItem(const nlohmann::json& item, JsonCursor& at, FieldPass pass,
                                 ReferenceSource* references, bool* needsReferences);

  // After the values pass: fails on the first key that names none of the fields `visitFields`
  // shows. `owner` starts the message ("PathFollower has no field ...").
  void RejectUnknownKeys(const std::function<void(FieldVisitor&)>& visitFields,
                         std::string_view owner);

  void Visit(std::string_view name, bool& value) override;
  void Visit(std::string_view name, int& value) override;
  void VisitBounded(std::string_view name, int& value, int lowest, int highest) override;
  void Visit(std::string_view name, float& value) override;
  void Visit(std::string_view name, double& value) override;
  void Visit(std::string_view name, std::string& value) override;
  void Visit(std::string_view name, Vector2& value) override;
  void Visit(std::string_view name, Vector3& value) override;
  void Visit(std::string_view name, Vector4& value) override;
  void Visit(std::string_view name, Quaternion& value) override;
  void Visit(std::string_view name, Color& value) override;
  void VisitEnum(std::string_view name, int& value, std::span<const EnumEntry> entries) override;
  void VisitRef(std::string_view name, RefSlot& slot) override;
  void VisitList(std::string_view name, ListSlot& list) override;
  void VisitRecord(std::string_view name, RecordSlot& record) override;
  void VisitEvent(std::string_view name, EventBinding& event) override;

 private:
  const nlohmann::json* Lookup(std::string_view name);
  template <class Apply>
  void ValuesPass(std::string_view name, Apply apply);
  void ResolveReference(const nlohmann::json& json, RefSlot& slot);
  MethodCall ResolveCall(const nlohmann::json& json);

  const nlohmann::json* fields_ = nullptr;
  const nlohmann::json* item_ = nullptr;
  JsonCursor& at_;
  FieldPass pass_;
  ReferenceSource* references_;
  bool* needsReferences_;
  std::size_t matched_ = 0;
};

// Readers of plain JSON values shared by the loader; they fail through `at`.
bool ReadBool(const nlohmann::json& json, const JsonCursor& at);
int ReadInt(const nlohmann::json& json, const JsonCursor& at, int lowest, int highest);
const std::string& ReadText(const nlohmann::json& json, const JsonCursor& at);
Vector3 ReadVector3(const nlohmann::json& json, const JsonCursor& at);
// [x, y, z] Euler degrees or an [x, y, z, w] quaternion.
Quaternion ReadRotation(const nlohmann::json& json, const JsonCursor& at);

}  // namespace engine
