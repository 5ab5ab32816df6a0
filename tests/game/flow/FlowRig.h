#pragma once

#include <stdlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace game::testing {

// The game as it runs, with a fresh data folder and the game's build list: 0 the loading scene,
// 1 the toboggan mode, 2 "PlayerSelection", 3 "Gameplay". What each scene holds is up to the
// test (`builders`); every load is recorded by name in `loads`.
class FlowRig {
 public:
  static constexpr float kDt = 0.05f;
  static constexpr int kLoading = 0;
  static constexpr int kPlayerSelection = 2;
  static constexpr int kGameplay = 3;

  FlowRig() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "toboggan-flow-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.dataDirectory = folder_});
    const char* names[] = {"Loading", "Toboggan", "PlayerSelection", "Gameplay"};
    for (int i = 0; i < 4; ++i) {
      world().scenes().AddToBuildList(names[i], [this, i](engine::World& w) {
        if (builders[static_cast<std::size_t>(i)]) builders[static_cast<std::size_t>(i)](w);
      });
    }
    world().scenes().sceneLoaded.push_back(
        [this](const engine::SceneInfo& scene) { loads.push_back(scene.name); });
  }
  ~FlowRig() {
    runtime.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  engine::World& world() { return runtime->world(); }
  const std::string& activeScene() { return world().scenes().GetActiveScene().name; }
  // Whole frames of kDt.
  void RunFor(float seconds) {
    world().RunFrames(static_cast<int>(std::lround(seconds / kDt)), kDt);
  }

  // The logged lines whose text is one of `texts`, in the order they were written.
  static std::vector<std::string> Trace(const engine::LogCapture& capture,
                                        const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const engine::LogRecord& r : capture.Records()) {
      for (const std::string& t : texts) {
        if (r.text == t) out.push_back(r.text);
      }
    }
    return out;
  }

  std::unique_ptr<engine::Runtime> runtime;
  std::array<std::function<void(engine::World&)>, 4> builders;
  std::vector<std::string> loads;

 private:
  std::filesystem::path folder_;
};

}  // namespace game::testing
