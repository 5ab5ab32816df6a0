/*
 * Reaches the ad controller through late_bound lookups by name, so this code needs no compile-time
 * knowledge of its type. Callers get the component from Find and must check it for null, because
 * the other functions take it by reference. The name strings have to match the controller's own
 * type, fields and methods.
 */
#include "game/flow/AdController.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/flow/LateBound.h"

namespace game::ad_controller {

namespace {
constexpr const char* kTypeName = "MediationAdController";
}

engine::Component* Find(engine::World& world, const char* what) {
  engine::Component* ads = late_bound::FindLive(world, kTypeName);
  if (!ads) engine::Log::Warning("MediationAdController is missing: {} skipped", what);
  return ads;
}

bool AdsPaused(engine::Component& ads) {
  // A missing reference and one that is not a Component both end up null here, and so share the
  // warning below.
  auto* timer = dynamic_cast<engine::Component*>(late_bound::ReadRef(ads, "pauseTimer"));
  if (!timer) {
    engine::Log::Warning("MediationAdController has no pause timer: ads count as not paused");
    return false;
  }
  // Starts as false, so a read that stores nothing counts as not paused.
  bool paused = false;
  late_bound::ReadBool(*timer, "adsPaused", paused);
  return paused;
}

void SetLoadingScreen(engine::Component& ads, bool shown) {
  engine::GameObject* cover = late_bound::ReadObjectRef(ads, "adLoadingScreen");
  if (!cover) {
    engine::Log::Warning("MediationAdController has no ad loading screen");
    return;
  }
  cover->SetActive(shown);
}

void Call(engine::Component& ads, const char* method) { late_bound::Call(ads, method); }

}  // namespace game::ad_controller
