/*
 * Fills in the tip and version texts once, when the component starts; each is skipped on its own
 * if its text is not set.
 */
#include "game/flow/LoadingTips.h"

#include "engine/scene/World.h"
#include "engine/services/Application.h"
#include "engine/ui/Text.h"

namespace game {

void LoadingTips::Start() {
  if (!tips.empty() && tipText) {
    // The empty check above matters here: the pick is used directly as an index, so the range
    // needs at least one tip.
    const int pick = world().random().Range(0, static_cast<int>(tips.size()));
    tipText->text = "Tips: " + tips[static_cast<std::size_t>(pick)];
  }
  if (versionText) {
    const engine::ApplicationService* application = world().Service<engine::ApplicationService>();
    versionText->text = "V" + (application ? application->version() : std::string());
  }
}

void LoadingTips::Reflect(engine::FieldVisitor& v) {
  v.Field("tips", tips);
  v.Field("tipText", tipText);
  v.Field("versionText", versionText);
}

}  // namespace game
