#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game::testing {

// The runtime the toboggan mode runs in, with its stored settings in a fresh temporary folder.
class TobogganRuntime {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  TobogganRuntime() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "toboggan-sleds-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.dataDirectory = folder_});
  }
  ~TobogganRuntime() {
    runtime.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  engine::World& world() { return runtime->world(); }
  void Frames(int count) { world().RunFrames(count, kFrame); }
  // Frames covering `seconds` of real time (rounded to the nearest frame).
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  // A point object at `localPosition` under `parent` (in the world when there is none).
  engine::Transform& Point(engine::Vector3 localPosition, engine::Transform* parent = nullptr) {
    engine::GameObject& object = world().CreateObject("Point", parent);
    object.transform().SetLocalPosition(localPosition);
    return object.transform();
  }

  std::unique_ptr<engine::Runtime> runtime;

 private:
  std::filesystem::path folder_;
};

}  // namespace game::testing
