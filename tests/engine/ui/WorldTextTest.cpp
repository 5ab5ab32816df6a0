#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/ui/WorldText.h"

namespace engine {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A rank label at (0, 2, 0) over a car, with the camera at various places.
struct FacingCase {
  const char* name;
  Vector3 cameraPosition;
  Quaternion cameraRotation;
  Vector3 expectedForward;
  Vector3 expectedUp;
};

TEST(WorldTextTest, TurnsAwayFromTheCameraAfterEverythingMoved) {
  const FacingCase cases[] = {
      {"camera behind", {0, 2, -10}, Quaternion::identity(), {0, 0, 1}, {0, 1, 0}},
      {"camera to the right", {10, 2, 0}, Quaternion::Euler(0, -90, 0), {-1, 0, 0}, {0, 1, 0}},
      // Looking down at 45 degrees from behind and above.
      {"camera above and behind",
       {0, 12, -10},
       Quaternion::Euler(45, 0, 0),
       {0, -0.70710677f, 0.70710677f},
       {0, 0.70710677f, 0.70710677f}},
      // A rolled camera rolls the label with it, so the text stays level on screen.
      {"rolled camera",
       {0, 2, -10},
       Quaternion::Euler(0, 0, 30),
       {0, 0, 1},
       {-0.5f, 0.8660254f, 0}},
  };
  for (const FacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    GameObject& camera = world.CreateObject("Camera");
    camera.transform().SetPositionAndRotation(c.cameraPosition, c.cameraRotation);
    GameObject& car = world.CreateObject("Car");
    GameObject& label = world.CreateObject("Rank", &car.transform());
    label.transform().SetLocalPosition({0, 2, 0});
    WorldText& text = label.AddComponent<WorldText>();
    text.faceCamera = Ref<Transform>(&camera.transform());

    // The car turns during the frame; the label still faces away from the camera afterwards.
    car.transform().SetRotation(Quaternion::Euler(0, 70, 0));
    world.Step(1.0f / 60.0f);
    ExpectNear(label.transform().forward(), c.expectedForward);
    ExpectNear(label.transform().up(), c.expectedUp);
  }
}

TEST(WorldTextTest, KeepsItsRotationWithoutACamera) {
  World world;
  GameObject& label = world.CreateObject("Rank");
  label.AddComponent<WorldText>();
  const Quaternion turned = Quaternion::Euler(0, 30, 0);
  label.transform().SetRotation(turned);
  world.Step(1.0f / 60.0f);
  EXPECT_LT(Quaternion::Angle(label.transform().rotation(), turned), 1e-3f);

  // A camera destroyed later is a missing camera, not a crash.
  GameObject& camera = world.CreateObject("Camera");
  camera.transform().SetPosition({0, 0, -5});
  label.GetComponent<WorldText>()->faceCamera = Ref<Transform>(&camera.transform());
  world.Destroy(camera);
  world.Step(1.0f / 60.0f);  // the camera lives to the end of this frame
  label.transform().SetRotation(turned);
  world.Step(1.0f / 60.0f);
  EXPECT_LT(Quaternion::Angle(label.transform().rotation(), turned), 1e-3f);
}

}  // namespace
}  // namespace engine
