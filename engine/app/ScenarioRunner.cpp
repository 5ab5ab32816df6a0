/*
 * Plays a JSON scenario against a Runtime and writes what happened as JSON lines. RunScenario
 * checks the top-level keys, turns them into options and data files, builds the Runtime, then
 * presets settings, loads the scene and hands the steps to Scenario. A file that cannot be
 * understood throws Malformed and ends the run; an expectation that does not hold is reported,
 * marks the run failed and lets later steps go on. Steps name game state by text refs, which Read
 * and Write look up afresh each time, so no object pointer is kept from one step to another.
 */
#include "engine/app/ScenarioRunner.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/scene/Methods.h"
#include "engine/serial/FieldAccess.h"
#include "engine/serial/JsonLimits.h"
#include "engine/serial/JsonValue.h"
#include "engine/serial/ObjectPath.h"
#include "engine/serial/SceneByName.h"
#include "engine/storage/DataDirectory.h"

namespace engine {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// A scenario that cannot be understood: where in the file, and what is wrong.
struct Malformed {
  // A path into the document, such as "/steps/3" or "/ads/fill". Empty means the file as a whole,
  // and the printed message then leaves this part out.
  std::string where;
  std::string message;
};

// Never returns, so code after a check may rely on what was checked, without an else. RunScenario
// is the one place that catches what it throws.
[[noreturn]] void Fail(std::string where, std::string message) {
  throw Malformed{std::move(where), std::move(message)};
}

// A fresh data directory for one run, removed afterwards.

bool Matches(const Value& expected, const Value& actual, double tol) {
  // The tolerance is an absolute difference, limit included: with 1e-4, 1.0 matches 1.00005 but
  // not 1.001. A NaN on either side matches nothing.
  if (expected.isNumber() && actual.isNumber())
    return std::fabs(expected.asNumber() - actual.asNumber()) <= tol;
  // Lists match element by element in order, and the recursion carries the tolerance down to
  // numbers in nested lists. The size check comes first because the loop indexes both lists by the
  // length of the expected one.
  if (expected.isList() && actual.isList()) {
    const auto& e = expected.asList();
    const auto& a = actual.asList();
    if (e.size() != a.size()) return false;
    for (std::size_t i = 0; i < e.size(); ++i) {
      if (!Matches(e[i], a[i], tol)) return false;
    }
    return true;
  }
  // All other pairs, a number against a text included, go to Value's own equality, with no
  // tolerance.
  return expected == actual;
}

// Runs one scenario's steps in order. It borrows the runtime, log capture and output stream, so
// all three must outlive it.
class Scenario {
 public:
  Scenario(Runtime& runtime, LogCapture& capture, std::ostream& out, float dt)
      : rt_(runtime), out_(out), dt_(dt), capture_(capture) {}

  bool failed() const { return failed_; }

  // Steps are checked when their turn comes, not up front: a malformed step 5 ends the run after
  // steps 0 to 4 have already acted and printed. Step numbers count from 0, both here and in the
  // output.
  void Run(const json& steps) {
    if (!steps.is_array()) Fail("/steps", "must be a list of steps");
    for (std::size_t i = 0; i < steps.size(); ++i)
      RunStep(i, steps[i]);
  }

 private:
  std::string Where(std::size_t i) const { return "/steps/" + std::to_string(i); }

  void RunStep(std::size_t i, const json& step) {
    // The empty case is refused here also because the last line of this method takes the first key
    // of the step.
    if (!step.is_object() || step.empty()) Fail(Where(i), "a step must be an object");
    if (step.contains("frames")) return Frames(i, step);
    if (step.contains("seconds")) return Seconds(i, step);
    if (step.contains("until")) return Until(i, step);
    if (step.contains("pointer")) return Pointer(i, step);
    if (step.contains("key")) return Key(i, step);
    if (step.contains("click")) return Click(i, step);
    if (step.contains("set")) return Set(i, step);
    // Must be tested before "expect", since a call step may carry an "expect" of its own. The
    // other way round, {"call": ..., "expect": ...} would be taken for a plain expect step and
    // refused for its "call" key.
    if (step.contains("call")) return Call(i, step);
    if (step.contains("print")) return Print(i, step);
    if (step.contains("expect")) return Expect(i, step);
    Fail(Where(i), "unknown step '" + step.begin().key() + "'");
  }

  // Refuses any key a step does not use, so that a misspelt optional key such as "tolerance" for
  // "tol" stops the run instead of leaving the default in force.
  static void AllowKeys(const std::string& where, const json& step,
                        std::initializer_list<const char*> keys) {
    for (const auto& [key, unused] : step.items()) {
      bool known = false;
      for (const char* k : keys)
        known = known || key == k;
      if (!known) Fail(where, "unexpected key '" + key + "'");
    }
  }

  static int WholeNumber(const std::string& where, const json& v, const char* what) {
    // The value must be written as an integer: 2.0 is refused. The upper bound fits an int, so the
    // narrowing below loses nothing, and an unsigned number too large for long long turns negative
    // and is refused as well.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100000000)
      Fail(where, std::string(what) + " must be a whole number from 0");
    return v.get<int>();
  }

  // One tolerance serves every number compared in the step. The default leaves room for float
  // rounding.
  static double Tolerance(const std::string& where, const json& step) {
    if (!step.contains("tol")) return 1e-4;
    if (!step["tol"].is_number() || step["tol"].get<double>() < 0)
      Fail(where, "tol must be a number from 0");
    return step["tol"].get<double>();
  }

  void Frames(std::size_t i, const json& step) {
    AllowKeys(Where(i), step, {"frames"});
    rt_.world().RunFrames(WholeNumber(Where(i), step["frames"], "frames"), dt_);
  }

  void Seconds(std::size_t i, const json& step) {
    AllowKeys(Where(i), step, {"seconds"});
    // An hour of real time is past anything a scenario needs, and keeps the run finite.
    if (!step["seconds"].is_number() || !(step["seconds"].get<double>() >= 0) ||
        step["seconds"].get<double>() > 3600)
      Fail(Where(i), "seconds must be a number from 0 to 3600");
    // The end is set on the unscaled clock, so a scenario that slows or pauses the game through
    // timeScale still waits the same length.
    const double end = rt_.world().time().unscaledTime() + step["seconds"].get<double>();
    // Only whole frames are run, so the wait can end slightly past the mark: 0.5 seconds at a dt
    // of 1/60 takes about 30 steps.
    while (!Time::Reached(rt_.world().time().unscaledTime(), end))
      rt_.world().Step(dt_);
  }

  // Waits until all conditions hold in the same frame. A ref that cannot be read counts as not yet
  // true, so a step can wait for an object to appear; a ref that makes no sense still ends the
  // run.
  void Until(std::size_t i, const json& step) {
    AllowKeys(Where(i), step, {"until", "max", "tol"});
    const json& conditions = step["until"];
    if (!conditions.is_object() || conditions.empty())
      Fail(Where(i), "until must map refs to values");
    if (!step.contains("max")) Fail(Where(i), "until needs max (frames)");
    const int max = WholeNumber(Where(i), step["max"], "max");
    const double tol = Tolerance(Where(i), step);
    // The check comes before the step, so conditions that already hold cost no frame. With max 3
    // there are up to four checks and three steps, the last check coming after the third step.
    for (int frame = 0;; ++frame) {
      // Made anew in each round, so a timeout reports the state at the last check alone. Refs that
      // hand out records once, such as "log", are drained by each check: a later round sees just
      // what came in since the one before.
      json failures;
      if (Check(Where(i), conditions, tol, failures)) return;
      if (frame == max) {
        Report(i, failures);
        return;
      }
      rt_.world().Step(dt_);
    }
  }

  void Key(std::size_t i, const json& step) {
    AllowKeys(Where(i), step, {"key"});
    // Compared as JSON, so a value that is no text at all is unequal too and gets the same
    // message.
    if (step["key"] != "back") Fail(Where(i), "key must be \"back\"");
    rt_.input().PushBack();
  }

  // Runs no frame itself, unlike Click. A drag is therefore written as down, move and up steps
  // with "frames" steps between them, and the coordinates are screen pixels.
  void Pointer(std::size_t i, const json& step) {
    AllowKeys(Where(i), step, {"pointer", "x", "y"});
    // A value that is not a text becomes an empty kind, which matches no branch and ends in the
    // common error.
    const std::string kind = step["pointer"].is_string() ? step["pointer"].get<std::string>() : "";
    PointerEvent event;
    if (kind == "down") {
      event = PointerEvent::Down;
    } else if (kind == "move") {
      event = PointerEvent::Move;
    } else if (kind == "up") {
      event = PointerEvent::Up;
    } else {
      Fail(Where(i), "pointer must be \"down\", \"move\" or \"up\"");
    }
    if (!step.contains("x") || !step.contains("y") || !step["x"].is_number() ||
        !step["y"].is_number())
      Fail(Where(i), "pointer needs numbers x and y (screen pixels)");
    rt_.input().Push(event, Vector2{step["x"].get<float>(), step["y"].get<float>()});
  }

  // Advances the world by two frames. The press goes in through the input system, so an ad on
  // screen can take the pointer before the UI sees it, as it could with a player's touch.
  void Click(std::size_t i, const json& step) {
    AllowKeys(Where(i), step, {"click"});
    if (!step["click"].is_string()) Fail(Where(i), "click names an object path");
    const std::string path = step["click"];
    GameObject* object = FindObjectByPath(rt_.world(), path);
    Vector2 centre;
    // The centre is filled in only when the lookup succeeds. A missing, inactive or not yet
    // laid-out element depends on the state of the game, so it is a reported failure and not a
    // malformed file.
    if (!object || !rt_.uiCentreOf || !rt_.uiCentreOf(*object, centre)) {
      Report(i, json{{"click", path},
                     {"error", object ? "not a laid-out UI element" : "no such object"}});
      return;
    }
    // A click is a press in one frame and a release in the next, at the element's centre.
    rt_.input().Push(PointerEvent::Down, centre);
    // Without this frame, press and release would arrive together. The centre is not looked up
    // again, so an element that moves during this frame gets its release at the old spot.
    rt_.world().Step(dt_);
    rt_.input().Push(PointerEvent::Up, centre);
    rt_.world().Step(dt_);
  }

  // Tries every assignment even after one has failed, and reports the failures together. The JSON
  // object holds its keys sorted, not in file order, so assignments that depend on order belong in
  // separate set steps.
  void Set(std::size_t i, const json& step) {
    AllowKeys(Where(i), step, {"set"});
    if (!step["set"].is_object()) Fail(Where(i), "set must map refs to values");
    // Starts as null, which counts as empty, and becomes an object with the first failure stored
    // in it.
    json failures;
    for (const auto& [ref, value] : step["set"].items()) {
      std::string error;
      if (!Write(Where(i), ref, FromJson(value), error)) failures[ref] = json{{"error", error}};
    }
    if (!failures.empty()) Report(i, failures);
  }

  void Call(std::size_t i, const json& step) {
    AllowKeys(Where(i), step, {"call", "args", "expect", "tol"});
    if (!step["call"].is_string()) Fail(Where(i), "call names \"<object>:<Type>.<Method>\"");
    const std::string target = step["call"];
    const std::size_t colon = target.find(':');
    // The search starts at the colon, so dots in object names do no harm: "/Car.001:Motor.Start"
    // splits into "/Car.001", "Motor" and "Start". Without a colon it starts at 0, and the check
    // below refuses the target anyway.
    const std::size_t dot = target.find('.', colon == std::string::npos ? 0 : colon);
    if (target.empty() || target[0] != '/' || colon == std::string::npos ||
        dot == std::string::npos)
      Fail(Where(i), "call names \"<object>:<Type>.<Method>\", got '" + target + "'");
    std::vector<Value> args;
    if (step.contains("args")) {
      if (!step["args"].is_array()) Fail(Where(i), "args must be a list");
      for (const json& a : step["args"])
        args.push_back(FromJson(a));
    }
    const std::string objectPath = target.substr(0, colon);
    const std::string type = target.substr(colon + 1, dot - colon - 1);
    const std::string method = target.substr(dot + 1);
    Component* component = nullptr;
    std::string error;
    // Calls reach components alone: "GameObject" has no special meaning here, as it has in refs.
    if (GameObject* object = FindObjectByPath(rt_.world(), objectPath)) {
      component = FindComponent(*object, type);
      if (!component) error = "no " + type + " on " + objectPath;
    } else {
      error = "no object at " + objectPath;
    }
    Value result;
    // A refused call clears the pointer, so that a missing object, a missing component and a
    // failed call share the one report below, each with its own error text.
    if (component && !component->CallMethod(method, args, result, error)) component = nullptr;
    if (!component) {
      Report(i, json{{target, json{{"error", error}}}});
      return;
    }
    // A method that gives nothing back prints no line. Other results are printed before they are
    // compared, so the output has them even when the expectation fails.
    if (!result.isNull()) {
      out_ << json{{"step", i}, {"frame", Frame()}, {"result", ToJson(result)}}.dump() << '\n';
    }
    if (step.contains("expect")) {
      // Taken as a literal: the {"ref": ...} form that Check understands is not looked up here.
      const Value expected = FromJson(step["expect"]);
      if (!Matches(expected, result, Tolerance(Where(i), step)))
        Report(i, json{{target, json{{"expected", step["expect"]}, {"actual", ToJson(result)}}}});
    }
  }

  // Prints without judging: a ref that cannot be read shows as null, with its reason under
  // "errors", and does not fail the run. A ref listed twice is read twice and the second result
  // replaces the first, which matters for refs that hand out records once.
  void Print(std::size_t i, const json& step) {
    AllowKeys(Where(i), step, {"print"});
    if (!step["print"].is_array()) Fail(Where(i), "print must be a list of refs");
    json values = json::object();
    json errors = json::object();
    for (const json& r : step["print"]) {
      if (!r.is_string()) Fail(Where(i), "print must be a list of refs");
      const std::string ref = r;
      Value value;
      std::string error;
      // Handled apart from Read to give each line as an object with named parts. Read returns the
      // same lines as [level, text] pairs, the form in which an expect step compares them.
      if (ref == "log") {
        values[ref] = LogLines();
      } else if (Read(Where(i), ref, value, error)) {
        values[ref] = ToJson(value);
      } else {
        values[ref] = nullptr;
        errors[ref] = error;
      }
    }
    json line{{"step", i}, {"frame", Frame()}, {"values", values}};
    if (!errors.empty()) line["errors"] = errors;
    out_ << line.dump() << '\n';
  }

  void Expect(std::size_t i, const json& step) {
    AllowKeys(Where(i), step, {"expect", "tol"});
    if (!step["expect"].is_object()) Fail(Where(i), "expect must map refs to values");
    json failures;
    if (!Check(Where(i), step["expect"], Tolerance(Where(i), step), failures)) Report(i, failures);
  }

  // The log lines since the previous look, as {"level", "text"} objects.
  json LogLines() {
    // An explicit array, so that no new lines print as [] and not as null.
    json lines = json::array();
    for (const LogRecord& r : capture_.TakeNew())
      lines.push_back(json{{"level", Log::LevelName(r.level)}, {"text", r.text}});
    return lines;
  }

  // True when every ref holds its value; otherwise `failures` says which did not.
  bool Check(const std::string& where, const json& conditions, double tol, json& failures) {
    // Goes on after a mismatch, so one report names every ref that failed. It also means that refs
    // which hand out records once are drained even when an earlier condition has already failed.
    bool all = true;
    for (const auto& [ref, expected] : conditions.items()) {
      Value actual;
      Value wanted;
      std::string error;
      // The expected side is looked up only if the actual one could be read, so the error text
      // belongs to the first of the two that failed.
      if (!Read(where, ref, actual, error) || !Expected(where, expected, wanted, error)) {
        failures[ref] = json{{"expected", expected}, {"error", error}};
        all = false;
      } else if (!Matches(wanted, actual, tol)) {
        // Shows the value compared with and not the text of the scenario: for {"ref": ...} that is
        // what the other ref held at this moment.
        failures[ref] = json{{"expected", ToJson(wanted)}, {"actual", ToJson(actual)}};
        all = false;
      }
    }
    return all;
  }

  // An expected value is a literal, or {"ref": "<ref>"}: whatever that other ref holds now.
  bool Expected(const std::string& where, const json& expected, Value& out, std::string& error) {
    // Only an object with "ref" as its single key is a lookup. Any other object is a literal.
    if (expected.is_object() && expected.size() == 1 && expected.contains("ref")) {
      if (!expected["ref"].is_string()) Fail(where, "a ref to compare with must be a text");
      return Read(where, expected["ref"].get<std::string>(), out, error);
    }
    out = FromJson(expected);
    return true;
  }

  // Each report is one line, since dump() without an indent adds no line breaks and escapes those
  // inside texts. A reader can parse the output line by line.
  void Report(std::size_t i, const json& failure) {
    failed_ = true;
    out_ << json{{"step", i}, {"frame", Frame()}, {"failed", failure}}.dump() << '\n';
  }

  std::int64_t Frame() const { return rt_.world().time().frameCount(); }

  // Returns the first component whose type name matches exactly, or null. With two of the same
  // type on an object, the second cannot be reached by a ref or a call. The object keeps
  // ownership.
  static Component* FindComponent(GameObject& object, std::string_view type) {
    for (const auto& c : object.components()) {
      if (c->TypeName() == type) return c.get();
    }
    return nullptr;
  }

  // ---- refs -------------------------------------------------------------------------------

  struct ObjectRef {
    std::string object;
    std::string type;
    // Everything after the first dot past the colon, further dots included:
    // "/Cube:Transform.position.x" leaves "position.x".
    std::string field;
  };

  static ObjectRef SplitObjectRef(const std::string& where, std::string_view ref) {
    const std::size_t colon = ref.find(':');
    const std::size_t dot = colon == std::string_view::npos ? colon : ref.find('.', colon);
    // The last test refuses an empty type, as in "/Cube:.x". An empty field passes and is left to
    // the field access to judge.
    if (colon == std::string_view::npos || dot == std::string_view::npos || dot == colon + 1)
      Fail(where, "a ref is \"<object>:<Type>.<field>\", got '" + std::string(ref) + "'");
    return ObjectRef{std::string(ref.substr(0, colon)),
                     std::string(ref.substr(colon + 1, dot - colon - 1)),
                     std::string(ref.substr(dot + 1))};
  }

  // What the local ad network shows: "showing" (the full-screen ad's format text, or null),
  // "consentDialog" (bool), "views" (the ad unit ids of the banners and rectangles on screen).
  bool ReadAds(const std::string& where, std::string_view what, Value& out) {
    // The names are a fixed set, so an unknown one is a malformed scenario; this method never
    // returns false.
    const AdOverlayState& overlay = rt_.ads().overlay();
    if (what == "showing") {
      out = overlay.fullScreen ? Value(std::string(AdFormatText(overlay.fullScreen->format)))
                               : Value();
    } else if (what == "consentDialog") {
      out = Value(overlay.consentDialog);
    } else if (what == "views") {
      Value::List ids;
      for (const AdOverlayState::View& view : overlay.views)
        if (view.shown && view.loaded) ids.push_back(Value(view.adUnitId));
      out = Value(std::move(ids));
    } else {
      Fail(where, "unknown ref 'ads:" + std::string(what) + "': showing, consentDialog or views");
    }
    return true;
  }

  // False with an error means that the ref makes sense but its target is not there now, which a
  // later frame may change. A ref that could not be right in any frame goes to Fail. The fixed
  // names are tested before the record sources, so a source registered as "log" would never be
  // reached.
  bool Read(const std::string& where, std::string_view ref, Value& out, std::string& error) {
    if (ref.starts_with("settings:")) return ReadSetting(ref.substr(9), out);
    if (ref.starts_with("time:")) return ReadTime(where, ref.substr(5), out);
    if (ref == "clock:offset") {
      out = Value(std::chrono::duration<double>(rt_.clock().offset).count());
      return true;
    }
    if (ref == "scene:active") {
      out = Value(rt_.world().scenes().GetActiveScene().name);
      return true;
    }
    if (ref == "app:quitRequested") {
      out = Value(rt_.world().quitRequested());
      return true;
    }
    if (ref.starts_with("ads:")) return ReadAds(where, ref.substr(4), out);
    if (ref == "log") {
      Value::List lines;
      // Takes the lines away: a print or expect that follows sees only newer ones.
      for (const LogRecord& r : capture_.TakeNew()) {
        lines.push_back(Value::List{Value(Log::LevelName(r.level)), Value(r.text)});
      }
      out = Value(std::move(lines));
      return true;
    }
    // Source names are free text without a leading slash, so they must be tried before the check
    // that takes everything else for an object path.
    if (auto source = rt_.recordSources().find(std::string(ref));
        source != rt_.recordSources().end()) {
      // Calling the source hands over its records. For sources that give out what is new since the
      // last call, reading is not repeatable: an expect right after a print of the same ref finds
      // nothing left.
      out = source->second();
      return true;
    }
    if (ref.empty() || ref[0] != '/') Fail(where, "unknown ref '" + std::string(ref) + "'");
    const ObjectRef parts = SplitObjectRef(where, ref);
    GameObject* object = FindObjectByPath(rt_.world(), parts.object);
    if (!object) {
      error = "no object at " + parts.object;
      return false;
    }
    // "GameObject" stands for the object itself and not for a component on it, so it is settled
    // before the component search.
    if (parts.type == "GameObject") return ReadObjectField(*object, parts.field, out, error);
    Component* component =
        parts.type == "Transform" ? &object->transform() : FindComponent(*object, parts.type);
    if (!component) {
      error = "no " + parts.type + " on " + parts.object;
      return false;
    }
    return ReadField(*component, parts.field, out, error);
  }

  // Takes fewer refs than Read: stored settings, the time scale, the clock offset and object
  // fields. Others, such as "time:time" or an ads ref, end the run as malformed, while a missing
  // object or unfit value is an error for the caller to report.
  bool Write(const std::string& where, std::string_view ref, const Value& value,
             std::string& error) {
    if (ref.starts_with("settings:")) {
      const std::string key(ref.substr(9));
      // Whether the JSON said 3 or 3.0 makes no difference here, and both are stored as the int 3.
      // 2.5 is neither whole nor a text, so it ends in the error.
      if (value.isNumber() && value.asNumber() == std::floor(value.asNumber())) {
        rt_.settings().SetInt(key, static_cast<int>(value.asNumber()));
      } else if (value.isString()) {
        rt_.settings().SetString(key, value.asString());
      } else {
        error = "a stored setting is a whole number or a text";
        return false;
      }
      return true;
    }
    if (ref == "time:timeScale") {
      if (!value.isNumber()) {
        error = "timeScale is a number";
        return false;
      }
      rt_.world().time().SetTimeScale(static_cast<float>(value.asNumber()));
      return true;
    }
    if (ref == "clock:offset") return SetClockOffset(value, error);
    if (ref.empty() || ref[0] != '/') Fail(where, "cannot set '" + std::string(ref) + "'");
    const ObjectRef parts = SplitObjectRef(where, ref);
    GameObject* object = FindObjectByPath(rt_.world(), parts.object);
    if (!object) {
      error = "no object at " + parts.object;
      return false;
    }
    if (parts.type == "GameObject") return WriteObjectField(*object, parts.field, value, error);
    Component* component =
        parts.type == "Transform" ? &object->transform() : FindComponent(*object, parts.type);
    if (!component) {
      error = "no " + parts.type + " on " + parts.object;
      return false;
    }
    return WriteField(rt_.world(), *component, parts.field, value, error);
  }

  // Moves the wall clock (local date and time) by whole or fractional seconds from the host's;
  // at most ten years either way.
  bool SetClockOffset(const Value& value, std::string& error) {
    // Ten years counted at 366 days each, which gives 316224000 seconds. The message below spells
    // the number out and must change along with it.
    constexpr double kMaxOffset = 10.0 * 366 * 86400;
    if (!value.isNumber() || !(std::abs(value.asNumber()) <= kMaxOffset)) {
      error = "clock:offset is a number of seconds from -316224000 to 316224000";
      return false;
    }
    // Replaces the offset and does not add to it: setting 60 twice leaves 60. Fractions are
    // rounded to the nearest millisecond, so 1.2346 becomes 1235 ms.
    rt_.clock().offset = std::chrono::milliseconds(std::llround(value.asNumber() * 1000.0));
    return true;
  }

  bool ReadSetting(std::string_view key, Value& out) {
    const StoredSettings::StoredValue* stored = rt_.settings().Find(key);
    // An unset key reads as null and not as an error, so a scenario can expect null to test that
    // nothing was stored.
    if (!stored) {
      out = Value();
    } else if (const int* n = std::get_if<int>(stored)) {
      out = Value(*n);
    } else {
      // Relies on a stored value being an int or a text. With a further type in the variant,
      // std::get would throw here.
      out = Value(std::get<std::string>(*stored));
    }
    return true;
  }

  bool ReadTime(const std::string& where, std::string_view what, Value& out) {
    const Time& t = rt_.world().time();
    if (what == "timeScale") {
      out = Value(t.timeScale());
    } else if (what == "time") {
      out = Value(t.time());
    } else if (what == "unscaledTime") {
      out = Value(t.unscaledTime());
    } else if (what == "deltaTime") {
      out = Value(t.deltaTime());
    } else if (what == "frameCount") {
      // Value holds numbers as doubles, which keep whole counts exact up to 2^53.
      out = Value(static_cast<double>(t.frameCount()));
    } else {
      Fail(where, "unknown time ref '" + std::string(what) + "'");
    }
    return true;
  }

  Runtime& rt_;
  std::ostream& out_;
  // The length of every frame the steps run, in seconds, which keeps a scenario's timing apart
  // from the speed of the machine.
  float dt_;
  // Set by Report and never cleared, so one failure decides the result of the whole run.
  bool failed_ = false;
  LogCapture& capture_;
};

json ReadScenarioFile(const fs::path& file) {
  std::string text;
  std::string problem;
  if (!ReadContentFile(file, text, problem))
    Fail("",
         problem == "no such file" || problem == "cannot read" ? "cannot open the file" : problem);
  json scenario;
  try {
    scenario = json::parse(text);
  } catch (const json::exception& e) {
    // Turned into Malformed here so that the message says what the file is not. Type errors met
    // later in the file's values reach the general handler in RunScenario instead.
    Fail("", std::string("not valid JSON: ") + e.what());
  }
  // The depth is limited before anything walks the values, since helpers such as Matches recurse
  // once per level.
  if (const auto deep = PathBeyondNesting(scenario))
    Fail(*deep, "nested deeper than " + std::to_string(kMaxJsonNesting) + " lists and objects");
  return scenario;
}

// A frame length from the scenario file, within what a headless run accepts.
float FrameSeconds(const json& scenario, const char* key) {
  // The caller must have checked that the key is there: indexing a const JSON object by a missing
  // key is undefined.
  const std::string where = std::string("/") + key;
  const json& value = scenario[key];
  const double lowest = Time::kMinHeadlessFrame;
  const double highest = Time::kMaxHeadlessFrame;
  if (!value.is_number() || !(value.get<double>() >= lowest && value.get<double>() <= highest)) {
    Fail(where, fmt::format("must be a number of seconds from {} to {}", Time::kMinHeadlessFrame,
                            Time::kMaxHeadlessFrame));
  }
  return value.get<float>();
}

void LoadScene(Runtime& rt, const fs::path& scenarioFile, const json& scene) {
  if (!scene.is_string()) Fail("/scene", "scene names a build-list scene or a scene file");
  const std::string name = scene;
  std::string error;
  // Offers the name both as it stands and as a path beside the scenario file, so a scenario and
  // its scene can move together whatever the working directory is.
  if (!LoadSceneByNameOrFile(rt.world(), rt.registry(), name, scenarioFile.parent_path() / name,
                             error))
    Fail("/scene", error);
}

void PresetSettings(Runtime& rt, const json& settings) {
  if (!settings.is_object()) Fail("/settings", "settings must map keys to values");
  for (const auto& [key, value] : settings.items()) {
    // Stricter than a set step: 3.0 is refused here, because it is not an integer in the JSON. The
    // range is tested in 64 bits before the value is narrowed.
    if (value.is_number_integer() && value.get<long long>() >= INT32_MIN &&
        value.get<long long>() <= INT32_MAX) {
      rt.settings().SetInt(key, value.get<int>());
    } else if (value.is_string()) {
      rt.settings().SetString(key, value.get<std::string>());
    } else {
      Fail("/settings/" + key, "a stored setting is a 32-bit whole number or a text");
    }
  }
}

// The "ads" object: {"watch": "end" or seconds, "latency": seconds, "fill": rate,
// "consentRequired": bool, "preview": overlay}, each optional.
void ReadAdSettings(const json& ads, AdNetworkSettings& settings) {
  // Changes only what the scenario names; the settings passed in keep their other values.
  if (!ads.is_object()) Fail("/ads", "must be an object");
  for (const auto& [key, value] : ads.items()) {
    const std::string where = "/ads/" + key;
    if (key == "watch") {
      std::string error;
      // A number is turned into text, 2.5 into "2.5", so that a single parser judges both forms.
      // Any other type goes to it as "?".
      const std::string text = value.is_string()   ? value.get<std::string>()
                               : value.is_number() ? fmt::format("{}", value.get<double>())
                                                   : std::string("?");
      const std::optional<AdWatch> watch = AdWatch::Parse(text, error);
      if (!watch) Fail(where, error);
      settings.watch = *watch;
    } else if (key == "preview") {
      std::string error;
      const std::optional<AdPreview> preview =
          value.is_string() ? ParseAdPreview(value.get<std::string>(), error) : std::nullopt;
      // A value that is not a text was never parsed and left no error, hence the message of its
      // own.
      if (!preview) Fail(where, error.empty() ? "must be the name of an overlay" : error);
      settings.preview = *preview;
    } else if (key == "latency" || key == "fill") {
      // The two keys share one check with different limits: 1.5 is fine as a latency in seconds
      // but too high for a fill rate.
      const double highest = key == "latency" ? 30.0 : 1.0;
      if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > highest)
        Fail(where, fmt::format("must be a number from 0 to {}", highest));
      (key == "latency" ? settings.loadLatencySeconds : settings.fillRate) = value.get<float>();
    } else if (key == "consentRequired") {
      if (!value.is_boolean()) Fail(where, "must be true or false");
      settings.consentRequired = value.get<bool>();
    } else {
      Fail(where, "unexpected key");
    }
  }
}

// Writes the scenario's object under `key` to `target`, when there is one.
void WriteDataFile(const json& scenario, const char* key, const fs::path& target) {
  // No key, no file: the runtime then finds the data directory without that document.
  if (!scenario.contains(key)) return;
  if (!scenario[key].is_object()) Fail(std::string("/") + key, "must be a JSON object");
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file << scenario[key].dump();
  // A stream keeps its failed state, so this one test covers a file that could not be opened as
  // well as a write that went wrong.
  if (!file.flush()) Fail(std::string("/") + key, "cannot be written to " + target.string());
}

}  // namespace

// Returns passed, failed or malformed. The output stream gets results and failed expectations; the
// error stream gets the single message of a run that was cut short.
int RunScenario(const fs::path& file, const std::function<void(Runtime&)>& setup, std::ostream& out,
                std::ostream& err, const ScenarioServices& services) {
  try {
    const json scenario = ReadScenarioFile(file);
    if (!scenario.is_object()) Fail("", "a scenario is a JSON object");
    for (const auto& [key, unused] : scenario.items()) {
      // A new top-level key must be added here too, or scenarios that use it are refused.
      static const char* const known[] = {"scene",   "settings", "seed",  "dt",
                                          "fixedDt", "screen",   "steps", "remoteConfig",
                                          "network", "ads"};
      if (std::find(std::begin(known), std::end(known), key) == std::end(known))
        Fail("/" + key, "unexpected key");
    }
    // Both keys are required up front, because they are indexed further down without another
    // check.
    if (!scenario.contains("scene")) Fail("/scene", "missing: the scene to load");
    if (!scenario.contains("steps")) Fail("/steps", "missing: the list of steps");

    RuntimeOptions options;
    // The caller's ad settings are the base and the scenario's "ads" object goes on top. The seed
    // in them does not count, as Runtime overwrites it with the run's own.
    options.ads = services.ads;
    if (scenario.contains("ads")) ReadAdSettings(scenario["ads"], options.ads);
    if (scenario.contains("seed")) {
      if (!scenario["seed"].is_number_unsigned()) Fail("/seed", "must be a whole number from 0");
      options.seed = scenario["seed"].get<std::uint32_t>();
    }
    float dt = 1.0f / 60.0f;
    // Two separate lengths: dt is the frame that the steps run, while fixedDt becomes the world's
    // fixed time step.
    if (scenario.contains("dt")) dt = FrameSeconds(scenario, "dt");
    if (scenario.contains("fixedDt")) options.fixedDeltaTime = FrameSeconds(scenario, "fixedDt");
    if (scenario.contains("screen")) {
      const json& s = scenario["screen"];
      if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() ||
          s[0].get<double>() < 1 || s[1].get<double>() < 1)
        Fail("/screen", "must be [width, height] in pixels");
      options.screenSize = Vector2{s[0].get<float>(), s[1].get<float>()};
    }

    // Declared before the runtime and so destroyed after it: the runtime's destructor still
    // flushes the stored settings into this directory.
    ScratchDirectory data("toboggan-scenario");
    if (data.path().empty()) Fail("", "cannot create a temporary data directory");
    options.dataDirectory = data.path();
    // The cloud's remote document and the network's settings, as a player's data folder holds them.
    WriteDataFile(scenario, "remoteConfig", data.path() / LocalCloud::kDocumentName);
    // Has to happen before the runtime is built, because its constructor works out the network
    // conditions from this directory.
    WriteDataFile(scenario, "network", data.path() / kNetworkSettingsName);
    // Log lines from the very start (scene load included) reach the first print of "log".
    LogCapture capture;
    Runtime runtime(options);
    // Runs before the scene loads, so what it adds to the runtime is in place by then. Scenario
    // settings come after it and win over any it stored under the same key.
    if (setup) setup(runtime);
    if (scenario.contains("settings")) PresetSettings(runtime, scenario["settings"]);
    LoadScene(runtime, file, scenario["scene"]);

    Scenario run(runtime, capture, out, dt);
    run.Run(scenario["steps"]);
    out.flush();
    return run.failed() ? kScenarioFailed : kScenarioPassed;
  } catch (const Malformed& m) {
    // Reads like "run.json: /steps/3: tol must be a number from 0", or without the middle part
    // when the trouble is with the whole file.
    err << "toboggan: " << file.string() << (m.where.empty() ? "" : ": ") << m.where << ": "
        << m.message << '\n';
    return kScenarioMalformed;
  } catch (const std::exception& e) {
    // A value of the file used where another type was expected, say; never a crash.
    err << "toboggan: " << file.string() << ": " << e.what() << '\n';
    // Exceptions that escape from a world step end up here too, so this result can also come from
    // game code and not just from the file.
    return kScenarioMalformed;
  }
}

}  // namespace engine
