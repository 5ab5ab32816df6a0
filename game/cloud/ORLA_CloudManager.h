#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
enum class DependencyStatus;
struct CloudMessage;
}  // namespace engine

namespace game {

class ICloudModule;
class ORLA_AnalyticsModule;
class ORLA_RemoteConfigModule;

// The single entry point to the cloud services. It lives on an object that survives scene loads;
// once the cloud SDK reports its dependencies available it initialises every service module
// (ICloudModule) on its own object and subscribes to messaging. A manager in a later scene
// removes its own object at creation.
class ORLA_CloudManager final : public engine::Component {
  TOBOGGAN_COMPONENT(ORLA_CloudManager)

 public:
  // The live manager, or null.
  static ORLA_CloudManager* Instance();
  // True once the cloud SDK reported its dependencies available in this run.
  static bool IsInitialized();

  // The modules found on this object by the last discovery, in component order.
  std::vector<ICloudModule*> registeredModules;
  // Scene configuration may set them; initialisation sets them again to the modules on this
  // object (null where there is none).
  engine::Ref<ORLA_RemoteConfigModule> remoteConfigModule;
  engine::Ref<ORLA_AnalyticsModule> analyticsModule;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Asks the cloud SDK to check its dependencies, then sets the services up. Runs once, a second
  // after the manager is first enabled.
  void InitializeCloud();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  void DependenciesChecked(engine::DependencyStatus status);
  void DiscoverAndInitializeModules();
  void SubscribeToMessaging();

  bool enabledOnce_ = false;
  bool duplicate_ = false;
};

}  // namespace game
