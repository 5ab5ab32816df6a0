#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Math.h"
#include "engine/fx/CameraSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Value.h"
#include "engine/scene/World.h"
#include "engine/services/Application.h"
#include "engine/services/Browser.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/Haptics.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalCloud.h"
#include "engine/services/NetworkSettings.h"
#include "engine/services/SimulatedNetwork.h"
#include "engine/services/WallClock.h"
#include "engine/storage/StoredSettings.h"
#include "engine/storage/TelemetryRecorder.h"
#include "engine/ui/UiSystem.h"

namespace engine {

struct RuntimeOptions {
  std::uint32_t seed = 1;
  std::filesystem::path dataDirectory;
  Vector2 screenSize{1080, 1920};
  float fixedDeltaTime = Time::kDefaultFixedDeltaTime;
  // The command line's network settings, over those of the data folder's settings file.
  NetworkOverrides network{};
  // The local ad network; its seed follows `seed`, and with no consent file of its own it
  // remembers the consent answer in the data directory. It meets the same network as the
  // other online services.
  AdNetworkSettings ads{};
};

// Everything a running game needs, wired together: the world with its engine systems in frame
// order, the component registry, the stored settings, and the record sources that tools read
// (haptics requests, analytics events…). Windowed play, headless races and the scenario runner
// all start from one of these.
class Runtime {
 public:
  explicit Runtime(const RuntimeOptions& options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  World& world() { return *world_; }
  InputSystem& input() { return input_; }
  UiSystem& ui() { return ui_; }
  PhysicsWorld& physics() { return physics_; }
  CameraSystem& cameras() { return cameras_; }
  AudioSystem& audio() { return audio_; }
  RecordingHaptics& haptics() { return haptics_; }
  ApplicationService& application() { return application_; }
  RecordingBrowser& browser() { return browser_; }
  HostClock& clock() { return clock_; }
  StoredSettings& settings() { return *settings_; }
  SimulatedNetwork& network() { return network_; }
  LocalAdNetwork& ads() { return ads_; }
  LocalCloud& cloud() { return cloud_; }
  TelemetryRecorder& telemetry() { return telemetry_; }
  ComponentRegistry& registry() { return registry_; }
  Vector2 screenSize() const { return screenSize_; }

  // A named list of records (for example "haptics") that a service fills; `take` returns the
  // records since the previous call.
  void AddRecordSource(std::string name, std::function<Value()> take);
  const std::map<std::string, std::function<Value()>>& recordSources() const { return records_; }

  // Screen position of a UI element's centre, when a UI module is installed and the object is
  // a laid-out UI element.
  std::function<bool(GameObject&, Vector2&)> uiCentreOf;

 private:
  // The telemetry rows of one record source (0 analytics, 1 attribution) since its last look.
  Value TakeTelemetry(int source);

  Vector2 screenSize_;
  ComponentRegistry registry_;
  InputSystem input_;
  UiSystem ui_;
  PhysicsWorld physics_;
  CameraSystem cameras_;
  AudioSystem audio_;
  RecordingHaptics haptics_;
  ApplicationService application_;
  HostDeviceInfo device_;
  RecordingBrowser browser_;
  HostClock clock_;
  std::unique_ptr<StoredSettings> settings_;
  NetworkConditions networkConditions_;
  SimulatedNetwork network_;
  LocalAdNetwork ads_;  // after the network, whose conditions it reads
  LocalCloud cloud_;
  TelemetryRecorder telemetry_;
  long long telemetryRead_[2] = {0, 0};  // the last row each telemetry record source has seen
  std::map<std::string, std::function<Value()>> records_;
  // Last, so it goes first: components may still reach the systems and services above while the
  // world tears down.
  std::unique_ptr<World> world_;
};

}  // namespace engine
