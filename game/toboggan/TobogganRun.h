#pragma once

#include <vector>

#include "engine/fx/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"
#include "game/ports/BackKeyPort.h"
#include "game/toboggan/TobogganGenerator.h"

namespace game {

// The toboggan mode around its track: once the generator has built the track and placed the
// first sled, this places the `AINumber` further sleds, names them "Sled1", "Sled2", … from the
// back of the field, faces them down the first stretch, puts each in its lane, points the camera
// at the first and shows the run's seed. Its BackToMenu is the HUD button's way to the main menu,
// and the back key's.
class TobogganRun final : public engine::Component, public BackKeyPort {
  TOBOGGAN_COMPONENT(TobogganRun)

 public:
  engine::Ref<TobogganGenerator> generator;
  engine::Ref<engine::VirtualCamera> virtualCamera;
  engine::Ref<engine::Text> seedText;
  // The deviation each sled rides at, in placement order, so that the field runs and parks side
  // by side; sleds past the end of the list keep their template's deviation.
  std::vector<float> lanes;

  void Awake() override { BackKey::Register(*this, *this); }
  void OnDestroy() override { BackKey::Unregister(*this); }
  void Start() override;
  void BackToMenu();
  void OnBackKey() override { BackToMenu(); }

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  void ArrangeSleds();
  void FollowSled(engine::Transform& sled);
};

}  // namespace game
