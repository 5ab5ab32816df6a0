#pragma once

#include <filesystem>
#include <memory>

#include "engine/app/Runtime.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game::testing {

// The runtime the race scene runs in, with its stored settings in a fresh temporary folder.
class RaceRuntime {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  RaceRuntime();
  ~RaceRuntime();

  engine::World& world() { return runtime->world(); }
  void Frames(int count) { world().RunFrames(count, kFrame); }
  // Frames covering `seconds` of real time (rounded to the nearest frame).
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  // A point object at `localPosition` under `parent` (in the world when there is none).
  engine::Transform& Point(engine::Vector3 localPosition, engine::Transform* parent = nullptr);

  std::unique_ptr<engine::Runtime> runtime;

 private:
  std::filesystem::path folder_;
};

}  // namespace game::testing
