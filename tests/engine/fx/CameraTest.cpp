/*
 * Checks the camera's projection from world to screen, the reverse mapping from a screen point to
 * a ray, and the choice of a world's main camera. Screen points are in pixels with the origin at
 * the top left and y growing downward, while z carries the depth along the camera's forward axis.
 * Projection tests share a fixture with a moved and rotated camera; the selection test builds its
 * own world because it must start with no camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/Camera.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// A portrait screen with an aspect of 1080 / 1920 = 0.5625, so mixing up width and height changes
// the results.
constexpr Vector2 kScreen{1080, 1920};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraProjectionTest : public ::testing::Test {
 protected:
  World world;
  GameObject& object = world.CreateObject("Main Camera");
  Camera& camera = object.AddComponent<Camera>();

  void SetUp() override {
    // Away from the origin and turned on two axes, so a projection that ignored position or
    // rotation would fail.
    object.transform().SetPosition({3, 4, -5});
    object.transform().SetRotation(Quaternion::Euler(20, 35, 0));
  }
};

TEST_F(CameraProjectionTest, APointStraightAheadIsAtTheScreenCentre) {
  const Vector3 ahead = object.transform().position() + object.transform().forward() * 12.0f;
  ExpectNear(camera.WorldToScreenPoint(ahead, kScreen), {540, 960, 12}, 1e-2f);
}

// With a 60 degree vertical field of view, a point 10 m ahead lies on the top edge of the screen
// when it is 10 tan 30 m up, and on the right edge when it is 10 tan 30 x aspect m to the right.
TEST_F(CameraProjectionTest, TheFieldOfViewSpansTheScreen) {
  const Transform& t = object.transform();
  const float up = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
  // With up at about 5.77, this is about 3.25: the vertical angle is fixed and the horizontal
  // extent follows from the aspect.
  const float right = up * kScreen.x / kScreen.y;
  ExpectNear(camera.WorldToScreenPoint(t.TransformPoint({0, up, 10}), kScreen), {540, 0, 10},
             1e-2f);
  ExpectNear(camera.WorldToScreenPoint(t.TransformPoint({right, 0, 10}), kScreen), {1080, 960, 10},
             1e-2f);
  ExpectNear(camera.WorldToScreenPoint(t.TransformPoint({-right, -up, 10}), kScreen), {0, 1920, 10},
             1e-2f);
}

TEST_F(CameraProjectionTest, APointBehindHasNegativeDepth) {
  const Vector3 behind = object.transform().position() - object.transform().forward() * 4.0f;
  // Just the depth is checked; its sign is what tells a point behind the camera from one in front.
  EXPECT_NEAR(camera.WorldToScreenPoint(behind, kScreen).z, -4.0f, 1e-4f);
}

TEST_F(CameraProjectionTest, RaysThroughScreenPointsProjectBackOntoThem) {
  for (const Vector2 point :
       {Vector2{540, 960}, Vector2{0, 0}, Vector2{1080, 1920}, Vector2{200, 1500}}) {
    const ScreenRay ray = camera.ScreenPointToRay(point, kScreen);
    EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
    // The ray starts on the near plane.
    const Vector3 local = object.transform().InverseTransformPoint(ray.origin);
    // Local z is the same for the centre and the corners, so the origins lie on a flat plane, not
    // at an equal distance from the camera.
    EXPECT_NEAR(local.z, camera.nearClipPlane, 1e-4f);
    // Any point along the ray should project to the same pixel; 25 units out also exposes an error
    // in direction that would hardly show near the origin.
    const Vector3 seen = camera.WorldToScreenPoint(ray.origin + ray.direction * 25.0f, kScreen);
    EXPECT_NEAR(seen.x, point.x, 0.05f);
    EXPECT_NEAR(seen.y, point.y, 0.05f);
  }
}

TEST(CameraMainTest, PrefersTheTaggedCameraAndSkipsDisabledOnes) {
  World world;
  EXPECT_EQ(Camera::Main(world), nullptr);

  Camera& first = world.CreateObject("Overlay").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), &first);

  GameObject& mainObject = world.CreateObject("Race Camera");
  mainObject.SetTag("MainCamera");
  Camera& tagged = mainObject.AddComponent<Camera>();
  // The tag wins even though the untagged camera was created first.
  EXPECT_EQ(Camera::Main(world), &tagged);

  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), &first);
  tagged.SetEnabled(true);
  // The component is enabled again here, so this shows that an inactive object rules its camera
  // out as well.
  mainObject.SetActive(false);
  EXPECT_EQ(Camera::Main(world), &first);
  first.SetEnabled(false);
  // The tagged camera's object is still inactive, so no candidate is left and the result is null,
  // as in an empty world.
  EXPECT_EQ(Camera::Main(world), nullptr);
}

}  // namespace
}  // namespace engine
