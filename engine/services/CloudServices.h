#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The cloud SDK as game code sees it: the check of its own dependencies, remote configuration and
// push messaging. Every completion arrives on the main thread in the frame's event phase.

// What the SDK's dependency check found.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);

class CloudPlatform {
 public:
  virtual ~CloudPlatform() = default;
  // Checks, and where it can fixes, what the SDK needs on the device.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
};

// One installed default of remote configuration.
struct RemoteDefault {
  std::string_view key;
  std::variant<std::string_view, bool, long long, double> value;
};

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  virtual void SetDefaults(std::span<const RemoteDefault> defaults, std::function<void()> done) = 0;
  // Fetches the remote values, always asking the service (no cache). `done` gets an empty text
  // on success, else the error's message.
  virtual void Fetch(std::function<void(std::string_view error)> done) = 0;
  // Fetches and activates: `activated` is false when there was no new data to activate.
  virtual void FetchAndActivate(
      std::function<void(std::string_view error, bool activated)> done) = 0;
  // The activated value of `key` as a number: the remote value, else the installed default, else
  // 0 for a key that has neither. False with `error` set for a value that is not a number.
  virtual bool GetDouble(std::string_view key, double& value, std::string& error) const = 0;
};

struct CloudMessage {
  std::string from;
  std::string body;
};

class MessagingService {
 public:
  virtual ~MessagingService() = default;
  // Attaches the handlers: the registration token once it is issued, and every message received.
  virtual void Subscribe(std::function<void(const std::string& token)> tokenReceived,
                         std::function<void(const CloudMessage&)> messageReceived) = 0;
};

}  // namespace engine
