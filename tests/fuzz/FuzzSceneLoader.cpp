// Feeds arbitrary bytes to the scene loader as a scene file of the game's content folder, with
// every component type of the game registered, then runs two frames so that the loaded
// components also wake, start and update. A load may fail (that is what most inputs do); it must
// never crash, hang, leak or touch memory it does not own.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/GameSetup.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/serial/SceneLoader.h"
#include "engine/storage/DataDirectory.h"

namespace {

// One data folder for the whole run: opening the stored settings is part of every runtime.
const engine::ScratchDirectory& DataFolder() {
  static const engine::ScratchDirectory folder("toboggan-fuzz-scene");
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Rejected files are the common case; their log lines would drown the fuzzer's own report.
  engine::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::RuntimeOptions options;
  options.dataDirectory = DataFolder().path();
  engine::Runtime runtime(options);
  app::InstallGame(runtime);

  // Named as a scene beside the real ones, so includes and templates of the real content
  // ("../levels/level02.json", "../prefabs/car_0.json") resolve as they do in the game.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::SceneLoader loader(runtime.world(), runtime.registry());
  engine::LoadError error;
  if (loader.LoadText(text, app::ContentDirectory() / "scenes" / "fuzzed.json", error)) {
    runtime.world().RunFrames(2, 1.0f / 60.0f);
  }
  return 0;
}
