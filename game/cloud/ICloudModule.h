#pragma once

namespace game {

// A service module on the cloud manager's object. The manager finds every component there that
// implements this, in component order, and initialises each once after the cloud SDK is ready.
class ICloudModule {
 public:
  // May throw; the manager logs the failure and goes on with the next module.
  virtual void Initialize() = 0;

 protected:
  ~ICloudModule() = default;
};

}  // namespace game
