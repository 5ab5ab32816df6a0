#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

// The start countdown on the HUD: the first touch brings it up, it counts the whole seconds
// 3, 2, 1, shows "GO !!" and disappears a second of real time later. A display only: the race
// has already started at that touch, and nothing waits for the count. While the panel it is
// covered by (the pause panel) is up, the count keeps going out of sight.
class Timer final : public engine::Component {
  TOBOGGAN_COMPONENT(Timer)

 public:
  static constexpr const char* kGoText = "GO !!";
  // Real seconds "GO !!" stays up, whatever the game's time scale.
  static constexpr float kGoSeconds = 1.0f;

  engine::Ref<engine::Text> counter;
  engine::Ref<engine::GameObject> bg;
  engine::Ref<engine::GameObject> coveredBy;
  float time = 4.0f;
  bool isStart = false;
  bool isFinish = false;

  void Start() override;
  void Update() override;

  void Reflect(engine::FieldVisitor& v) override;

 private:
  void ShowCount(int whole);
  void SetShown(bool shown);
  void Hide() { SetShown(false); }
  // Shows the count when it is up and not covered.
  void Apply();
  bool up_ = false;
  // The last whole number written, so a steady count does not rewrite its text every frame.
  int shownCount_ = -1;
};

}  // namespace game
