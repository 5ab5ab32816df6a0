#include "engine/serial/SceneLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/serial/FileStamp.h"
#include "engine/serial/JsonFieldReader.h"
#include "engine/serial/JsonLimits.h"
#include "engine/serial/ObjectPath.h"
#include "engine/serial/TemplateShelf.h"

namespace engine {

using nlohmann::json;
namespace fs = std::filesystem;

std::string LoadError::ToString() const {
  return jsonPath.empty() ? file + ": " + message : file + ": " + jsonPath + ": " + message;
}

namespace {

using Keys = std::span<const std::string_view>;
constexpr std::string_view kSceneKeys[] = {"include", "objects"};
constexpr std::string_view kObjectKeys[] = {"name",      "template",   "tag",
                                            "layer",     "active",     "transform",
                                            "overrides", "components", "children"};
constexpr std::string_view kTransformKeys[] = {"position", "rotation", "scale"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
constexpr std::string_view kOverrideKeys[] = {"path", "active", "type", "enabled", "fields"};
constexpr std::string_view kTemplateFileKeys[] = {"object"};

// The members of a JSON object under the keys its part of the format allows, gathered in one
// pass over the object; the first key it does not allow fails the load.
class KnownMembers {
 public:
  static constexpr std::size_t kMaxKeys = 9;

  KnownMembers(const json& object, Keys allowed, JsonCursor& at) : allowed_(allowed) {
    // Plain iterators: items() makes a text for a list index on every step, which a key never
    // needs.
    for (auto it = object.begin(); it != object.end(); ++it) {
      const std::string& key = it.key();
      const std::size_t slot = SlotOf(key);
      if (slot < allowed_.size()) {
        found_[slot] = &*it;
        continue;
      }
      std::string names;
      for (std::string_view name : allowed)
        names += (names.empty() ? "" : ", ") + std::string(name);
      JsonCursor::Step step(at, key);
      at.Fail("unknown key \"" + key + "\" (expected one of: " + names + ")");
    }
  }

  // Which allowed key a lookup means, found when the program is compiled: a key that is not in
  // the list does not compile.
  struct Slot {
    consteval Slot(Keys keys, std::string_view key)
        : index(static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin())) {
      if (index >= keys.size()) throw "not one of the allowed keys";
    }
    std::size_t index;
  };

  // The member under an allowed key, or null.
  const json* operator[](Slot slot) const { return found_[slot.index]; }

 private:
  std::size_t SlotOf(std::string_view key) const {
    return static_cast<std::size_t>(std::find(allowed_.begin(), allowed_.end(), key) -
                                    allowed_.begin());
  }

  Keys allowed_;
  std::array<const json*, kMaxKeys> found_{};
};

static_assert(std::size(kObjectKeys) <= KnownMembers::kMaxKeys &&
              std::size(kOverrideKeys) <= KnownMembers::kMaxKeys);

const json& ExpectList(const json& value, JsonCursor& at, const char* what) {
  if (!value.is_array())
    at.Fail(std::string("expected a list of ") + what + ", got " + DescribeJson(value));
  return value;
}

const json& ExpectObject(const json& value, JsonCursor& at, const char* what) {
  if (!value.is_object()) at.Fail(std::string("expected ") + what + ", got " + DescribeJson(value));
  return value;
}

std::string SyntaxMessage(const json::parse_error& e) {
  // nlohmann says "[json.exception.parse_error.101] parse error at line 3, column 10: ...".
  const std::string what = e.what();
  const std::string marker = "parse error ";
  const std::size_t at = what.find(marker);
  const std::string detail = at == std::string::npos ? what : what.substr(at + marker.size());
  return detail.starts_with("at ") ? "invalid JSON " + detail : "invalid JSON: " + detail;
}

// The identity of a file for caches and cycle checks: the same file named two ways is one file.
std::string CanonicalKey(const std::string& name) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(name, ec);
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  if (ec) canonical = absolute.lexically_normal();
  return canonical.string();
}

// One file being read.
struct Document {
  std::string name;  // as named: in messages, and where its relative paths start
  std::string key;   // CanonicalKey
  std::shared_ptr<const json> tree;
  const json& root() const { return *tree; }
};

// Content files parsed before, kept for the life of the program: the race scene, with every
// level in it, is loaded again for every race, and parsing it is most of a load. An entry
// serves only a file whose bytes are still exactly those it was parsed from. That is known
// without reading the file again only when its stamp is the one taken before the bytes were
// read and had settled by then (FileStamp::Settled); otherwise the file is read and compared in
// full, and a match that has settled since vouches for the next load.
class ParsedFiles {
 public:
  // The tree of a file whose settled stamp is unchanged, without reading it.
  std::shared_ptr<const json> FindUnchanged(const std::string& key, const FileStamp& stamp) const {
    const auto found = entries_.find(key);
    return found != entries_.end() && found->second.settled && found->second.stamp == stamp
               ? found->second.tree
               : nullptr;
  }
  // The tree of a file read as `text`, whose stamp before the read was `stamp`.
  std::shared_ptr<const json> Find(const std::string& key, const std::string& text,
                                   const std::optional<FileStamp>& stamp, bool settled) {
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.text != text) return nullptr;
    found->second.stamp = stamp;
    found->second.settled = stamp && settled;
    return found->second.tree;
  }
  void Keep(const std::string& key, std::string text, std::shared_ptr<const json> tree,
            const std::optional<FileStamp>& stamp, bool settled) {
    // Bounded: past the limit, files are parsed each time as before.
    if (text.size() > kMaxKeptBytes - keptBytes_) return;
    keptBytes_ += text.size();
    if (const auto old = entries_.find(key); old != entries_.end())
      keptBytes_ -= old->second.text.size();
    entries_[key] = Entry{std::move(text), std::move(tree), stamp, stamp && settled};
  }

 private:
  static constexpr std::size_t kMaxKeptBytes = 8u << 20;
  struct Entry {
    std::string text;
    std::shared_ptr<const json> tree;
    std::optional<FileStamp> stamp;  // taken before `text` was read
    bool settled = false;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::size_t keptBytes_ = 0;
};

ParsedFiles& KeptParses() {
  static ParsedFiles files;
  return files;
}

// A component whose references wait for the second pass.
struct PendingFields {
  Component* component;
  const json* fields;
  const Document* document;
  std::string jsonPath;
};

// The objects that the references of a scene (with its includes), or of one template, resolve
// among, and the components waiting for them.
struct Scope {
  bool isTemplate = false;
  std::vector<GameObject*> roots;
  std::vector<PendingFields> pending;
};

struct TemplateInProgress {
  std::string key;
  std::string name;
  GameObject* root = nullptr;  // once created
};

// One call to the loader: every file it reads, everything it creates (to undo on failure).
class LoadSession {
 public:
  LoadSession(World& world, const ComponentRegistry& registry)
      : world_(world), registry_(registry) {}

  // Runs `load` inside a batch, so nothing wakes before the whole load has succeeded; on failure
  // everything created is destroyed again before anything has woken.
  template <class Load>
  bool Run(const std::string& name, Load load, LoadError& error) {
    bool ok = false;
    world_.BeginBatch();
    try {
      load();
      ok = true;
    } catch (const LoadFailure& failure) {
      error = failure.error;
    } catch (const std::exception& e) {
      error = LoadError{name, "", std::string("cannot be loaded: ") + e.what()};
    }
    if (!ok) Undo();
    world_.EndBatch();
    return ok;
  }

  void LoadScene(const std::string& name, const std::string_view* text) {
    LoadSceneDocument(name, text, nullptr);
    ResolveReferences(scene_);
  }

  // The root of the template file `name`: from the shelf, or loaded now. A reference (not an
  // instance) may name a template still being loaded: its root already exists.
  GameObject& TemplateRoot(const std::string& name, JsonCursor* from, bool forReference);

  static std::string Relative(const Document& from, std::string_view file) {
    return (fs::path(from.name).parent_path() / fs::path(file)).lexically_normal().string();
  }

 private:
  class References;

  Document& Read(const std::string& name, const std::string_view* text, JsonCursor* from);
  // Fails when `name` would be one file too many in the chain of files being loaded, which also
  // bounds the loader's recursion and the depth of the objects it builds.
  void RefuseLongChain(const std::string& name, JsonCursor* from) const;
  void LoadSceneDocument(const std::string& name, const std::string_view* text, JsonCursor* from);
  GameObject& BuildObject(const json& j, Transform* parent, bool top, JsonCursor& at,
                          const Document& doc, Scope& scope);
  void ApplyTransform(Transform& transform, const json& j, JsonCursor& at);
  void AddComponent(GameObject& object, const json& j, JsonCursor& at, const Document& doc,
                    Scope& scope);
  void ApplyOverride(GameObject& instance, const json& j, JsonCursor& at, const Document& doc,
                     Scope& scope);
  // `enabled` and `fields` are the component's or override's members of those names, or null.
  void ApplyComponentSettings(Component& component, const json* enabled, const json* fields,
                              JsonCursor& at, const Document& doc, Scope& scope);
  void ResolveReferences(Scope& scope);
  TemplateShelf& Shelf();
  void Undo();

  World& world_;
  const ComponentRegistry& registry_;
  std::vector<std::unique_ptr<Document>> documents_;
  std::vector<const Document*> includeStack_;
  std::vector<TemplateInProgress> templateStack_;
  Scope scene_;
  TemplateShelf* shelf_ = nullptr;
  // Top-level objects made by this load (scene roots, template roots, the shelf), in order.
  std::vector<Ref<GameObject>> created_;
};

// References of one file resolve among the objects of its scope; templates it names are found
// relative to it.
class LoadSession::References final : public ReferenceSource {
 public:
  References(LoadSession& session, const ObjectPathScope& paths, const Document& doc)
      : session_(session), paths_(paths), doc_(doc) {}
  GameObject* FindObject(std::string_view path, std::string& error) override {
    return paths_.Find(path, error);
  }
  GameObject& TemplateRoot(std::string_view file, JsonCursor& at) override {
    return session_.TemplateRoot(Relative(doc_, file), &at, true);
  }

 private:
  LoadSession& session_;
  const ObjectPathScope& paths_;
  const Document& doc_;
};

Document& LoadSession::Read(const std::string& name, const std::string_view* text,
                            JsonCursor* from) {
  auto doc = std::make_unique<Document>();
  doc->name = name;
  doc->key = CanonicalKey(name);
  std::string content;
  std::optional<FileStamp> stamp;
  bool settled = false;
  if (!text) {
    // The stamp is taken before the read, so a write during the read leaves a stamp that differs.
    stamp = FileStamp::Of(name);
    if (stamp && (doc->tree = KeptParses().FindUnchanged(doc->key, *stamp))) {
      documents_.push_back(std::move(doc));
      return *documents_.back();
    }
    settled = stamp && stamp->Settled(FileStamp::Now());
    std::string problem;
    if (!ReadContentFile(name, content, problem)) {
      // The including file names the file: "no such file \"x.json\"", "\"x.json\" is a folder".
      if (from)
        from->Fail(problem.starts_with("is ") ? "\"" + name + "\" " + problem
                                              : problem + " \"" + name + "\"");
      throw LoadFailure{LoadError{name, "", problem}};
    }
    if ((doc->tree = KeptParses().Find(doc->key, content, stamp, settled))) {
      documents_.push_back(std::move(doc));
      return *documents_.back();
    }
  } else if (text->size() > kMaxContentFileBytes) {
    throw LoadFailure{LoadError{name, "", TooLargeProblem(text->size())}};
  }
  auto root = std::make_shared<json>();
  try {
    *root = json::parse(text ? std::string_view(*text) : std::string_view(content), nullptr, true,
                        /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    throw LoadFailure{LoadError{name, "", SyntaxMessage(e)}};
  } catch (const json::exception& e) {
    // A number too large for a double, for one.
    throw LoadFailure{LoadError{name, "", std::string("invalid JSON: ") + e.what()}};
  }
  if (const auto deep = PathBeyondNesting(*root, kMaxJsonNesting)) {
    throw LoadFailure{LoadError{
        name, *deep, fmt::format("nested deeper than {} lists and objects", kMaxJsonNesting)}};
  }
  doc->tree = std::move(root);
  if (!text) KeptParses().Keep(doc->key, std::move(content), doc->tree, stamp, settled);
  documents_.push_back(std::move(doc));
  return *documents_.back();
}

void LoadSession::RefuseLongChain(const std::string& name, JsonCursor* from) const {
  if (includeStack_.size() + templateStack_.size() < kMaxFileChain) return;
  const std::string problem = fmt::format(
      "\"{}\" would be file {} in a chain of includes and templates; at most {} may "
      "chain",
      name, kMaxFileChain + 1, kMaxFileChain);
  if (from) from->Fail(problem);
  throw LoadFailure{LoadError{name, "", problem}};
}

void LoadSession::LoadSceneDocument(const std::string& name, const std::string_view* text,
                                    JsonCursor* from) {
  const std::string key = CanonicalKey(name);
  for (std::size_t i = 0; i < includeStack_.size(); ++i) {
    if (includeStack_[i]->key != key) continue;
    std::string chain;
    for (std::size_t j = i; j < includeStack_.size(); ++j)
      chain += includeStack_[j]->name + " -> ";
    from->Fail("include cycle: " + chain + name);
  }
  RefuseLongChain(name, from);
  const Document& doc = Read(name, text, from);
  includeStack_.push_back(&doc);
  JsonCursor at(doc.name);
  ExpectObject(doc.root(), at, "a scene {\"include\": [...], \"objects\": [...]}");
  const KnownMembers members(doc.root(), kSceneKeys, at);
  // Included levels come first, so their objects are there before this file's own.
  if (const json* includes = members[{kSceneKeys, "include"}]) {
    JsonCursor::Step step(at, "include");
    ExpectList(*includes, at, "file names");
    for (std::size_t i = 0; i < includes->size(); ++i) {
      JsonCursor::Step item(at, i);
      LoadSceneDocument(Relative(doc, ReadText((*includes)[i], at)), nullptr, &at);
    }
  }
  if (const json* objects = members[{kSceneKeys, "objects"}]) {
    JsonCursor::Step step(at, "objects");
    ExpectList(*objects, at, "objects");
    for (std::size_t i = 0; i < objects->size(); ++i) {
      JsonCursor::Step item(at, i);
      scene_.roots.push_back(&BuildObject((*objects)[i], nullptr, true, at, doc, scene_));
    }
  }
  includeStack_.pop_back();
}

GameObject& LoadSession::TemplateRoot(const std::string& name, JsonCursor* from,
                                      bool forReference) {
  const std::string key = CanonicalKey(name);
  if (!shelf_) shelf_ = TemplateShelf::Of(world_);
  if (GameObject* loaded = shelf_ ? shelf_->Find(key) : nullptr) return *loaded;
  for (std::size_t i = 0; i < templateStack_.size(); ++i) {
    if (templateStack_[i].key != key) continue;
    if (forReference && templateStack_[i].root) return *templateStack_[i].root;
    std::string chain;
    for (std::size_t j = i; j < templateStack_.size(); ++j)
      chain += templateStack_[j].name + " -> ";
    from->Fail("template cycle: " + chain + name);
  }
  RefuseLongChain(name, from);
  const Document& doc = Read(name, nullptr, from);
  templateStack_.push_back(TemplateInProgress{key, name});
  JsonCursor at(doc.name);
  const char* shape = "a template file: {\"object\": {...}} with one object tree";
  ExpectObject(doc.root(), at, shape);
  const json* object =
      KnownMembers(doc.root(), kTemplateFileKeys, at)[{kTemplateFileKeys, "object"}];
  if (!object) at.Fail(std::string("missing \"object\": expected ") + shape);

  Scope scope;
  scope.isTemplate = true;
  {
    JsonCursor::Step step(at, "object");
    scope.roots.push_back(&BuildObject(*object, &Shelf().transform(), true, at, doc, scope));
  }
  ResolveReferences(scope);
  templateStack_.pop_back();
  Shelf().Add(key, *scope.roots.front());
  return *scope.roots.front();
}

GameObject& LoadSession::BuildObject(const json& j, Transform* parent, bool top, JsonCursor& at,
                                     const Document& doc, Scope& scope) {
  ExpectObject(j, at, "an object {\"name\": ...}");
  const KnownMembers members(j, kObjectKeys, at);
  const json* name = members[{kObjectKeys, "name"}];
  if (!name) at.Fail("missing \"name\"");
  std::string objectName;
  {
    JsonCursor::Step step(at, "name");
    objectName = ReadText(*name, at);
  }

  GameObject* object = nullptr;
  const json* templateFile = members[{kObjectKeys, "template"}];
  if (templateFile) {
    JsonCursor::Step step(at, "template");
    GameObject& source = TemplateRoot(Relative(doc, ReadText(*templateFile, at)), &at, false);
    object = &world_.Instantiate(source, parent);
  } else {
    object = &world_.CreateObject(objectName, parent);
  }
  if (top) created_.emplace_back(*object);
  if (top && scope.isTemplate) templateStack_.back().root = object;
  object->SetName(std::move(objectName));

  if (const json* tag = members[{kObjectKeys, "tag"}]) {
    JsonCursor::Step step(at, "tag");
    object->SetTag(ReadText(*tag, at));
  }
  if (const json* layer = members[{kObjectKeys, "layer"}]) {
    JsonCursor::Step step(at, "layer");
    object->SetLayer(ReadInt(*layer, at, 0, 31));
  }
  if (const json* active = members[{kObjectKeys, "active"}]) {
    JsonCursor::Step step(at, "active");
    object->SetActive(ReadBool(*active, at));
  }
  if (const json* transform = members[{kObjectKeys, "transform"}]) {
    JsonCursor::Step step(at, "transform");
    ApplyTransform(object->transform(), *transform, at);
  }
  if (const json* overrides = members[{kObjectKeys, "overrides"}]) {
    JsonCursor::Step step(at, "overrides");
    if (!templateFile) at.Fail("overrides apply to template instances only (no \"template\" here)");
    ExpectList(*overrides, at, "overrides");
    for (std::size_t i = 0; i < overrides->size(); ++i) {
      JsonCursor::Step item(at, i);
      ApplyOverride(*object, (*overrides)[i], at, doc, scope);
    }
  }
  if (const json* components = members[{kObjectKeys, "components"}]) {
    JsonCursor::Step step(at, "components");
    ExpectList(*components, at, "components");
    for (std::size_t i = 0; i < components->size(); ++i) {
      JsonCursor::Step item(at, i);
      AddComponent(*object, (*components)[i], at, doc, scope);
    }
  }
  if (const json* children = members[{kObjectKeys, "children"}]) {
    JsonCursor::Step step(at, "children");
    ExpectList(*children, at, "objects");
    for (std::size_t i = 0; i < children->size(); ++i) {
      JsonCursor::Step item(at, i);
      BuildObject((*children)[i], &object->transform(), false, at, doc, scope);
    }
  }
  return *object;
}

void LoadSession::ApplyTransform(Transform& transform, const json& j, JsonCursor& at) {
  ExpectObject(j, at, "a transform {\"position\", \"rotation\", \"scale\"}");
  const KnownMembers members(j, kTransformKeys, at);
  if (const json* position = members[{kTransformKeys, "position"}]) {
    JsonCursor::Step step(at, "position");
    transform.SetLocalPosition(ReadVector3(*position, at));
  }
  if (const json* rotation = members[{kTransformKeys, "rotation"}]) {
    JsonCursor::Step step(at, "rotation");
    transform.SetLocalRotation(ReadRotation(*rotation, at));
  }
  if (const json* scale = members[{kTransformKeys, "scale"}]) {
    JsonCursor::Step step(at, "scale");
    transform.SetLocalScale(ReadVector3(*scale, at));
  }
}

void LoadSession::AddComponent(GameObject& object, const json& j, JsonCursor& at,
                               const Document& doc, Scope& scope) {
  ExpectObject(j, at, "a component {\"type\": ...}");
  const KnownMembers members(j, kComponentKeys, at);
  const json* type = members[{kComponentKeys, "type"}];
  if (!type) at.Fail("missing \"type\"");
  std::unique_ptr<Component> component;
  {
    JsonCursor::Step step(at, "type");
    const std::string& typeName = ReadText(*type, at);
    if (typeName == Transform::kTypeName)
      at.Fail("every object has its Transform: set it with \"transform\"");
    component = registry_.Create(typeName);
    if (!component) at.Fail("unknown component type \"" + typeName + "\"");
  }
  Component& attached = object.Attach(std::move(component));
  ApplyComponentSettings(attached, members[{kComponentKeys, "enabled"}],
                         members[{kComponentKeys, "fields"}], at, doc, scope);
}

void LoadSession::ApplyOverride(GameObject& instance, const json& j, JsonCursor& at,
                                const Document& doc, Scope& scope) {
  ExpectObject(j, at, "an override {\"path\", \"type\", \"fields\"}");
  const KnownMembers members(j, kOverrideKeys, at);
  std::string path;
  GameObject* target = &instance;
  if (const json* pathJson = members[{kOverrideKeys, "path"}]) {
    JsonCursor::Step step(at, "path");
    path = ReadText(*pathJson, at);
    target = FindBelow(instance, path);
    if (!target) at.Fail("no object \"" + path + "\" in the template instance");
  }
  if (const json* active = members[{kOverrideKeys, "active"}]) {
    JsonCursor::Step step(at, "active");
    target->SetActive(ReadBool(*active, at));
  }
  const json* type = members[{kOverrideKeys, "type"}];
  if (!type) {
    if (members[{kOverrideKeys, "enabled"}] || members[{kOverrideKeys, "fields"}])
      at.Fail("missing \"type\": the component whose \"enabled\" or \"fields\" change");
    return;
  }
  Component* component = nullptr;
  {
    JsonCursor::Step step(at, "type");
    const std::string& typeName = ReadText(*type, at);
    for (const auto& c : target->components()) {
      if (c->TypeName() == typeName) {
        component = c.get();
        break;
      }
    }
    if (!component) {
      at.Fail("no component " + typeName + " on " +
              (path.empty() ? std::string("the instance root") : "\"" + path + "\""));
    }
  }
  ApplyComponentSettings(*component, members[{kOverrideKeys, "enabled"}],
                         members[{kOverrideKeys, "fields"}], at, doc, scope);
}

void LoadSession::ApplyComponentSettings(Component& component, const json* enabled,
                                         const json* fields, JsonCursor& at, const Document& doc,
                                         Scope& scope) {
  if (enabled) {
    JsonCursor::Step step(at, "enabled");
    component.SetEnabled(ReadBool(*enabled, at));
  }
  if (!fields) return;
  JsonCursor::Step step(at, "fields");
  ExpectObject(*fields, at, "an object of field values");
  bool needsReferences = false;
  JsonFieldReader reader(*fields, at, FieldPass::Values, nullptr, &needsReferences);
  component.Reflect(reader);
  reader.RejectUnknownKeys([&component](FieldVisitor& v) { component.Reflect(v); },
                           component.TypeName());
  if (needsReferences) scope.pending.push_back(PendingFields{&component, fields, &doc, at.path()});
}

void LoadSession::ResolveReferences(Scope& scope) {
  // A scene's `//Name` may also find objects kept from earlier scenes; a template's references
  // stay inside the template.
  const ObjectPathScope paths(scope.roots, scope.isTemplate ? nullptr : &world_);
  for (const PendingFields& pending : scope.pending) {
    JsonCursor at(pending.document->name, pending.jsonPath);
    References references(*this, paths, *pending.document);
    JsonFieldReader reader(*pending.fields, at, FieldPass::References, &references, nullptr);
    pending.component->Reflect(reader);
  }
}

TemplateShelf& LoadSession::Shelf() {
  if (!shelf_) shelf_ = TemplateShelf::Of(world_);
  if (!shelf_) {
    GameObject& object = world_.CreateObject(TemplateShelf::kObjectName);
    created_.emplace_back(object);
    object.SetActive(false);
    world_.DontDestroyOnLoad(object);
    shelf_ = &object.AddComponent<TemplateShelf>();
  }
  return *shelf_;
}

void LoadSession::Undo() {
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    if (GameObject* object = it->get()) world_.DestroyUnwoken(*object);
  }
  created_.clear();
}

}  // namespace

SceneLoader::SceneLoader(World& world, const ComponentRegistry& registry)
    : world_(world), registry_(registry) {}

bool SceneLoader::LoadFile(const fs::path& file, LoadError& error) {
  LoadSession session(world_, registry_);
  const std::string name = file.string();
  return session.Run(
      name, [&] { session.LoadScene(name, nullptr); }, error);
}

bool SceneLoader::LoadText(std::string_view json, const fs::path& file, LoadError& error) {
  LoadSession session(world_, registry_);
  const std::string name = file.string();
  return session.Run(
      name, [&] { session.LoadScene(name, &json); }, error);
}

GameObject* SceneLoader::LoadTemplate(const fs::path& file, LoadError& error) {
  LoadSession session(world_, registry_);
  const std::string name = file.string();
  GameObject* root = nullptr;
  const bool ok = session.Run(
      name, [&] { root = &session.TemplateRoot(name, nullptr, false); }, error);
  return ok ? root : nullptr;
}

int AddSceneFile(World& world, const ComponentRegistry& registry, std::string name, fs::path file) {
  // The line names the scene as well as the file: a build-list scene may not be built yet.
  return world.scenes().AddToBuildList(
      name, [&registry, name, file = std::move(file)](World& target) {
        SceneLoader loader(target, registry);
        LoadError error;
        if (loader.LoadFile(file, error)) return;
        Log::Error("Scene '" + name + "' couldn't be loaded: " + error.ToString());
        target.scenes().FailLoad(error.ToString());
      });
}

}  // namespace engine
