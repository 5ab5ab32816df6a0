/*
 * Feeds faulty scene, level and template files to the loader and checks the exact error (file,
 * place inside the JSON, message) and that the world is left as it was. Two tables, one of small
 * mistakes and one of files past a limit, go through the same steps: write the files to a fresh
 * directory, load the first into a world that already holds an object, compare. Further tests
 * cover how an error prints, missing files, and a load that fails after an earlier one succeeded.
 */
#include <gtest/gtest.h>

#include "engine/serial/JsonLimits.h"
#include "engine/serial/SceneLoader.h"
#include "engine/serial/TemplateShelf.h"
#include "tests/engine/serial/SerialTestComponents.h"

namespace engine::serial_test {
namespace {

// name is relative to the directory of the case and may contain a folder, as in "levels/l1.json".
// text is written as it stands, so it need not be valid JSON.
struct File {
  std::string name;
  std::string text;
};

// One broken file and the exact error it must give. In expectations "@" stands for the test's
// directory. The first file is the one loaded.
struct BrokenCase {
  const char* what;
  std::vector<File> files;
  // The file that holds the fault, which need not be the one loaded: a bad "active" in
  // levels/l1.json is reported there. A file that does not exist is reported at the reference to
  // it, here in main.json.
  const char* errorFile;
  // Keys and list indexes from the root of errorFile, counted from 0: "/objects/1/layer" is the
  // layer of the second object. Empty where the error concerns the document as a whole, such as a
  // syntax error or a list in place of a scene.
  const char* jsonPath;
  // Compared in full, so a key, field or enum value added to the loader or the test components
  // also changes the lists quoted in these rows.
  const char* message;
};

// A valid first object, so every case also shows that what was built before the error goes.
#define FIRST R"({"name": "A", "components": [{"type": "Waker"}, {"type": "Mover"}]})"
// The pieces are string literals that the compiler joins, so fields must begin and end with a
// literal. Between the two it may build a std::string, as the row with 100 000 nested lists does.
#define WITH_FIELDS(fields) \
  R"({"objects": [)" FIRST  \
  R"(, {"name": "B", "components": [{"type": "Everything", "fields": )" fields R"(}]}]})"
// Matches where WITH_FIELDS puts its fields: FIRST is object 0, so B is object 1. It serves a
// fault in the first component of the second object, whatever the type of that component.
#define AT_FIELD(name) "/objects/1/components/0/fields/" name

const BrokenCase kBrokenCases[] = {
    {"syntax error, with line and column",
     {{"main.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}"}},
     "main.json",
     "",
     "invalid JSON at line 3, column 18: syntax error while parsing object key - unexpected '}'; "
     "expected string literal"},
    {"not a scene",
     {{"main.json", "[1]"}},
     "main.json",
     "",
     R"(expected a scene {"include": [...], "objects": [...]}, got [1])"},
    {"unknown scene key",
     {{"main.json", R"({"object": []})"}},
     "main.json",
     "/object",
     R"(unknown key "object" (expected one of: include, objects))"},
    {"object without a name",
     {{"main.json", R"({"objects": [)" FIRST R"(, {"tag": "Player"}]})"}},
     "main.json",
     "/objects/1",
     R"(missing "name")"},
    {"unknown object key",
     {{"main.json", R"({"objects": [)" FIRST R"(, {"name": "B", "colour": 1}]})"}},
     "main.json",
     "/objects/1/colour",
     R"(unknown key "colour" (expected one of: name, template, tag, layer, active, transform, )"
     R"(overrides, components, children))"},
    {"layer out of range",
     {{"main.json", R"({"objects": [)" FIRST R"(, {"name": "B", "layer": 32}]})"}},
     "main.json",
     "/objects/1/layer",
     "expected an integer from 0 to 31, got 32"},
    {"bad rotation",
     {{"main.json",
       R"({"objects": [)" FIRST R"(, {"name": "B", "transform": {"rotation": [1, 2]}}]})"}},
     "main.json",
     "/objects/1/transform/rotation",
     "expected [x, y, z] Euler degrees or an [x, y, z, w] quaternion, got [1,2]"},
    {"unknown component type",
     {{"main.json",
       R"({"objects": [)" FIRST R"(, {"name": "B", "components": [{"type": "Rocket"}]}]})"}},
     "main.json",
     "/objects/1/components/0/type",
     R"(unknown component type "Rocket")"},
    {"transform listed as a component",
     {{"main.json",
       R"({"objects": [)" FIRST R"(, {"name": "B", "components": [{"type": "Transform"}]}]})"}},
     "main.json",
     "/objects/1/components/0/type",
     R"(every object has its Transform: set it with "transform")"},
    {"unknown field",
     {{"main.json",
       R"({"objects": [)" FIRST
       R"(, {"name": "B", "components": [{"type": "Mover", "fields": {"sped": 1}}]}]})"}},
     "main.json",
     AT_FIELD("sped"),
     R"(Mover has no field "sped" (its fields: speed, target))"},
    {"text for a number",
     {{"main.json", WITH_FIELDS(R"({"speed": "fast"})")}},
     "main.json",
     AT_FIELD("speed"),
     R"(expected a number, got "fast")"},
    {"bounded field below its range",
     {{"main.json", WITH_FIELDS(R"({"lanes": 0})")}},
     "main.json",
     AT_FIELD("lanes"),
     "expected an integer from 1 to 8, got 0"},
    {"bounded field above its range",
     {{"main.json", WITH_FIELDS(R"({"lanes": 2000000000})")}},
     "main.json",
     AT_FIELD("lanes"),
     "expected an integer from 1 to 8, got 2000000000"},
    {"integer out of range",
     {{"main.json", WITH_FIELDS(R"({"count": 3000000000})")}},
     "main.json",
     AT_FIELD("count"),
     "expected an integer from -2147483648 to 2147483647, got 3000000000"},
    {"fraction for an integer",
     {{"main.json", WITH_FIELDS(R"({"count": 2.5})")}},
     "main.json",
     AT_FIELD("count"),
     "expected an integer, got 2.5"},
    {"unknown enum name",
     {{"main.json", WITH_FIELDS(R"({"drive": "Fast"})")}},
     "main.json",
     AT_FIELD("drive"),
     R"(unknown value "Fast" (expected one of: Manual, Auto, Remote))"},
    {"enum number that is no value",
     {{"main.json", WITH_FIELDS(R"({"drive": 3})")}},
     "main.json",
     AT_FIELD("drive"),
     "3 is not one of the values (Manual = 0, Auto = 1, Remote = 5)"},
    {"bad item deep in a list",
     {{"main.json", WITH_FIELDS(R"({"route": [{"point": [0, 0, 0]}, {"point": [1, 2]}]})")}},
     "main.json",
     AT_FIELD("route/1/point"),
     "expected [x, y, z], got [1,2]"},
    {"unknown record field",
     {{"main.json", WITH_FIELDS(R"({"home": {"wiat": 1}})")}},
     "main.json",
     AT_FIELD("home/wiat"),
     R"(the record has no field "wiat" (its fields: point, wait, marker))"},
    {"fixed-size list of the wrong size",
     {{"main.json", WITH_FIELDS(R"({"pair": [1, 2, 3]})")}},
     "main.json",
     AT_FIELD("pair"),
     "expected a list of 2 items, got 3"},
    {"dangling reference",
     {{"main.json", WITH_FIELDS(R"({"other": "/A/Nowhere"})")}},
     "main.json",
     AT_FIELD("other"),
     R"(no object at "/A/Nowhere")"},
    {"reference to a component of the wrong type",
     {{"main.json", WITH_FIELDS(R"({"mover": "/A:Waker"})")}},
     "main.json",
     AT_FIELD("mover"),
     R"("/A:Waker" is not a Mover)"},
    {"reference to an object without the component",
     {{"main.json", WITH_FIELDS(R"({"mover": "/B"})")}},
     "main.json",
     AT_FIELD("mover"),
     R"("/B" has no Mover)"},
    {"reference that is no path",
     {{"main.json", WITH_FIELDS(R"({"other": "A"})")}},
     "main.json",
     AT_FIELD("other"),
     R"("A" is not an object path (paths start with "/" or "//"))"},
    {"event calling a missing method",
     {{"main.json", WITH_FIELDS(R"({"onDone": [{"target": "/A", "method": "Fly"}]})")}},
     "main.json",
     AT_FIELD("onDone/0/method"),
     R"(no component of "/A" has a method "Fly")"},
    {"event call whose argument the method does not take",
     {{"main.json",
       WITH_FIELDS(R"({"onDone": [{"target": "/A", "method": "Ping", "argument": 2}]})")}},
     "main.json",
     AT_FIELD("onDone/0/method"),
     R"(no component of "/A" has a method "Ping" taking one argument)"},
    {"event call with an argument of no plain kind",
     {{"main.json",
       WITH_FIELDS(R"({"onDone": [{"target": "/A", "method": "PingBy", "argument": [1]}]})")}},
     "main.json",
     AT_FIELD("onDone/0/argument"),
     "expected a number, text or true/false, got [1]"},
    {"missing included file",
     {{"main.json", R"({"include": ["levels/missing.json"]})"}},
     "main.json",
     "/include/0",
     R"(no such file "@levels/missing.json")"},
    {"error inside an included level",
     {{"main.json", R"({"include": ["levels/l1.json"], "objects": [)" FIRST "]}"},
      {"levels/l1.json", R"({"objects": [{"name": "Track", "active": "yes"}]})"}},
     "levels/l1.json",
     "/objects/0/active",
     R"(expected true or false, got "yes")"},
    {"include cycle",
     {{"main.json", R"({"include": ["a.json"]})"}, {"a.json", R"({"include": ["main.json"]})"}},
     "a.json",
     "/include/0",
     "include cycle: @main.json -> @a.json -> @main.json"},
    {"template cycle",
     {{"main.json", R"({"objects": [)" FIRST R"(, {"name": "X", "template": "A.json"}]})"},
      {"A.json", R"({"object": {"name": "A", "children": [{"name": "b", "template": "B.json"}]}})"},
      {"B.json",
       R"({"object": {"name": "B", "children": [{"name": "a", "template": "A.json"}]}})"}},
     "B.json",
     "/object/children/0/template",
     "template cycle: @A.json -> @B.json -> @A.json"},
    {"template file without an object",
     {{"main.json", R"({"objects": [{"name": "X", "template": "T.json"}]})"}, {"T.json", "{}"}},
     "T.json",
     "",
     R"(missing "object": expected a template file: {"object": {...}} with one object tree)"},
    {"template file holding a scene",
     {{"main.json", R"({"objects": [{"name": "X", "template": "T.json"}]})"},
      {"T.json", R"({"objects": []})"}},
     "T.json",
     "/objects",
     R"(unknown key "objects" (expected one of: object))"},
    {"template reference to a missing file",
     {{"main.json", WITH_FIELDS(R"({"prefab": {"template": "nope.json"}})")}},
     "main.json",
     AT_FIELD("prefab/template"),
     R"(no such file "@nope.json")"},
    {"template references stay inside the template",
     {{"main.json", R"({"objects": [{"name": "Other"}, {"name": "X", "template": "T.json"}]})"},
      {"T.json", R"({"object": {"name": "T", "components": [
          {"type": "Everything", "fields": {"other": "/Other"}}]}})"}},
     "T.json",
     "/object/components/0/fields/other",
     R"(no object at "/Other")"},
    {"overrides without a template",
     {{"main.json", R"({"objects": [{"name": "X", "overrides": []}]})"}},
     "main.json",
     "/objects/0/overrides",
     R"(overrides apply to template instances only (no "template" here))"},
    {"override of a missing part",
     {{"main.json", R"({"objects": [{"name": "X", "template": "T.json", "overrides": [
          {"path": "Bdy", "type": "Mover", "fields": {"speed": 1}}]}]})"},
      {"T.json", R"({"object": {"name": "T", "children": [{"name": "Body"}]}})"}},
     "main.json",
     "/objects/0/overrides/0/path",
     R"(no object "Bdy" in the template instance)"},
    {"template loaded, then a later object fails",
     {{"main.json",
       R"({"objects": [{"name": "X", "template": "T.json"}, {"name": "Y", "layer": -1}]})"},
      {"T.json", R"({"object": {"name": "T", "components": [{"type": "Waker"}]}})"}},
     "main.json",
     "/objects/1/layer",
     "expected an integer from 0 to 31, got -1"},
};

// Replaces each "@" from left to right. No slash follows "@" in the expectations, so directory
// must end in its own separator: with "/t/", "@a.json" becomes "/t/a.json".
std::string Expand(std::string text, const std::string& directory) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, directory);
    // Steps over the text just put in. If the directory had an "@" in its name, the search would
    // otherwise find that one again and never end.
    at += directory.size();
  }
  return text;
}

class SceneErrorTest : public ::testing::Test {
 protected:
  // Each test gets a new fixture and so a new registry. Without this call Mover, Waker and
  // Everything would be unknown types, and the rows would fail with that error instead of their
  // own.
  SceneErrorTest() { RegisterTestComponents(registry); }
  ComponentRegistry registry;
};

TEST_F(SceneErrorTest, BrokenFilesGiveTheirExactErrorAndLeaveNothingBehind) {
  for (const BrokenCase& c : kBrokenCases) {
    SCOPED_TRACE(c.what);
    FileTree files;
    for (const File& f : c.files)
      files.Write(f.name, f.text);
    const std::string directory = files.Name("");

    World world;
    // An object from before the load: it tells undoing the load apart from emptying the world.
    world.CreateObject("Keeper");
    Waker::awakes = 0;
    LoadError error;
    EXPECT_FALSE(SceneLoader(world, registry).LoadFile(files.Name(c.files[0].name), error));
    EXPECT_EQ(error.file, files.Name(c.errorFile));
    EXPECT_EQ(error.jsonPath, c.jsonPath);
    EXPECT_EQ(error.message, Expand(c.message, directory));

    // ASSERT rather than EXPECT, since objects()[0] below would be out of bounds in an empty
    // world. It leaves the whole test, so later rows do not run after it fails.
    ASSERT_EQ(world.objects().size(), 1u);
    EXPECT_EQ(world.objects()[0]->name(), "Keeper");
    // Running frames after the failure catches a Waker from FIRST that was left waiting to wake.
    // The count stays 0 only if none woke, during the load or after it.
    world.RunFrames(2, 1.0f / 60);
    EXPECT_EQ(Waker::awakes, 0);
  }
}

// Files beyond the loader's limits: each gives its error (never a crash, nor memory without end)
// and leaves nothing behind.
TEST_F(SceneErrorTest, FilesBeyondTheLimitsAreRefused) {
  std::string children;  // 20 000 objects, each the only child of the one before
  for (int i = 0; i < 20000; ++i)
    children += R"({"name": "C", "children": [)";
  // The innermost object. The 20 000 "]}" that follow close the list and the object opened by each
  // round above, so the text is balanced and only its depth is at fault.
  children += R"({"name": "Last"})";
  for (int i = 0; i < 20000; ++i)
    children += "]}";
  // Where the 101st list or object inside each other sits, in each file below.
  std::string deepChild = "/objects/0";
  // The root is 1 deep, the "objects" list 2 and object 0 is 3. Each "/children/0" adds a list and
  // an object, so 49 of them reach 3 + 98 = 101.
  for (int i = 0; i < 49; ++i)
    deepChild += "/children/0";
  std::string deepList = AT_FIELD("numbers");
  // The root, "objects", object 1, "components", component 0 and "fields" make 6, so the list in
  // "numbers" is the 7th. Each "/0" goes one list deeper: 7 + 94 = 101.
  for (int i = 0; i < 94; ++i)
    deepList += "/0";
  // A chain of files, each including (or instancing) the next, one longer than allowed.
  std::vector<File> includes;
  std::vector<File> templates;
  std::vector<std::string> names;
  // The bound is inclusive: with a limit of 32 this gives 33 names, f0.json to f32.json.
  for (std::size_t i = 0; i <= kMaxFileChain; ++i)
    names.push_back("f" + std::to_string(i) + ".json");
  for (std::size_t i = 0; i <= kMaxFileChain; ++i) {
    // The last file refers to nothing and is valid by itself, so the length of the chain is the
    // only fault.
    const bool last = i == kMaxFileChain;
    includes.push_back(
        {names[i], last ? R"({"objects": []})" : R"({"include": [")" + names[i + 1] + R"("]})"});
    // A template chain still starts at a scene: f0.json wraps its object in "objects", the rest in
    // "object". That is why the refused reference, in f31.json, sits at "/object/template".
    const std::string object =
        last ? R"({"name": "T"})" : R"({"name": "T", "template": ")" + names[i + 1] + R"("})";
    templates.push_back(
        {names[i], i == 0 ? R"({"objects": [)" + object + "]}" : R"({"object": )" + object + "}"});
  }
  struct Case {
    const char* what;
    std::vector<File> files;  // the first is loaded; an empty text makes a folder
    std::string errorFile;
    std::string jsonPath;
    std::string message;
  };
  // The loaded scene counts as file 1 of a chain, so f31.json is file 32 and still allowed, while
  // its reference to f32.json asks for file 33. In the size row the scene text has 15 characters,
  // and 16777216 spaces after it make 16777231 bytes. Trailing spaces are valid JSON, so only the
  // size is wrong.
  const Case cases[] = {
      {"20 000 nested children",
       {{"main.json", R"({"objects": [{"name": "A", "children": [)" + children + "]}]}"}},
       "main.json",
       deepChild,
       "nested deeper than 100 lists and objects"},
      {"100 000 nested lists in a field",
       {{"main.json", WITH_FIELDS(R"({"numbers": )" + std::string(100000, '[') +
                                  std::string(100000, ']') + "}")}},
       "main.json",
       deepList,
       "nested deeper than 100 lists and objects"},
      {"a folder where the scene should be",
       {{"main.json", ""}},
       "main.json",
       "",
       "is a folder, not a file"},
      {"a folder where an included level should be",
       {{"main.json", R"({"include": ["level.json"]})"}, {"level.json", ""}},
       "main.json",
       "/include/0",
       "\"@level.json\" is a folder, not a file"},
      {"a file past the size limit",
       {{"main.json", R"({"objects": []})" + std::string(kMaxContentFileBytes, ' ')}},
       "main.json",
       "",
       "is 16777231 bytes, more than the 16777216 a content file may hold"},
      {"includes chained too deep", includes, names[kMaxFileChain - 1], "/include/0",
       "\"@" + names.back() +
           "\" would be file 33 in a chain of includes and templates; at most 32 "
           "may chain"},
      {"templates chained too deep", templates, names[kMaxFileChain - 1], "/object/template",
       "\"@" + names.back() +
           "\" would be file 33 in a chain of includes and templates; at most 32 "
           "may chain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileTree files;
    for (const File& f : c.files) {
      if (f.text.empty()) {
        std::filesystem::create_directories(files.Name(f.name));
      } else {
        files.Write(f.name, f.text);
      }
    }
    World world;
    world.CreateObject("Keeper");
    LoadError error;
    EXPECT_FALSE(SceneLoader(world, registry).LoadFile(files.Name(c.files[0].name), error));
    EXPECT_EQ(error.file, files.Name(c.errorFile));
    EXPECT_EQ(error.jsonPath, c.jsonPath);
    EXPECT_EQ(error.message, Expand(c.message, files.Name("")));
    EXPECT_EQ(world.objects().size(), 1u);
  }
}

TEST_F(SceneErrorTest, ErrorLineNamesFilePathAndProblem) {
  const LoadError error{"content/scenes/gameplay.json", "/objects/3/components/0/fields/speed",
                        "expected a number, got \"fast\""};
  EXPECT_EQ(error.ToString(),
            "content/scenes/gameplay.json: /objects/3/components/0/fields/speed: expected a "
            "number, got \"fast\"");
  // An empty jsonPath drops out together with its colon. The extra parentheses keep the macro from
  // splitting its arguments at the commas inside the braces.
  EXPECT_EQ((LoadError{"a.json", "", "no such file"}).ToString(), "a.json: no such file");
}

TEST_F(SceneErrorTest, MissingFileIsAnError) {
  World world;
  LoadError error;
  EXPECT_FALSE(SceneLoader(world, registry).LoadFile("no/such/scene.json", error));
  EXPECT_EQ(error.ToString(), "no/such/scene.json: no such file");
  EXPECT_EQ(SceneLoader(world, registry).LoadTemplate("no/such/prefab.json", error), nullptr);
  EXPECT_EQ(error.ToString(), "no/such/prefab.json: no such file");
  // Covers the shelf too: a LoadTemplate that fails must not leave one behind in a world that had
  // none.
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(SceneErrorTest, FailedLoadKeepsWhatEarlierLoadsBuilt) {
  FileTree files;
  const std::string kept = files.Write("Kept.json", R"({"object": {"name": "Kept"}})");
  files.Write("New.json", R"({"object": {"name": "New"}})");
  // Kept.json is loaded on its own first and New.json only through this scene, which fails at its
  // third object. The failure must therefore undo the second template but not the first.
  const std::string scene = files.Write("main.json", R"({"objects": [
    {"name": "A", "template": "Kept.json"}, {"name": "B", "template": "New.json"},
    {"name": "C", "components": [{"type": "Mover", "fields": {"target": "/Nowhere"}}]}]})");
  World world;
  SceneLoader loader(world, registry);
  LoadError error;
  GameObject* keptRoot = loader.LoadTemplate(kept, error);
  ASSERT_NE(keptRoot, nullptr) << error.ToString();
  const std::size_t before = world.objects().size();  // the shelf and the kept template

  EXPECT_FALSE(loader.LoadFile(scene, error));
  EXPECT_EQ(error.jsonPath, "/objects/2/components/0/fields/target");
  EXPECT_EQ(world.objects().size(), before);
  const TemplateShelf* shelf = TemplateShelf::Of(world);
  ASSERT_NE(shelf, nullptr);
  // The one child is the template from Kept.json; the one from New.json went with the failed load.
  EXPECT_EQ(shelf->transform().childCount(), 1);
  // The same pointer shows that the earlier template was neither destroyed nor built anew.
  EXPECT_EQ(loader.LoadTemplate(kept, error), keptRoot);
}

}  // namespace
}  // namespace engine::serial_test
