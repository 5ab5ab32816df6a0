#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the advertising components known to scene files.
void RegisterAdsComponents(engine::ComponentRegistry& registry);

}  // namespace game
