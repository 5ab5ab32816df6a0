/*
 * Keeps one manager alive across scene loads and drives the cloud start-up in a fixed order.
 * OnEnable schedules InitializeCloud, which asks the platform for a dependency check. The answer
 * reaches DependenciesChecked, which on success marks the run initialised, starts the modules and
 * then subscribes to messaging. The instance handle and the initialised flag are shared by all
 * managers, so a duplicate must leave both alone.
 */
#include "game/cloud/ORLA_CloudManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/services/CloudServices.h"
#include "game/cloud/ICloudModule.h"
#include "game/cloud/ORLA_AnalyticsModule.h"
#include "game/cloud/ORLA_RemoteConfigModule.h"

namespace game {

namespace {
// Reads as null once the manager is destroyed, so OnDestroy need not clear it.
engine::Ref<ORLA_CloudManager> instance;
bool isInitialized = false;
constexpr float kInitializeDelaySeconds = 1.0f;
}  // namespace

ORLA_CloudManager* ORLA_CloudManager::Instance() { return instance.get(); }

bool ORLA_CloudManager::IsInitialized() { return isInitialized; }

void ORLA_CloudManager::Awake() {
  if (instance && instance.get() != this) {
    // The flag keeps OnEnable from scheduling a second set-up on an object already handed to
    // Destroy.
    duplicate_ = true;
    world().Destroy(gameObject());
    return;
  }
  instance = engine::Ref<ORLA_CloudManager>(this);
  world().DontDestroyOnLoad(gameObject());
}

void ORLA_CloudManager::OnEnable() {
  // Enabling the component again schedules nothing, because enabledOnce_ is never reset.
  if (enabledOnce_ || duplicate_) return;
  enabledOnce_ = true;
  Invoke(&ORLA_CloudManager::InitializeCloud, kInitializeDelaySeconds);
}

void ORLA_CloudManager::OnDestroy() {
  // The run's manager is gone: a later world starts again from an uninitialised SDK.
  if (instance.get() == this) isInitialized = false;
}

void ORLA_CloudManager::InitializeCloud() {
  engine::CloudPlatform* platform = world().Service<engine::CloudPlatform>();
  if (!platform) {
    // A program without the cloud SDK is a device whose SDK is missing.
    DependenciesChecked(engine::DependencyStatus::UnavailableMissing);
    return;
  }
  // The answer comes in a later frame: by then this manager may be gone.
  platform->CheckAndFixDependencies(
      [self = engine::Ref<ORLA_CloudManager>(this)](engine::DependencyStatus status) {
        if (ORLA_CloudManager* manager = self.get()) manager->DependenciesChecked(status);
      });
}

void ORLA_CloudManager::DependenciesChecked(engine::DependencyStatus status) {
  if (status != engine::DependencyStatus::Available) {
    engine::Log::Error("[ORLA_CloudManager] Could not resolve all cloud dependencies: {}",
                       engine::DependencyStatusName(status));
  } else {
    // Set before the modules start, so a module that asks IsInitialized() from its Initialize()
    // gets true.
    isInitialized = true;
    engine::Log::Info("[ORLA_CloudManager] Cloud services initialized.");
    DiscoverAndInitializeModules();
    SubscribeToMessaging();
  }
  // Reached on both outcomes: after a failed check the references still point to the modules on
  // this object, although this call initialised none of them.
  remoteConfigModule =
      engine::Ref<ORLA_RemoteConfigModule>(gameObject().GetComponent<ORLA_RemoteConfigModule>());
  analyticsModule =
      engine::Ref<ORLA_AnalyticsModule>(gameObject().GetComponent<ORLA_AnalyticsModule>());
}

// Modules are started one after another in list order. Initialize() may merely begin the work: the
// remote configuration module returns from it before its values have arrived.
void ORLA_CloudManager::DiscoverAndInitializeModules() {
  registeredModules.clear();
  gameObject().GetComponents(registeredModules);
  engine::Log::Info("[ORLA_CloudManager] Discovered {} modules. Initializing...",
                    registeredModules.size());
  for (ICloudModule* module : registeredModules) {
    // One failing module must not keep the others from starting.
    try {
      module->Initialize();
    } catch (const std::exception& error) {
      // The interface pointer is cast across to Component to get a type name for the log; the cast
      // gives null for a module that is no component, hence the "?".
      const auto* component = dynamic_cast<const engine::Component*>(module);
      engine::Log::Error("[ORLA_CloudManager] Failed to initialize module {} -> {}",
                         component ? component->TypeName() : "?", error.what());
    }
  }
}

// Both callbacks capture nothing, so they do not depend on this manager still being alive when a
// token or message arrives.
void ORLA_CloudManager::SubscribeToMessaging() {
  engine::MessagingService* messaging = world().Service<engine::MessagingService>();
  if (!messaging) {
    engine::Log::Warning("[ORLA_CloudManager] No messaging service: messages are not received");
    return;
  }
  // The token identifies this install to the messaging service: it never goes into the log.
  messaging->Subscribe(
      [](const std::string&) {
        engine::Log::Info("[ORLA_CloudManager] Received a registration token.");
      },
      [](const engine::CloudMessage& message) {
        engine::Log::Info("Received a new message from: " + message.from);
      });
}

void ORLA_CloudManager::Reflect(engine::FieldVisitor& v) {
  v.Field("remoteConfigModule", remoteConfigModule);
  v.Field("analyticsModule", analyticsModule);
}

const engine::MethodTable* ORLA_CloudManager::Methods() const {
  // Built on the first call and shared by every manager; static storage keeps the returned pointer
  // valid.
  static const engine::MethodTable table =
      engine::MethodTable().Add("InitializeCloud", &ORLA_CloudManager::InitializeCloud);
  return &table;
}

}  // namespace game
