/*
 * Tests how dragging turns and lifts the previewed character, and how the selection screen opens
 * links and quits. Drags go through the rig's input system as pointer events, with a world step
 * after each, and the result is read from the character's transform.
 */
#include "game/menus/CharacterPreviewController.h"

#include <gtest/gtest.h>

#include "engine/fx/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/menus/PlayerSelUi.h"
#include "tests/game/flow/FlowRig.h"

namespace game {
namespace {

using testing::FlowRig;

// A camera 10 units in front of a 2-unit box at the origin, looking at it: the box fills the
// middle of the 1080x1920 screen, and its corners are empty sky.
struct PreviewRig {
  FlowRig rig;
  CharacterPreviewController* preview = nullptr;
  // Initialised from rig, which therefore has to be declared above it.
  engine::InputSystem& input = rig.runtime->input();

  PreviewRig() {
    engine::World& w = rig.world();
    engine::GameObject& camera = w.CreateObject("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetPositionAndRotation({0, 0, 10}, engine::Quaternion::Euler(0, 180, 0));
    engine::GameObject& character = w.CreateObject("Character");
    character.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
    preview = &character.AddComponent<CharacterPreviewController>();
    w.Step(FlowRig::kDt);
  }
  void Drag(engine::Vector2 from, engine::Vector2 to) {
    input.Push(engine::PointerEvent::Down, from);
    rig.world().Step(FlowRig::kDt);
    // The whole movement falls into this one step, so the expected turn and lift can be worked out
    // from a single frame time.
    input.Push(engine::PointerEvent::Move, to);
    rig.world().Step(FlowRig::kDt);
    input.Push(engine::PointerEvent::Up, to);
    rig.world().Step(FlowRig::kDt);
  }
  float Yaw() const { return preview->transform().eulerAngles().y; }
};

TEST(CharacterPreviewControllerTest, DraggingTheCharacterTurnsAndLiftsIt) {
  PreviewRig p;
  // 10 pixels right and 20 up over one frame of 0.05 s.
  p.Drag({540, 960}, {550, 940});
  // 10 pixels * 200 * 0.05 s is a turn of -100 degrees, which reads back as 260 because the angle
  // is reported between 0 and 360.
  EXPECT_NEAR(p.Yaw(), 360.0f - 10 * 200 * FlowRig::kDt, 0.01f);
  // Screen y grows downwards, so going from 960 to 940 lifts the character, by 20 * 0.01 * 0.05 =
  // 0.01 units.
  EXPECT_NEAR(p.preview->transform().position().y, 20 * 0.01f * FlowRig::kDt, 1e-5f);
  EXPECT_FALSE(p.preview->isDragging);
  EXPECT_FALSE(p.preview->isTouchingCharacter);
}

TEST(CharacterPreviewControllerTest, ADragThatStartsBesideTheCharacterTurnsNothing) {
  PreviewRig p;
  // Had this drag counted, 240 pixels would turn the character by -2400 degrees, which reads as
  // 120 and not as 0.
  p.Drag({60, 100}, {300, 100});
  EXPECT_NEAR(p.Yaw(), 0.0f, 1e-4f);
  EXPECT_EQ(p.preview->transform().position().y, 0.0f);
}

TEST(PlayerSelUiTest, QuitEndsTheRunAndOnlyWebAddressesOpen) {
  FlowRig rig;
  PlayerSelUi& ui = rig.world().CreateObject("PlayerSelUi").AddComponent<PlayerSelUi>();
  ui.UrlOpen("https://example.org/privacy");
  ui.UrlOpen("file:///etc/passwd");
  // The https scheme alone is not enough: the space in this address keeps it from being opened.
  ui.UrlOpen("https://example.org/a b");
  EXPECT_EQ(rig.runtime->browser().opened(),
            std::vector<std::string>{"https://example.org/privacy"});
  EXPECT_FALSE(rig.world().quitRequested());
  ui.QuitGame();
  EXPECT_TRUE(rig.world().quitRequested());
}

}  // namespace
}  // namespace game
