#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {

// A world with the UI system in it and helpers to build canvases and press the pointer. The
// default screen is the reference one, so canvas units are pixels and only y flips.
class UiScene {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  UiScene() { world.AddSystem(ui); }

  // Declared before the world so the world (and every component in it) goes first.
  UiSystem ui;
  World world;

  GameObject& MakeCanvas(const std::string& name, int sortOrder = 0) {
    GameObject& object = world.CreateObject(name);
    object.AddComponent<RectTransform>();
    object.AddComponent<Canvas>().sortOrder = sortOrder;
    return object;
  }

  // An element covering the canvas-space rectangle [x, x + w] x [y, y + h] (y up) of its parent.
  GameObject& MakeElement(const std::string& name, GameObject& parent, Rect area) {
    GameObject& object = world.CreateObject(name, &parent.transform());
    RectTransform& rt = object.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{0.0f, 0.0f};
    rt.anchoredPosition = area.min();
    rt.sizeDelta = area.size();
    return object;
  }
  // An element stretched over the whole of its parent.
  GameObject& MakeFill(const std::string& name, GameObject& parent) {
    GameObject& object = world.CreateObject(name, &parent.transform());
    RectTransform& rt = object.AddComponent<RectTransform>();
    rt.anchorMin = Vector2{0.0f, 0.0f};
    rt.anchorMax = Vector2{1.0f, 1.0f};
    rt.sizeDelta = Vector2{0.0f, 0.0f};
    return object;
  }
  Image& MakeImage(const std::string& name, GameObject& parent, Rect area) {
    return MakeElement(name, parent, area).AddComponent<Image>();
  }
  // A button with its image as the target graphic; counts its clicks into `clicks`.
  Button& MakeButton(const std::string& name, GameObject& parent, Rect area, int& clicks) {
    GameObject& object = MakeElement(name, parent, area);
    Image& image = object.AddComponent<Image>();
    Button& button = object.AddComponent<Button>();
    button.targetGraphic = Ref<Graphic>(&image);
    button.onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }

  // Screen pixels of a canvas point on the reference screen.
  static Vector2 Screen(float canvasX, float canvasY) { return {canvasX, 1920.0f - canvasY}; }

  void Down(Vector2 at) { Frame({true, true, false, at}); }
  void Move(Vector2 at) { Frame({false, true, false, at}); }
  void Up(Vector2 at) { Frame({false, false, true, at}); }
  void Tap(Vector2 at) {
    Down(at);
    Up(at);
  }
  void Frame(const PointerSample& sample) {
    ui.SetPointer(sample);
    world.Step(kFrame);
  }
};

}  // namespace engine::testing
