/*
 * Checks how an animator turns triggers into state changes and what it remembers about them.
 * SetTrigger records the request in a lasting history and also marks the trigger pending; an
 * enabled animator with a matching transition consumes the mark and changes state at once. The
 * tests follow both records separately, since consuming or resetting a trigger leaves the history
 * alone. Parameters, calls by name and copying are covered on the same fixture, which is built
 * anew for each test.
 */
#include <gtest/gtest.h>

#include "engine/fx/Animator.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so the world must come before the object it creates,
  // and the object before its component.
  World world;
  GameObject& model = world.CreateObject("CarModel");
  Animator& animator = model.AddComponent<Animator>();

  void SetUp() override {
    animator.defaultState = "Run";
    // Each pair maps a trigger to the state it leads to.
    animator.transitions = {{"runtofly", "Fly"}, {"flytorun", "Run"}};
  }
};

TEST_F(AnimatorTest, KeepsEveryTriggerInOrderWithCounts) {
  animator.SetTrigger("runtofly");
  animator.SetTrigger("flytorun");
  animator.SetTrigger("runtofly");
  EXPECT_EQ(animator.triggerHistory(),
            (std::vector<std::string>{"runtofly", "flytorun", "runtofly"}));
  EXPECT_EQ(animator.TriggerCount("runtofly"), 2);
  EXPECT_EQ(animator.TriggerCount("flytorun"), 1);
  // Asking about a trigger that was not set gives zero, not an error.
  EXPECT_EQ(animator.TriggerCount("jump"), 0);
}

TEST_F(AnimatorTest, TriggersMoveTheStateAlongTheirTransitions) {
  EXPECT_EQ(animator.state(), "Run");
  animator.SetTrigger("runtofly");
  EXPECT_EQ(animator.state(), "Fly");
  // Taking the transition consumes the trigger, so it no longer reads as set.
  EXPECT_FALSE(animator.GetTrigger("runtofly"));
  animator.SetTrigger("flytorun");
  EXPECT_EQ(animator.state(), "Run");
}

TEST_F(AnimatorTest, ADisabledAnimatorKeepsTriggersPendingUntilEnabled) {
  animator.SetEnabled(false);
  animator.SetTrigger("runtofly");
  EXPECT_EQ(animator.state(), "Run");
  EXPECT_TRUE(animator.GetTrigger("runtofly"));
  // The count rises when the trigger is asked for, not when it takes effect.
  EXPECT_EQ(animator.TriggerCount("runtofly"), 1);

  // Enabling applies the waiting trigger within the call itself; no frame update runs before the
  // state is checked.
  animator.SetEnabled(true);
  EXPECT_EQ(animator.state(), "Fly");
  EXPECT_FALSE(animator.GetTrigger("runtofly"));
}

TEST_F(AnimatorTest, ATriggerWithoutTransitionStaysPendingUntilReset) {
  // No transition is listed for this name, so nothing consumes the trigger and the state stays
  // put.
  animator.SetTrigger("wave");
  EXPECT_TRUE(animator.GetTrigger("wave"));
  EXPECT_EQ(animator.state(), "Run");
  animator.ResetTrigger("wave");
  EXPECT_FALSE(animator.GetTrigger("wave"));
  EXPECT_EQ(animator.TriggerCount("wave"), 1);  // resetting does not unask it
}

TEST_F(AnimatorTest, KeepsParametersAndReadsUnsetOnesAsZero) {
  EXPECT_EQ(animator.GetInteger("CharacterIndex"), 0);
  EXPECT_FALSE(animator.GetBool("Grounded"));
  EXPECT_EQ(animator.GetFloat("Speed"), 0.0f);

  animator.SetEnabled(false);  // a disabled animator still takes parameters
  animator.SetInteger("CharacterIndex", 4);
  animator.SetInteger("CharacterIndex", 7);
  animator.SetBool("Grounded", true);
  animator.SetFloat("Speed", 31.5f);
  EXPECT_EQ(animator.GetInteger("CharacterIndex"), 7);
  EXPECT_TRUE(animator.GetBool("Grounded"));
  EXPECT_EQ(animator.GetFloat("Speed"), 31.5f);
  EXPECT_EQ(animator.GetInteger("Grounded"), 0);  // each kind has its own names
}

TEST_F(AnimatorTest, TakesCallsByName) {
  Value result;
  std::string error;
  // One argument list serves both SetTrigger and TriggerCount, as each takes just the trigger
  // name.
  const Value trigger[] = {Value("runtofly")};
  ASSERT_TRUE(animator.CallMethod("SetTrigger", trigger, result, error)) << error;
  const Value index[] = {Value("CharacterIndex"), Value(3)};
  ASSERT_TRUE(animator.CallMethod("SetInteger", index, result, error)) << error;
  ASSERT_TRUE(animator.CallMethod("TriggerCount", trigger, result, error)) << error;
  // The count comes back as a Value that must equal one built from the double 1.0.
  EXPECT_EQ(result, Value(1.0));
  EXPECT_EQ(animator.GetInteger("CharacterIndex"), 3);
  EXPECT_EQ(animator.state(), "Fly");
}

TEST_F(AnimatorTest, ACopyHasTheControllerButNothingAsked) {
  animator.controller = "Penguin";
  animator.SetTrigger("runtofly");
  animator.SetInteger("CharacterIndex", 2);
  // The original is in Fly at this point, so finding Run in the copy shows that it starts from its
  // default state instead of inheriting the current one.
  auto* copy = world.Instantiate(model).GetComponent<Animator>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->controller, "Penguin");
  EXPECT_EQ(copy->state(), "Run");
  EXPECT_TRUE(copy->triggerHistory().empty());
  EXPECT_EQ(copy->GetInteger("CharacterIndex"), 0);
}

}  // namespace
}  // namespace engine
