/*
 * Checks the conversion between local and world placement and the parent-child tree it depends on.
 * The fixture's parent is moved, turned and scaled at once, so a skipped or swapped step in the
 * chain changes the result. Expected numbers can be worked out by hand: multiply by the scale of
 * 2, turn by the yaw, then add (10, 0, 0).
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Compares each axis separately. The tolerance absorbs rounding, since sines and cosines of right
// angles do not come out exact in floats.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

class TransformTest : public ::testing::Test {
 protected:
  World world;
  // A parent at (10, 0, 0), turned 90 degrees to the right (yaw), scaled by 2.
  Transform& parent = [this]() -> Transform& {
    Transform& t = world.CreateObject("Parent").transform();
    t.SetLocalPosition({10, 0, 0});
    t.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    t.SetLocalScale({2, 2, 2});
    return t;
  }();
  Transform& child = world.CreateObject("Child", &parent).transform();
};

TEST_F(TransformTest, WorldValuesComeFromTheParentChain) {
  // Yaw 90: local forward (+z) points to world right (+x); local right points to world back.
  child.SetLocalPosition({0, 0, 1});
  // (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved to (12, 0, 0).
  ExpectNear(child.position(), {12, 0, 0});
  child.SetLocalPosition({1, 0, 0});
  ExpectNear(child.position(), {10, 0, -2});
  ExpectNear(child.forward(), Vector3::right);
  ExpectNear(child.right(), Vector3::back);
  ExpectNear(child.up(), Vector3::up);
  ExpectNear(child.lossyScale(), {2, 2, 2});
  ExpectNear(child.eulerAngles(), {0, 90, 0});
}

TEST_F(TransformTest, SettingWorldValuesSolvesForLocalOnes) {
  child.SetPosition({10, 4, 6});
  // The chain runs backwards: taking away the parent's position leaves (0, 4, 6), undoing the yaw
  // gives (-6, 4, 0), and halving gives (-3, 2, 0).
  ExpectNear(child.localPosition(), {-3, 2, 0});
  ExpectNear(child.position(), {10, 4, 6});
  child.SetRotation(Quaternion::Euler(0, 180, 0));
  // A world yaw of 180 less the parent's 90 leaves 90.
  ExpectNear(child.localEulerAngles(), {0, 90, 0});
  ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(TransformTest, ReparentKeepsWorldPlacementOrLocalValues) {
  Transform& other = world.CreateObject("Other").transform();
  other.SetLocalPosition({0, 5, 0});
  child.SetLocalPosition({0, 0, 1});

  struct Case {
    bool worldPositionStays;
    Vector3 expectedWorld;
    Vector3 expectedLocal;
  };
  // Keeping the world position gives a local (12, 0, 0) - (0, 5, 0) = (12, -5, 0). Keeping local
  // values gives a world (0, 0, 1) + (0, 5, 0) = (0, 5, 1).
  for (const Case c : {Case{true, {12, 0, 0}, {12, -5, 0}}, Case{false, {0, 5, 1}, {0, 0, 1}}}) {
    // The case before leaves the child under `other` with changed local values, so parent,
    // position, rotation and scale are all set again.
    child.SetParent(&parent, false);
    child.SetLocalPosition({0, 0, 1});
    child.SetLocalRotation(Quaternion::identity());
    child.SetLocalScale(Vector3::one);
    ASSERT_TRUE(child.SetParent(&other, c.worldPositionStays));
    ExpectNear(child.position(), c.expectedWorld);
    ExpectNear(child.localPosition(), c.expectedLocal);
    if (c.worldPositionStays) {
      // `other` has neither scale nor turn, so the child has to take over the old parent's in its
      // own local values.
      ExpectNear(child.lossyScale(), {2, 2, 2});
      ExpectNear(child.forward(), Vector3::right);
    }
    EXPECT_EQ(other.GetChild(0), &child);
    EXPECT_EQ(parent.childCount(), 0);
  }
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
  LogCapture capture;
  // This would close the chain into a loop. It is refused with one log record, and both links stay
  // as they were.
  EXPECT_FALSE(parent.SetParent(&child));
  EXPECT_EQ(parent.parent(), nullptr);
  EXPECT_EQ(child.parent(), &parent);
  EXPECT_EQ(capture.Records().size(), 1u);
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndFindWalksPaths) {
  Transform& second = world.CreateObject("Second", &parent).transform();
  Transform& wheel = world.CreateObject("Wheel", &second).transform();
  EXPECT_EQ(parent.GetChild(0), &child);
  EXPECT_EQ(parent.GetChild(1), &second);
  EXPECT_EQ(parent.GetChild(2), nullptr);
  // Moving Second to the front pushes the first child back to index 1.
  second.SetSiblingIndex(0);
  EXPECT_EQ(parent.GetChild(0), &second);
  EXPECT_EQ(child.GetSiblingIndex(), 1);
  EXPECT_EQ(parent.Find("Second/Wheel"), &wheel);
  EXPECT_EQ(parent.Find("Second/Nothing"), nullptr);
  EXPECT_EQ(&wheel.root(), &parent);
}

TEST_F(TransformTest, RotateAndTranslateInSelfAndWorldSpace) {
  Transform& t = world.CreateObject("Free").transform();
  t.SetLocalRotation(Quaternion::Euler(0, 90, 0));
  t.Translate({0, 0, 1}, Space::Self);
  ExpectNear(t.position(), {1, 0, 0});
  t.Translate({0, 0, 1}, Space::World);
  ExpectNear(t.position(), {1, 0, 1});
  t.Rotate({1, 0, 0}, 90, Space::Self);  // pitch about its own right axis (world back)
  ExpectNear(t.forward(), Vector3::down);
  // Clears the earlier yaw and pitch, so the next check depends on the new rotation alone.
  t.SetRotation(Quaternion::identity());
  t.Rotate(Vector3{0, 90, 0}, Space::World);
  ExpectNear(t.forward(), Vector3::right);
  t.SetPosition({1, 0, 0});
  t.RotateAround(Vector3::zero, Vector3::up, 90);
  // A quarter turn about the up axis takes world right to world back, the same direction as a yaw
  // of 90.
  ExpectNear(t.position(), {0, 0, -1});
  t.LookAt({0, 0, 5});
  ExpectNear(t.forward(), Vector3::forward);
}

}  // namespace
}  // namespace engine
