/*
 * Sets a named bool on the tutorial component through reflection, so callers need neither its
 * header nor its type. Raise looks the component up by type name, and BoolFieldFinder turns the
 * flag's name into a pointer to the field.
 */
#include "game/race/TutorialFlags.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/flow/LateBound.h"

namespace game::tutorial_flags {

namespace {

// The tutorial manager is reached by its type name, like the other components of later work.
constexpr const char* kTutorialManager = "TutorialManager";

// Walks the component's fields and keeps the address of the matching bool; lists and records are
// ignored, so a flag nested in one is not found.
class BoolFieldFinder final : public engine::FieldWalker {
 public:
  explicit BoolFieldFinder(std::string_view name) : name_(name) {}
  bool* found = nullptr;

  void Visit(std::string_view name, bool& value) override {
    if (name == name_) found = &value;
  }
  void VisitList(std::string_view, engine::ListSlot&) override {}
  void VisitRecord(std::string_view, engine::RecordSlot&) override {}

 private:
  std::string_view name_;
};

}  // namespace

bool Raise(engine::World& world, std::string_view flag) {
  engine::Component* tutorial = late_bound::FindLive(world, kTutorialManager);
  if (!tutorial) {
    engine::Log::Info("No TutorialManager in this scene: {} not set", flag);
    return false;
  }
  BoolFieldFinder finder(flag);
  // Reflect hands each field over by reference, so the pointer kept here writes straight into the
  // live component.
  tutorial->Reflect(finder);
  if (!finder.found) {
    engine::Log::Error("TutorialManager has no bool field '{}'", flag);
    return false;
  }
  *finder.found = true;
  return true;
}

}  // namespace game::tutorial_flags
