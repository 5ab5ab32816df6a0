#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

// Every button of a tree of the screen clicks when it is pressed: on start it listens to the click
// of each button in `buttons` and beneath it (shown or hidden; this object's own tree when unset)
// and plays `clickClip` once through `audio`. Buttons added to the tree later stay quiet.
class ButtonClickSound final : public engine::Component {
  TOBOGGAN_COMPONENT(ButtonClickSound)

 public:
  engine::Ref<engine::GameObject> buttons;
  engine::Ref<engine::AudioSource> audio;
  std::string clickClip = "click";

  void Start() override;
  void Reflect(engine::FieldVisitor& v) override;

  // How many buttons it listens to.
  int buttonCount() const { return buttonCount_; }

 private:
  int buttonCount_ = 0;
};

}  // namespace game
