/*
 * Exercises a dropdown both through its value setters and through simulated taps on its header and
 * rows. The fixture builds one chooser with a caption and two listeners, one added in code and one
 * bound by method name, so a change can be checked in value, caption and notifications together.
 * Taps go through the UI system, which also tracks the one open list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// A settings row: a method bound by name to the chooser, as scene configuration does.
class QualityControl : public Component {
  TOBOGGAN_COMPONENT(QualityControl)

 public:
  int changes = 0;
  void OnQualityChanged() { ++changes; }
  const MethodTable* Methods() const override {
    // Static, so the returned pointer stays valid after the call and the table is built once for
    // all instances.
    static const MethodTable table =
        MethodTable().Add("OnQualityChanged", &QualityControl::OnQualityChanged);
    return &table;
  }
};

// A three-option chooser 400 x 100 at canvas (100, 1500), its list opening downwards with
// 80-unit rows: row i spans canvas y 1500 - 80 i down to 1420 - 80 i.
class DropdownTest : public ::testing::Test {
 protected:
  DropdownTest() {
    canvas = &scene.MakeCanvas("Canvas");
    GameObject& object = scene.MakeElement("Quality", *canvas, {100, 1500, 400, 100});
    object.AddComponent<Image>();
    dropdown = &object.AddComponent<Dropdown>();
    dropdown->options = {"Low", "Medium", "High"};
    caption = &scene.MakeFill("Label", object).AddComponent<Text>();
    dropdown->captionText = Ref<Text>(caption);
    // Records the values passed, while the name-bound listener below only counts. Comparing the
    // two shows that both kinds are called for the same changes.
    dropdown->onValueChanged.AddListener([this](int v) { notified.push_back(v); });
    control = &scene.world.CreateObject("Settings").AddComponent<QualityControl>();
    dropdown->onValueChanged.binding.calls.push_back(
        {Ref<GameObject>(&control->gameObject()), "", "OnQualityChanged"});
  }

  // The middle of row i: row 2 spans canvas y 1340 down to 1260, so its middle is 1460 - 160 =
  // 1300.
  static Vector2 Row(int i) { return UiScene::Screen(300, 1460 - 80.0f * static_cast<float>(i)); }
  static Vector2 Header() { return UiScene::Screen(300, 1550); }

  UiScene scene;
  GameObject* canvas = nullptr;
  Dropdown* dropdown = nullptr;
  Text* caption = nullptr;
  QualityControl* control = nullptr;
  std::vector<int> notified;
};

// The calls run in order on one dropdown, so each row starts from the value the previous one left;
// reordering them changes what is expected.
TEST_F(DropdownTest, ValueChangesNotifyOnlyWhenTheValueMoves) {
  struct Call {
    bool notify;
    int index;
    int expectedValue;
    std::vector<int> expectedNotified;  // all notifications so far
  };
  const Call calls[] = {
      {true, 1, 1, {1}},       {true, 1, 1, {1}},  // same value: silent
      {false, 2, 2, {1}},                          // without notify
      {true, 2, 2, {1}},                           // already there after the silent set
      {true, 7, 2, {1}},       // clamped to the last option, which it already is
      {true, -3, 0, {1, 0}},   // clamped to the first
      {false, 99, 2, {1, 0}},  // silent sets clamp too
      {true, 0, 0, {1, 0, 0}},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(::testing::Message()
                 << (c.notify ? "SetValue(" : "SetValueWithoutNotify(") << c.index << ")");
    if (c.notify) {
      dropdown->SetValue(c.index);
    } else {
      dropdown->SetValueWithoutNotify(c.index);
    }
    EXPECT_EQ(dropdown->value(), c.expectedValue);
    EXPECT_EQ(notified, c.expectedNotified);
    // The bound method takes no argument, so only its call count can be compared with the list.
    EXPECT_EQ(control->changes, static_cast<int>(c.expectedNotified.size()));
    // The caption follows silent changes too, not just those that notify.
    EXPECT_EQ(caption->text, dropdown->options[static_cast<std::size_t>(c.expectedValue)]);
  }
}

TEST_F(DropdownTest, WithoutOptionsTheValueStaysZero) {
  dropdown->options.clear();
  // With nothing to choose from, any index ends at zero, and since the value was zero before,
  // nobody is notified.
  dropdown->SetValue(3);
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_TRUE(notified.empty());
  EXPECT_EQ(caption->text, "");
}

TEST_F(DropdownTest, ChoosingARowFromTheOpenList) {
  scene.Tap(Header());
  ASSERT_TRUE(dropdown->isExpanded());
  EXPECT_EQ(scene.ui.openDropdown(), dropdown);
  // Opening the list is not a change of value.
  EXPECT_TRUE(notified.empty());

  scene.Tap(Row(2));
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(scene.ui.openDropdown(), nullptr);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(notified, std::vector<int>{2});
  EXPECT_EQ(caption->text, "High");

  // Choosing the row already chosen closes the list quietly.
  scene.Tap(Header());
  scene.Tap(Row(2));
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(notified, std::vector<int>{2});
}

TEST_F(DropdownTest, OpenListSwallowsTapsElsewhere) {
  int clicks = 0;
  // Lies well below the chooser and its rows, so a tap at (540, 200) would click it if no list
  // were open.
  scene.MakeButton("Home", *canvas, {0, 0, 1080, 400}, clicks);
  scene.Tap(Header());
  ASSERT_TRUE(dropdown->isExpanded());
  EXPECT_TRUE(scene.ui.IsPointerOverUi());

  scene.Tap(UiScene::Screen(540, 200));  // on the button under the open list's cover
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(dropdown->value(), 0);

  // A press that starts on a row but ends on another chooses nothing.
  scene.Tap(Header());
  // Press and release must meet on the same row. Here they do not, so the list stays open with
  // nothing chosen.
  scene.Down(Row(0));
  scene.Up(Row(1));
  EXPECT_TRUE(notified.empty());
  EXPECT_TRUE(dropdown->isExpanded());

  // This tap only closes the list; the next one, at the same place, is the first to reach the
  // button.
  scene.Tap(UiScene::Screen(540, 200));
  EXPECT_FALSE(dropdown->isExpanded());
  scene.Tap(UiScene::Screen(540, 200));
  EXPECT_EQ(clicks, 1);
}

TEST_F(DropdownTest, RowsSitUnderTheChooserOnScreen) {
  scene.world.Step(UiScene::kFrame);
  // Screen y counts down from the top of the 1920-unit canvas: 1920 - 1500 = 420 for row 0, and
  // two rows of 80 further on gives 580. Past the last option the rectangle is empty.
  EXPECT_EQ(dropdown->ItemScreenRect(0), (Rect{100, 420, 400, 80}));
  EXPECT_EQ(dropdown->ItemScreenRect(2), (Rect{100, 580, 400, 80}));
  EXPECT_EQ(dropdown->ItemScreenRect(3), Rect{});
  EXPECT_EQ(dropdown->ItemAtScreenPoint(Row(1)), 1);
  EXPECT_EQ(dropdown->ItemAtScreenPoint(Header()), -1);
}

TEST_F(DropdownTest, ClosedWhenHiddenAndNotOpenedWhenInert) {
  scene.Tap(Header());
  ASSERT_TRUE(dropdown->isExpanded());
  // Hiding the object must close the list at once and also clear the UI system's record of it,
  // without a frame in between.
  dropdown->gameObject().SetActive(false);
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(scene.ui.openDropdown(), nullptr);

  dropdown->gameObject().SetActive(true);
  dropdown->interactable = false;
  scene.Tap(Header());
  EXPECT_FALSE(dropdown->isExpanded());
}

TEST_F(DropdownTest, OpeningAnotherChooserClosesTheFirst) {
  GameObject& other = scene.MakeElement("Sound", *canvas, {600, 1500, 400, 100});
  other.AddComponent<Image>();
  Dropdown& sound = other.AddComponent<Dropdown>();
  sound.options = {"On", "Off"};
  // Show opens a list without a tap, so the second list opens here without a tap having closed the
  // first.
  dropdown->Show();
  sound.Show();
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_TRUE(sound.isExpanded());
  EXPECT_EQ(scene.ui.openDropdown(), &sound);
}

}  // namespace
}  // namespace engine::testing
