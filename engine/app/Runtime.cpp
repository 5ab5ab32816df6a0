#include "engine/app/Runtime.h"

#include "engine/audio/AudioComponents.h"
#include "engine/fx/FxComponents.h"
#include "engine/path/TrackPath.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"

namespace engine {

namespace {
AdNetworkSettings AdSettingsFor(const RuntimeOptions& options) {
  AdNetworkSettings ads = options.ads;
  ads.seed = options.seed;
  if (ads.consentFile.empty() && !options.dataDirectory.empty())
    ads.consentFile = options.dataDirectory / "ad_consent.txt";
  return ads;
}
}  // namespace

Runtime::Runtime(const RuntimeOptions& options)
    : screenSize_(options.screenSize),
      settings_(std::make_unique<StoredSettings>(options.dataDirectory / "settings.db")),
      networkConditions_(NetworkConditionsFor(options.dataDirectory, options.network)),
      network_(networkConditions_, options.seed),
      ads_(AdSettingsFor(options), network_.conditions()),
      cloud_(options.dataDirectory, network_),
      telemetry_(options.dataDirectory / "telemetry.db"),
      notificationCenter_(std::make_unique<LocalNotificationCenter>(
          options.dataDirectory / "notifications.json", clock_)),
      notifications_(notificationCenter_.get()),
      world_(std::make_unique<World>(options.seed)) {
  world_->time().fixedDeltaTime = options.fixedDeltaTime;
  RegisterUiComponents(registry_);
  RegisterFxComponents(registry_);
  RegisterAudioComponents(registry_);
  RegisterPhysicsComponents(registry_);
  registry_.Register<TrackPath>();

  // Systems take their turn in each phase in this order: input first, so the UI and game code of
  // the same frame see this frame's pointer; cameras before sound, so sounds hear this frame's
  // listener.
  world_->AddSystem(input_);
  world_->AddSystem(ads_);  // right after input: its events come in the same event phase
  world_->AddSystem(ui_);
  world_->AddSystem(physics_);
  world_->AddSystem(cameras_);
  world_->AddSystem(audio_);
  world_->AddSystem(network_);
  world_->AddSystem(notificationDelivery_);
  Tweens(*world_);  // the world owns its tween service
  ui_.SetScreenSize(static_cast<int>(screenSize_.x), static_cast<int>(screenSize_.y));
  ads_.SetScreenSize(screenSize_);
  input_.pointerCapture = [this](const PointerState& p) {
    return ads_.TakePointer(p.pressedThisFrame, p.held, p.releasedThisFrame, p.position);
  };
  input_.onPointer = [this](const PointerState& p) {
    ui_.SetPointer(PointerSample{p.pressedThisFrame, p.held, p.releasedThisFrame, p.position});
  };
  uiCentreOf = [this](GameObject& object, Vector2& centre) {
    ui_.Layout();
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect || !rect->laidOut() || !object.activeInHierarchy()) return false;
    const Rect screen = rect->screenRect();
    centre = Vector2{screen.x + screen.width * 0.5f, screen.y + screen.height * 0.5f};
    return true;
  };

  world_->Provide(*settings_);
  world_->Provide<HapticsService>(haptics_);
  world_->Provide(application_);
  world_->Provide<DeviceInfo>(device_);
  world_->Provide<BrowserService>(browser_);
  world_->Provide<WallClock>(clock_);
  world_->Provide(networkConditions_);
  world_->Provide(network_);
  world_->Provide(ads_);
  world_->Provide<AdMediationService>(ads_);
  world_->Provide<MobileAdsService>(ads_);
  world_->Provide<AnalyticsService>(telemetry_);
  world_->Provide<CloudPlatform>(cloud_);
  world_->Provide<RemoteConfigService>(cloud_);
  world_->Provide<MessagingService>(cloud_);
  world_->Provide(cloud_);
  AddRecordSource("haptics", [this] {
    Value::List names;
    for (HapticPattern p : haptics_.TakeNew())
      names.push_back(Value(HapticPatternName(p)));
    return Value(std::move(names));
  });
  world_->Provide<LocalNotificationService>(notifications_);
  AddRecordSource("notifications", [this] {
    Value::List lines;
    for (const RecordingNotifications::Request& request : notifications_.TakeNew())
      lines.push_back(Value(DescribeRequest(request)));
    return Value(std::move(lines));
  });
  // What waits in the schedule now, soonest first.
  AddRecordSource("notifications.pending", [this] {
    Value::List identifiers;
    for (const LocalNotification& n : notificationCenter_->schedule().pending())
      identifiers.push_back(Value(n.identifier));
    return Value(std::move(identifiers));
  });
  AddRecordSource("urls", [this] {
    Value::List urls;
    for (std::string& url : browser_.TakeNew())
      urls.push_back(Value(std::move(url)));
    return Value(std::move(urls));
  });
  // The banners and medium rectangles on screen now, by ad unit, in creation order.
  AddRecordSource("ads.views", [this] {
    Value::List units;
    for (const AdOverlayState::View& view : ads_.overlay().views)
      if (view.shown && view.loaded) units.push_back(Value(view.adUnitId));
    return Value(std::move(units));
  });
  // What the game reported, read back from the telemetry file: analytics event names, and the
  // attribution reports ("revenue <platform> <currency> <amount>" for ad revenue).
  AddRecordSource("analytics", [this] { return TakeTelemetry(0); });
  AddRecordSource("attribution", [this] { return TakeTelemetry(1); });
}

Value Runtime::TakeTelemetry(int source) {
  std::vector<TelemetryEntry> rows;
  std::string error;
  Value::List names;
  if (!ReadTelemetry(telemetry_.file(), telemetryRead_[source], 10000, rows, error))
    return Value(std::move(names));
  for (const TelemetryEntry& row : rows) {
    telemetryRead_[source] = row.id;
    const bool analytics = row.kind == kTelemetryAnalytics;
    if (analytics != (source == 0)) continue;
    names.push_back(Value(
        row.kind == kTelemetryAdRevenue ? "revenue " + row.name + " " + row.parameters : row.name));
  }
  return Value(std::move(names));
}

Runtime::~Runtime() {
  world_.reset();
  ads_.LeaveWorld();
  settings_->Flush();
}

void Runtime::NotificationDelivery::PollEvents(World&) {
  // Input runs first in the event phase, so this frame's focus changes are already applied.
  // Leaving the game, minimising included, arrives as a loss of focus.
  runtime.notificationCenter().Deliver(!runtime.input().focused());
}

void Runtime::AddRecordSource(std::string name, std::function<Value()> take) {
  records_[std::move(name)] = std::move(take);
}

}  // namespace engine
