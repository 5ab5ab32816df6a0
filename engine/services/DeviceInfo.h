#pragma once

namespace engine {

// Facts about the device the game runs on that game code may choose by (the quality level by the
// memory size). Provided to the world by the runtime; tests provide fixed facts.
class DeviceInfo {
 public:
  virtual ~DeviceInfo() = default;
  // The device's system memory in megabytes (at least 1).
  virtual int SystemMemoryMegabytes() const = 0;
};

// The machine this process runs on.
class HostDeviceInfo final : public DeviceInfo {
 public:
  int SystemMemoryMegabytes() const override;
};

// Facts given by hand, for tests and scenarios.
class FixedDeviceInfo final : public DeviceInfo {
 public:
  explicit FixedDeviceInfo(int megabytes) : megabytes_(megabytes) {}
  int SystemMemoryMegabytes() const override { return megabytes_; }
  void SetSystemMemoryMegabytes(int megabytes) { megabytes_ = megabytes; }

 private:
  int megabytes_;
};

}  // namespace engine
