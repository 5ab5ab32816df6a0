#include "engine/render/ViewMath.h"

#include <gtest/gtest.h>

#include <glm/matrix.hpp>

#include "engine/fx/Camera.h"
#include "engine/fx/ProceduralMeshes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

glm::vec3 Ndc(const CameraView& view, Vector3 world) {
  const glm::vec4 clip = view.ToClip(world);
  return glm::vec3(clip) / clip.w;
}

// A camera at the origin looking down +z, 60 degrees tall, on a portrait screen.
CameraView Straight() {
  return CameraView::Make(Vector3::zero, Quaternion::identity(), 60.0f, 540.0f / 960.0f, 0.5f,
                          100.0f);
}

TEST(ViewMathTest, ProjectsTheWorldTheWayTheScreenShowsIt) {
  const CameraView view = Straight();
  struct Case {
    const char* what;
    Vector3 world;
    float minX, maxX, minY, maxY;
  };
  const Case cases[] = {
      {"straight ahead is the middle", {0, 0, 10}, -1e-5f, 1e-5f, -1e-5f, 1e-5f},
      {"+x is on the right", {1, 0, 10}, 0.05f, 1.0f, -1e-5f, 1e-5f},
      {"-x is on the left", {-1, 0, 10}, -1.0f, -0.05f, -1e-5f, 1e-5f},
      {"+y is at the top", {0, 1, 10}, -1e-5f, 1e-5f, 0.05f, 1.0f},
      {"-y is at the bottom", {0, -1, 10}, -1e-5f, 1e-5f, -1.0f, -0.05f},
      {"up and right", {1, 1, 10}, 0.05f, 1.0f, 0.05f, 1.0f},
  };
  for (const Case& c : cases) {
    const glm::vec3 ndc = Ndc(view, c.world);
    EXPECT_GE(ndc.x, c.minX) << c.what;
    EXPECT_LE(ndc.x, c.maxX) << c.what;
    EXPECT_GE(ndc.y, c.minY) << c.what;
    EXPECT_LE(ndc.y, c.maxY) << c.what;
  }
  // The top edge of the view is half the field of view above the forward axis.
  const float edge = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f;
  EXPECT_NEAR(Ndc(view, {0, edge, 10}).y, 1.0f, 1e-4f);
  EXPECT_NEAR(Ndc(view, {edge * 540.0f / 960.0f, 0, 10}).x, 1.0f, 1e-4f);
}

TEST(ViewMathTest, DepthRunsFromNearToFarAndBehindIsClipped) {
  const CameraView view = Straight();
  EXPECT_NEAR(Ndc(view, {0, 0, 0.5f}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(Ndc(view, {0, 0, 100.0f}).z, 1.0f, 1e-4f);
  EXPECT_LT(Ndc(view, {0, 0, 5}).z, Ndc(view, {0, 0, 6}).z);
  // Behind the eye w turns negative, so GL clips it instead of drawing it mirrored.
  EXPECT_LT(view.ToClip({0, 0, -3}).w, 0.0f);
}

// The renderer and the game's own picking must agree on where things are.
TEST(ViewMathTest, AgreesWithTheCameraComponentForTurnedCameras) {
  World world;
  Camera& camera = world.CreateObject("Eye").AddComponent<Camera>();
  camera.fieldOfView = 50.0f;
  const Vector2 screen{540, 960};
  struct Pose {
    Vector3 position;
    Vector3 euler;
  };
  const Pose poses[] = {{{0, 0, 0}, {0, 0, 0}},
                        {{3, 2, -8}, {15, 30, 0}},
                        {{-4, 10, 2}, {60, -120, 10}},
                        {{1, -1, 1}, {-20, 200, -35}}};
  const Vector3 points[] = {{0, 0, 5}, {2, 1, 4}, {-3, 0.5f, 9}, {1, -2, 3}, {10, 4, 30}};
  for (const Pose& pose : poses) {
    camera.transform().SetPositionAndRotation(pose.position, Quaternion::Euler(pose.euler));
    const CameraView view = CameraView::Of(camera, screen);
    for (Vector3 local : points) {
      // Place each point in front of the camera, in its own frame.
      const Vector3 world = camera.transform().TransformPoint(local);
      const Vector3 expected = camera.WorldToScreenPoint(world, screen);
      const glm::vec3 ndc = Ndc(view, world);
      const Vector2 actual = ViewMath::NdcToScreen({ndc.x, ndc.y}, screen);
      EXPECT_NEAR(actual.x, expected.x, 0.01f);
      EXPECT_NEAR(actual.y, expected.y, 0.01f);
      // And the ray through that pixel points back at the world point.
      const Vector3 ray = view.RayDirection(ViewMath::ScreenToNdc(actual, screen));
      EXPECT_NEAR(Vector3::Angle(ray, world - pose.position), 0.0f, 0.05f);
    }
  }
}

TEST(ViewMathTest, SpheresOutsideTheViewVolumeAreLeftOut) {
  // Near 0.5, far 100.
  const CameraView view = Straight();
  struct Case {
    glm::vec3 centre;
    float radius;
    bool inView;
  };
  const Case cases[] = {
      {{0, 0, 50}, 1, true},     // straight ahead
      {{0, 0, -5}, 1, false},    // behind the eye
      {{0, 0, -5}, 6, true},     // behind, but reaching past the eye
      {{0, 0, 105}, 4, false},   // beyond the far plane
      {{0, 0, 103}, 4, true},    // straddling it
      {{0, 40, 50}, 5, false},   // far above the top edge (tan 30 x 50 = 28.9)
      {{0, 31, 50}, 5, true},    // touching it
      {{-30, 0, 50}, 2, false},  // left of a narrow portrait view (16.2 at 50)
      {{-17, 0, 50}, 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewMath::SphereInView(view.viewProjection, c.centre, c.radius), c.inView)
        << c.centre.x << ", " << c.centre.y << ", " << c.centre.z << " r " << c.radius;
  }
}

TEST(ViewMathTest, ModelMatrixPlacesPointsAsTheTransformDoes) {
  World world;
  GameObject& parent = world.CreateObject("Parent");
  parent.transform().SetLocalPosition({1, 2, 3});
  parent.transform().SetLocalRotation(Quaternion::Euler(10, 40, -20));
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = world.CreateObject("Child", &parent.transform());
  child.transform().SetLocalPosition({-1, 0.5f, 4});
  child.transform().SetLocalRotation(Quaternion::Euler(-30, 0, 75));
  const glm::mat4 model = ViewMath::ModelMatrix(child.transform());
  for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0.3f, -0.7f, 2}}) {
    const glm::vec4 placed = model * glm::vec4(p.x, p.y, p.z, 1.0f);
    const Vector3 expected = child.transform().TransformPoint(p);
    EXPECT_NEAR(placed.x, expected.x, 1e-4f);
    EXPECT_NEAR(placed.y, expected.y, 1e-4f);
    EXPECT_NEAR(placed.z, expected.z, 1e-4f);
  }
}

TEST(ViewMathTest, NormalsStayPerpendicularUnderUnevenScale) {
  const glm::mat4 model =
      ViewMath::ModelMatrix(Vector3::zero, Quaternion::Euler(0, 30, 0), Vector3{4, 1, 1});
  // A slanted surface: the tangent and its normal before the scale.
  const glm::vec3 tangent(1, 1, 0);
  const glm::vec3 normal(1, -1, 0);
  const glm::vec3 movedTangent = glm::mat3(model) * tangent;
  const glm::vec3 movedNormal = ViewMath::NormalMatrix(model) * normal;
  EXPECT_NEAR(glm::dot(movedTangent, movedNormal), 0.0f, 1e-4f);
  // Scaling the normal like a point would have tilted it.
  EXPECT_GT(std::abs(glm::dot(movedTangent, glm::mat3(model) * normal)), 0.5f);
}

// GL keeps triangles that wind counter-clockwise on screen (glFrontFace(GL_CCW)). Seen from
// outside, every face of our meshes must do so after our projection, or culling would eat them.
TEST(ViewMathTest, OutwardFacesWindCounterClockwiseOnScreen) {
  const MeshData box = ProceduralMeshes::Box();
  const CameraView view =
      CameraView::Make({2.0f, 1.5f, -5}, Quaternion::identity(), 60.0f, 0.5625f, 0.3f, 100.0f);
  int front = 0, back = 0;
  for (std::size_t t = 0; t + 2 < box.indices.size(); t += 3) {
    Vector3 corners[3];
    glm::vec2 screen[3];
    for (int k = 0; k < 3; ++k) {
      corners[k] =
          box.vertices[static_cast<std::size_t>(box.indices[t + static_cast<std::size_t>(k)])];
      const glm::vec3 ndc = Ndc(view, corners[k]);
      screen[k] = {ndc.x, ndc.y};
    }
    const glm::vec2 e1 = screen[1] - screen[0];
    const glm::vec2 e2 = screen[2] - screen[0];
    const float area = e1.x * e2.y - e1.y * e2.x;  // > 0: counter-clockwise, x right, y up
    const Vector3 outward = box.normals[static_cast<std::size_t>(box.indices[t])];
    const bool facesEye = Vector3::Dot(outward, view.position - corners[0]) > 0.0f;
    if (facesEye) {
      EXPECT_GT(area, 0.0f) << "triangle " << t / 3;
      ++front;
    } else {
      EXPECT_LT(area, 0.0f) << "triangle " << t / 3;
      ++back;
    }
  }
  // The eye sees three faces of the box (front, right, top) from where it stands.
  EXPECT_EQ(front, 6);
  EXPECT_EQ(back, 6);
}

// The sun's view for shadows: the square around the focus fills the map, points nearer the sun
// lie nearer in depth, and the box only moves in whole texels.
TEST(ViewMathTest, TheShadowViewCoversTheSquareAroundTheFocusAlongTheLight) {
  const Vector3 light = Vector3{-0.35f, -0.8f, 0.5f}.normalized();
  const Vector3 focus{10, -50, 300};
  const glm::mat4 m = ViewMath::ShadowViewProjection(focus, light, 40.0f, 150.0f, 1024);
  const auto clip = [&](Vector3 p) { return glm::vec3(m * glm::vec4(ViewMath::ToGlm(p), 1.0f)); };
  const glm::vec3 centre = clip(focus);
  EXPECT_NEAR(centre.x, 0.0f, 2.0f / 1024 * 1.01f);
  EXPECT_NEAR(centre.y, 0.0f, 2.0f / 1024 * 1.01f);
  // Along the light the depth grows; across it, it does not.
  EXPECT_LT(clip(focus - light * 20.0f).z, centre.z);
  EXPECT_GT(clip(focus + light * 20.0f).z, centre.z);
  const Vector3 across = Vector3::Cross(light, Vector3::up).normalized();
  EXPECT_NEAR(clip(focus + across * 30.0f).z, centre.z, 1e-4f);
  // The square's edge is 40 units out; a caster 150 units towards the sun is still in depth.
  EXPECT_NEAR(std::abs(clip(focus + across * 40.0f).x) + std::abs(clip(focus + across * 40.0f).y),
              1.0f, 0.01f);
  EXPECT_GT(clip(focus - light * 149.0f).z, -1.0f);
  EXPECT_LT(clip(focus - light * 151.0f).z, -1.0f);
  // Moving the focus moves the box by whole texels only, so shadow edges do not crawl.
  const glm::vec4 probe(3, -47, 310, 1);
  const glm::vec4 before = m * probe;
  for (const float texels : {0.3f, 0.7f, 5.3f}) {
    const glm::mat4 moved = ViewMath::ShadowViewProjection(focus + across * (texels * 80.0f / 1024),
                                                           light, 40.0f, 150.0f, 1024);
    const glm::vec4 after = moved * probe;
    const float shift = (after.x - before.x) * 512.0f;  // in texels
    EXPECT_NEAR(shift, std::round(shift), 1e-2f) << texels;
    EXPECT_NEAR(std::abs(shift), std::round(texels), 1.01f) << texels;
    EXPECT_NEAR(after.y, before.y, 1e-4f) << texels;
  }
}

// The shadow map's depth range in parts: each part lies wholly nearer than the ones before it,
// together they cover 0..1, and a lookup through IntoDepthRange meets the depth a point is drawn
// with into its part (window depth = nearest + (farthest - nearest) (z + 1) / 2).
TEST(ViewMathTest, ShadowDepthSlicesStepNearerAndLookupsLandInThem) {
  constexpr int kSlices = 32;
  float farthest = 1.0f;
  for (int slice = 0; slice < kSlices; ++slice) {
    const ViewMath::DepthRange range = ViewMath::ShadowDepthSlice(slice, kSlices);
    EXPECT_FLOAT_EQ(range.farthest, farthest) << slice;
    EXPECT_LT(range.nearest, range.farthest) << slice;
    EXPECT_NEAR(range.farthest - range.nearest, 1.0f / kSlices, 1e-6f) << slice;
    farthest = range.nearest;
    for (const float z : {-1.0f, -0.3f, 0.0f, 0.8f, 1.0f}) {
      const glm::vec4 looked = ViewMath::IntoDepthRange(range) * glm::vec4(0.2f, -0.4f, z, 1.0f);
      const float window = range.nearest + (range.farthest - range.nearest) * (z + 1.0f) * 0.5f;
      EXPECT_NEAR(looked.z * 0.5f + 0.5f, window, 1e-6f) << slice << " " << z;
      EXPECT_FLOAT_EQ(looked.x, 0.2f);
      EXPECT_FLOAT_EQ(looked.y, -0.4f);
    }
  }
  EXPECT_EQ(farthest, 0.0f);
  // One part is the whole range, and the lookup is the map's own.
  const ViewMath::DepthRange whole = ViewMath::ShadowDepthSlice(0, 1);
  EXPECT_EQ(whole.nearest, 0.0f);
  EXPECT_EQ(whole.farthest, 1.0f);
  EXPECT_EQ(ViewMath::IntoDepthRange(whole), glm::mat4(1.0f));
}

// A caster counts for the view when its shadow can fall into it: beside the view on the side
// the light travels towards, or above it, its shadow still may; beside it on the far side, or
// behind the eye with the light going backwards, it cannot.
TEST(ViewMathTest, ASweptSphereIsInViewWhereverItsPathComesIntoTheView) {
  const CameraView view =
      CameraView::Make({0, 0, 0}, Quaternion::identity(), 60.0f, 0.5625f, 0.3f, 100.0f);
  const glm::mat4& m = view.viewProjection;
  struct Case {
    glm::vec3 centre;
    glm::vec3 direction;
    bool inView;
  };
  const Case cases[] = {
      {{0, 0, 20}, {0, -1, 0}, true},       // in view already
      {{40, 0, 20}, {-1, -0.5f, 0}, true},  // off to the right, shadow falling left into view
      {{40, 0, 20}, {1, -0.5f, 0}, false},  // off to the right, shadow falling further right
      {{0, 40, 20}, {0, -1, 0}, true},      // high above the view, shadow falling down into it
      {{0, -40, 20}, {0, -1, 0}, false},    // below the view, shadow falling further down
      {{0, 0, -20}, {0, 0, -1}, false},     // behind the eye, the light going backwards
      {{0, 0, -20}, {0, -0.2f, 1}, true},   // behind the eye, the light going forwards
      {{0, 0, 150}, {0, -1, 0}, false},     // past the far plane, shadow falling down
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewMath::SweptSphereInView(m, c.centre, 1.0f, c.direction), c.inView)
        << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    // Where the sphere itself is in view, so is its path.
    if (ViewMath::SphereInView(m, c.centre, 1.0f)) {
      EXPECT_TRUE(ViewMath::SweptSphereInView(m, c.centre, 1.0f, c.direction));
    }
  }
  // A sphere whose centre is outside a side plane by less than its radius reaches in.
  EXPECT_FALSE(ViewMath::SweptSphereInView(m, {40, 0, 20}, 30.0f, {1, 0, 0}));
  EXPECT_TRUE(ViewMath::SweptSphereInView(m, {40, 0, 20}, 34.0f, {1, 0, 0}));
}

}  // namespace
}  // namespace engine
