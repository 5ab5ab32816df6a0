/*
 * Forwards each named event to the world's analytics service, first through LogEvent with an empty
 * parameter list, then through ReportEvent. The service is looked up on every call, so no pointer
 * is held between events.
 */
#include "game/cloud/ORLA_AnalyticsModule.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/services/AnalyticsService.h"

namespace game {

void ORLA_AnalyticsModule::Awake() { Analytics::Register(*this, *this); }

void ORLA_AnalyticsModule::OnDestroy() { Analytics::Unregister(*this); }

void ORLA_AnalyticsModule::Initialize() {
  engine::Log::Info("[Analytics] Cloud analytics initialized.");
}

void ORLA_AnalyticsModule::LogEvent(std::string_view eventName) {
  engine::AnalyticsService* service = world().Service<engine::AnalyticsService>();
  if (!service) {
    // The event is dropped here, not queued for a later call.
    engine::Log::Warning("[Analytics] No analytics service: the event {} is not sent", eventName);
    return;
  }
  service->LogEvent(eventName, {});
  engine::Log::Info("[CloudAnalytics] {}", eventName);
  service->ReportEvent(eventName);
}

}  // namespace game
