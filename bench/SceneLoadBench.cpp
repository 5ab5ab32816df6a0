// Loads a generated scene of 2000 objects (100 rows of a row object and 19 cells, every object
// with a transform and one component of a few fields and one reference) and reports the time per
// load (goal: under 50 ms). Also times writing the loaded scene back out.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"
#include "engine/serial/SceneLoader.h"
#include "engine/serial/SceneWriter.h"

namespace {

class Marker : public engine::Component {
  TOBOGGAN_COMPONENT(Marker)

 public:
  float speed = 0;
  int lane = 0;
  std::string label;
  engine::Color tint;
  engine::Ref<engine::Transform> next;
  // The names passed here are the keys that ObjectJson writes under "fields", so a field renamed
  // on one side has to be renamed on the other or the benchmark no longer loads what it generates.
  void Reflect(engine::FieldVisitor& v) override {
    v.Field("speed", speed);
    v.Field("lane", lane);
    v.Field("label", label);
    v.Field("tint", tint);
    v.Field("next", next);
  }
};

constexpr int kRows = 100;
constexpr int kCellsPerRow = 19;

// Builds one object's JSON by joining raw string pieces. `index` varies the values between
// objects: 725 gives a position x of 725, a rotation of 725 % 360 = 5, lane 725 % 3 = 2 and label
// "m725". `children` is a ready-made, comma-separated list, and when it is empty the "children"
// key is left out.
std::string ObjectJson(const std::string& name, int index, const std::string& next,
                       const std::string& children) {
  const std::string i = std::to_string(index);
  return R"({"name": ")" + name + R"(", "transform": {"position": [)" + i + R"(, 0, 1.5], )" +
         R"("rotation": [0, )" + std::to_string(index % 360) + R"(, 0]}, "components": [)" +
         R"({"type": "Marker", "fields": {"speed": 2.5, "lane": )" + std::to_string(index % 3) +
         R"(, "label": "m)" + i + R"(", "tint": [1, 0.5, 0.25, 1], "next": ")" + next + R"("}}])" +
         (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}

// Each cell points at the next cell of its row, the last one at the next row.
std::string GenerateScene() {
  std::string objects;
  for (int row = 0; row < kRows; ++row) {
    const std::string rowName = "Row" + std::to_string(row);
    // The modulo closes the chain: row 99 points back at "/Row0", so no reference names a row that
    // is not generated.
    const std::string nextRow = "/Row" + std::to_string((row + 1) % kRows);
    std::string cells;
    for (int cell = 0; cell < kCellsPerRow; ++cell) {
      // All cells of a row share the name "Cell", so the path picks one by its number, counted
      // from 0. In row 5, cell 0 points at "/Row5/Cell#1", and cell 18 points at "/Row6".
      const std::string next =
          cell + 1 < kCellsPerRow ? "/" + rowName + "/Cell#" + std::to_string(cell + 1) : nextRow;
      if (!cells.empty()) cells += ",\n";
      // The 20 is kCellsPerRow + 1, the row object and its cells, and has to change with that
      // constant. Row 3 takes index 60 and its cells 61 to 79, so indices run from 0 to 1999
      // without a gap.
      cells += ObjectJson("Cell", row * 20 + cell + 1, next, "");
    }
    if (!objects.empty()) objects += ",\n";
    objects += ObjectJson(rowName, row * 20, "/" + rowName + "/Cell#0", cells);
  }
  return R"({"objects": [)" + objects + "]}";
}

void BM_LoadScene2000Objects(benchmark::State& state) {
  engine::ComponentRegistry registry;
  registry.Register<Marker>();
  const std::string scene = GenerateScene();
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    state.ResumeTiming();
    engine::LoadError error;
    if (!engine::SceneLoader(*world, registry).LoadText(scene, "generated.json", error)) {
      state.SkipWithError(error.ToString().c_str());
      break;
    }
    benchmark::DoNotOptimize(world->objects().size());
    // Destroying the world happens with the clock stopped, as its creation does, so that only the
    // load is measured.
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = kRows * (kCellsPerRow + 1);
  state.counters["bytes"] = static_cast<double>(scene.size());
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

void BM_WriteScene2000Objects(benchmark::State& state) {
  engine::ComponentRegistry registry;
  registry.Register<Marker>();
  engine::World world;
  engine::LoadError error;
  // The scene is loaded once before the loop, so the measured time is that of WriteScene alone.
  if (!engine::SceneLoader(world, registry).LoadText(GenerateScene(), "generated.json", error)) {
    state.SkipWithError(error.ToString().c_str());
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::WriteScene(world));
}
BENCHMARK(BM_WriteScene2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
