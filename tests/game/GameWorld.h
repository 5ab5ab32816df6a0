#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

#include "engine/scene/World.h"
#include "engine/services/Haptics.h"
#include "engine/storage/StoredSettings.h"

namespace game::testing {

// A world with the services game code expects: stored settings in a fresh temporary folder and
// recorded haptics.
class GameWorld {
 public:
  GameWorld() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "toboggan-game-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    settings = std::make_unique<engine::StoredSettings>(folder_ / "settings.db");
    world = std::make_unique<engine::World>(1);
    world->Provide(*settings);
    world->Provide<engine::HapticsService>(haptics);
  }
  ~GameWorld() {
    world.reset();
    settings.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Reopens the store from its file, as the next launch would see it.
  std::unique_ptr<engine::StoredSettings> ReopenedSettings() const {
    return std::make_unique<engine::StoredSettings>(folder_ / "settings.db");
  }

  // The data folder of this world.
  const std::filesystem::path& folder() const { return folder_; }

  engine::RecordingHaptics haptics;
  std::unique_ptr<engine::StoredSettings> settings;
  std::unique_ptr<engine::World> world;

 private:
  std::filesystem::path folder_;
};

}  // namespace game::testing
