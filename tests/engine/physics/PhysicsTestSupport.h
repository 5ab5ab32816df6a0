#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine::testing {

// One physics event as an object heard it.
struct Heard {
  std::string line;  // "<object>.<event>(<other object>)"
  bool inFixedStep = false;
  double fixedTime = 0.0;
  Collision collision;
};

// Writes every physics event its object hears into a shared list.
class PhysicsJournal : public Component {
  TOBOGGAN_COMPONENT(PhysicsJournal)

 public:
  explicit PhysicsJournal(std::vector<Heard>& heard) : heard(&heard) {}

  void OnTriggerEnter(Collider& other) override { Note("OnTriggerEnter", other, {}); }
  void OnTriggerExit(Collider& other) override { Note("OnTriggerExit", other, {}); }
  void OnCollisionEnter(const Collision& collision) override {
    Note("OnCollisionEnter", *collision.collider, collision);
  }

  std::vector<Heard>* heard;

 private:
  void Note(const char* event, Collider& other, const Collision& collision) {
    heard->push_back(
        Heard{gameObject().name() + "." + event + "(" + other.gameObject().name() + ")",
              time().inFixedTimeStep(), time().fixedTime(), collision});
  }
};

inline std::vector<std::string> Lines(const std::vector<Heard>& heard) {
  std::vector<std::string> lines;
  for (const Heard& h : heard)
    lines.push_back(h.line);
  return lines;
}

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A world with a physics simulation, stepped one fixed step per frame.
class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = Time::kDefaultFixedDeltaTime;

  PhysicsTest() { world.AddSystem(physics); }

  void Steps(int count) { world.RunFrames(count, kStep); }

  // Creates an object whose components are configured by `configure` before they wake, the way a
  // scene file builds them.
  template <class Configure>
  GameObject& Build(std::string name, Vector3 position, Configure&& configure,
                    Transform* parent = nullptr) {
    world.BeginBatch();
    GameObject& object = world.CreateObject(std::move(name), parent);
    object.transform().SetPosition(position);
    configure(object);
    world.EndBatch();
    return object;
  }

  GameObject& Box(std::string name, Vector3 position, Vector3 size = Vector3::one,
                  bool trigger = false, Transform* parent = nullptr) {
    return Build(
        std::move(name), position,
        [&](GameObject& o) {
          auto& box = o.AddComponent<BoxCollider>();
          box.size = size;
          box.isTrigger = trigger;
        },
        parent);
  }

  static Rigidbody& AddBody(GameObject& object, bool kinematic, bool gravity = true) {
    auto& body = object.AddComponent<Rigidbody>();
    body.isKinematic = kinematic;
    body.useGravity = gravity;
    return body;
  }

  PhysicsJournal& Listen(GameObject& object) { return object.AddComponent<PhysicsJournal>(heard); }

  // Declared before the world, so it outlives every collider.
  PhysicsWorld physics;
  World world;
  std::vector<Heard> heard;
};

}  // namespace engine::testing
