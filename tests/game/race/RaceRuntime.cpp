/*
 * Gives each race test an engine runtime with its own data folder, made on construction and
 * deleted on destruction, and adds bare point objects to its world.
 */
#include "tests/game/race/RaceRuntime.h"

#include <stdlib.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game::testing {

RaceRuntime::RaceRuntime() {
  // mkdtemp fills in the six X's in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "toboggan-race-XXXXXX").string();
  folder_ = mkdtemp(pattern.data());
  runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.dataDirectory = folder_});
}

RaceRuntime::~RaceRuntime() {
  // The runtime goes before the folder it uses; the error_code overload keeps a failed removal
  // from throwing out of the destructor.
  runtime.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

engine::Transform& RaceRuntime::Point(engine::Vector3 localPosition, engine::Transform* parent) {
  engine::GameObject& object = world().CreateObject("Point", parent);
  object.transform().SetLocalPosition(localPosition);
  return object.transform();
}

}  // namespace game::testing
