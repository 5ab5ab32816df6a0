/*
 * Builds a track backwards, from the finish to the start, and places sleds on it. Each new module
 * is set at the end link of the one before it and its points go in front of TotalPath, so the
 * finished list runs in riding order. The start module comes last; then repeats are removed and
 * the first sled is placed. TotalPath is shared by the class, and sleds copy it when they start.
 */
#include "game/toboggan/TobogganGenerator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "game/toboggan/Movements.h"
#include "game/toboggan/TobogganModule.h"

namespace game {

using engine::Vector3;

namespace {
// The points in their order, each kept at its first occurrence only.
std::vector<Vector3> WithoutRepeats(const std::vector<Vector3>& points) {
  std::vector<Vector3> kept;
  kept.reserve(points.size());
  for (const Vector3& p : points) {
    // A repeated neighbour would give the sleds a segment without length. A, B, B, C becomes A, B,
    // C.
    if (std::find(kept.begin(), kept.end(), p) == kept.end()) kept.push_back(p);
  }
  return kept;
}
}  // namespace

void TobogganGenerator::Start() {
  // TotalPath belongs to the class and may still hold an earlier track; clearing it before the
  // checks leaves it empty when they refuse.
  TotalPath.clear();
  _iterations = 0;
  if (!CanBuild()) return;
  GenerateParentModule(*endPoint);
  // The modules were turned after they joined the simulation: the sleds' first ground probes
  // must see them where they are now.
  if (auto* physics = world().GetSystem<engine::PhysicsWorld>()) physics->SyncTransforms();
}

// The checks run before the first module is created, so a refusal leaves no partial track behind.
bool TobogganGenerator::CanBuild() const {
  const std::string where = "TobogganGenerator on '" + gameObject().name() + "'";
  if (!endPoint || !startModule) {
    engine::Log::Error(where + " has no " + (endPoint ? "startModule" : "endPoint") +
                       "; no track is built");
    return false;
  }
  if (length > kMaxLength) {
    engine::Log::Error(
        "{}: a length of {} modules is more than the {} a track can have; no track "
        "is built",
        where, length, kMaxLength);
    return false;
  }
  // The lower bound also keeps AINumber + 1, the divisor in SpawnOneCharacter, above zero.
  if (AINumber < 0 || AINumber > kMaxAINumber) {
    engine::Log::Error("{}: an AINumber of {} lies outside 0 to {}; no track is built", where,
                       AINumber, kMaxAINumber);
    return false;
  }
  // A length of 1 or less uses the start module alone, so types may then be empty.
  if (length > 1) {
    const bool anyMissing =
        std::any_of(types.begin(), types.end(), [](const auto& type) { return !type; });
    if (types.empty() || anyMissing) {
      engine::Log::Error(
          "{}: {} for a track of {} modules; no track is built", where,
          types.empty() ? "no module templates in types" : "types has an empty entry", length);
      return false;
    }
  }
  return true;
}

void TobogganGenerator::GenerateParentModule(engine::Transform& module) {
  _iterations += 1;
  // A length of 3 makes random modules in the first two calls and the start module in the third.
  if (_iterations >= length) {
    InstantiateModule(module, *startModule);
    TotalPath = WithoutRepeats(TotalPath);
    if (playerTemplate) {
      SpawnOneCharacter(*playerTemplate);
    } else {
      engine::Log::Error("TobogganGenerator on '" + gameObject().name() +
                         "' has no playerTemplate; no sled is placed");
    }
    return;
  }
  const int pick = random().Range(0, static_cast<int>(types.size()));
  GenerateParentModule(InstantiateModule(module, *types[static_cast<std::size_t>(pick)]));
}

engine::Transform& TobogganGenerator::InstantiateModule(engine::Transform& actual,
                                                        engine::Transform& type) {
  const TobogganModule* actualModule = actual.gameObject().GetComponent<TobogganModule>();
  const engine::Transform* link = actualModule ? actualModule->endLink.get() : nullptr;
  const Vector3 at = link ? link->position() : actual.position();
  engine::Transform& copy =
      world()
          .Instantiate(type.gameObject(), at, engine::Quaternion::identity(), &transform())
          .transform();
  if (link) {
    Vector3 euler = copy.localEulerAngles();
    // Only the link's yaw is passed on, so its tilt does not carry into the next module.
    euler.y += link->eulerAngles().y;
    copy.SetLocalEulerAngles(euler);
  }
  if (const TobogganModule* module = copy.gameObject().GetComponent<TobogganModule>()) {
    // The points serve the sleds as world positions, so they are read after the copy is in place
    // and turned.
    const std::vector<Vector3> points = module->Path();
    // With E1, E2 in the list, a module of M1, M2 makes it M1, M2, E1, E2.
    TotalPath.insert(TotalPath.begin(), points.begin(), points.end());
  }
  return copy;
}

void TobogganGenerator::SpawnCharacters() {
  if (!playerTemplate) {
    engine::Log::Error("TobogganGenerator on '" + gameObject().name() +
                       "' has no playerTemplate; no sled is placed");
    return;
  }
  SpawnOneCharacter(*playerTemplate);
}

void TobogganGenerator::SpawnOneCharacter(const engine::GameObject& characterTemplate) {
  if (TotalPath.size() < 2) {
    engine::Log::Error(
        "TobogganGenerator on '{}': a sled needs two waypoints, the track has {}; no "
        "sled is placed",
        gameObject().name(), TotalPath.size());
    return;
  }
  const Vector3 p = TotalPath[0] + (TotalPath[1] - TotalPath[0]) * spawnPosPercent;
  engine::GameObject& sled =
      world().Instantiate(characterTemplate, p, engine::Quaternion::identity(), &transform());
  // With an AINumber of 3 each sled moves the next one a quarter of the first segment further on.
  spawnPosPercent += 1.0f / static_cast<float>(AINumber + 1);
  // Movements::Start does not set posOnPath; without this the sled would ride from its template's
  // value.
  if (Movements* movements = sled.GetComponent<Movements>()) movements->posOnPath = p;
}

void TobogganGenerator::Reflect(engine::FieldVisitor& v) {
  v.Field("endPoint", endPoint);
  v.Field("types", types);
  v.Field("startModule", startModule);
  v.Field("length", length);
  v.Field("AINumber", AINumber);
  v.Field("playerTemplate", playerTemplate);
  v.Field("_iterations", _iterations);
  v.Field("spawnPosPercent", spawnPosPercent);
}

const engine::MethodTable* TobogganGenerator::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable().Add("SpawnCharacters", &TobogganGenerator::SpawnCharacters);
  return &table;
}

}  // namespace game
