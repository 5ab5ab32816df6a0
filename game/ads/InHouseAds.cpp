/*
 * Alternates two promotion icons between openings and passes a tapped promotion's link to the
 * browser service.
 */
#include "game/ads/InHouseAds.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/services/Browser.h"

namespace game {

void InHouseAds::OnEnable() {
  // The state is applied before it is flipped: the first opening shows A and leaves false, the
  // second shows B and leaves true.
  ApplyState(showA);
  showA = !showA;
}

void InHouseAds::ApplyState(bool showFirst) {
  // A missing icon is skipped, so with only A set every second opening shows no icon.
  if (engine::GameObject* a = iconA.get()) a->SetActive(showFirst);
  if (engine::GameObject* b = iconB.get()) b->SetActive(!showFirst);
}

void InHouseAds::InHouseAdsLink(std::string link) {
  engine::BrowserService* browser = world().Service<engine::BrowserService>();
  if (!browser) {
    engine::Log::Error("InHouseAds: no browser to open {}", link);
    return;
  }
  // The browser opens web addresses only, never through a shell.
  if (!browser->Open(link)) engine::Log::Error("InHouseAds: not a web address: {}", link);
}

void InHouseAds::Reflect(engine::FieldVisitor& v) {
  v.Field("iconA", iconA);
  v.Field("iconB", iconB);
}

const engine::MethodTable* InHouseAds::Methods() const {
  // ApplyState does not touch showA, so calling it by name leaves the turn order as it was.
  static const engine::MethodTable table = engine::MethodTable()
                                               .Add("InHouseAdsLink", &InHouseAds::InHouseAdsLink)
                                               .Add("ApplyState", &InHouseAds::ApplyState);
  return &table;
}

}  // namespace game
