#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

class ICloudModule;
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
  // Scene configuration may set it; initialisation sets it again to the module on this object.
  engine::Ref<ORLA_RemoteConfigModule> remoteConfigModule;

  void Awake() override;
  void OnDestroy() override;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
