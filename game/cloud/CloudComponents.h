#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the cloud services' components known to scene files.
void RegisterCloudComponents(engine::ComponentRegistry& registry);

}  // namespace game
