/*
 * Opens screens that carry ad components inside a complete simulated runtime and checks which ads,
 * panels and links result. For the two components that need the ad controller, a test builds the
 * rig, runs it past start-up, sets the pause flag or network state, and only then activates the
 * screen, since activation is the trigger. Results are read from the simulated ad overlay, the
 * panels' own active flags, the captured log and the recorded browser calls. The in-house ad tests
 * need only the world and the browser, so they skip Build().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/ads/GpAds.h"
#include "game/ads/InHouseAds.h"
#include "game/ads/MrectBannerAd.h"
#include "tests/game/ads/AdsRig.h"

namespace game {
namespace {

using engine::AdFormat;
using engine::LogLevel;
using testing::AdsRig;

constexpr float kStartUpSeconds = 9.0f;

// A screen (inactive until opened) carrying component T.
template <class T>
engine::GameObject& Screen(engine::World& world, const char* name) {
  // Deactivated before the component is added, so that opening happens at the test's own
  // SetActive(true), after its flags and log capture are in place.
  engine::GameObject& screen = world.CreateObject(name);
  screen.SetActive(false);
  screen.AddComponent<T>();
  return screen;
}

// Brackets each moment in time: the cover is still hidden at 1.7 s, up without an ad at 1.9 s, and
// gone with the interstitial showing at 2.5 s.
TEST(GpAds, ShowsTheCoverThenTheInterstitialAfterTheScreenOpens) {
  AdsRig rig;
  AdsRig::Ads ads = rig.Build();
  rig.RunFor(kStartUpSeconds);
  ads.timer->adsPaused = false;
  engine::GameObject& screen = Screen<GpAds>(rig.world(), "Shop");
  engine::LogCapture log;
  screen.SetActive(true);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "ShowAdNow"));
  rig.RunFor(1.7f);
  EXPECT_FALSE(ads.adLoadingScreen->activeSelf());
  rig.RunFor(0.2f);
  EXPECT_TRUE(ads.adLoadingScreen->activeSelf());
  EXPECT_FALSE(rig.fullScreen());
  rig.RunFor(0.6f);
  EXPECT_FALSE(ads.adLoadingScreen->activeSelf());
  EXPECT_EQ(rig.fullScreen(), AdFormat::Interstitial);
}

// Paused when the screen opens: nothing, even once the pause is over. Closed during the wait:
// nothing either.
TEST(GpAds, NothingDuringAPauseOrAfterTheScreenClosed) {
  // In the paused case the flag is cleared right after opening, so a pause that was read later
  // than the opening would let the ad through. In the other case the screen closes at 1.0 s,
  // before the cover is due, and the run goes on to 3.0 s, past the time an ad would have
  // appeared.
  for (const bool paused : {true, false}) {
    AdsRig rig;
    AdsRig::Ads ads = rig.Build();
    rig.RunFor(kStartUpSeconds);
    ads.timer->adsPaused = paused;
    engine::GameObject& screen = Screen<GpAds>(rig.world(), "Shop");
    screen.SetActive(true);
    ads.timer->adsPaused = false;
    rig.RunFor(1.0f);
    if (!paused) screen.SetActive(false);
    rig.RunFor(2.0f);
    EXPECT_FALSE(rig.fullScreen()) << "paused " << paused;
  }
}

TEST(MrectBannerAd, SwapsTheBannerForTheSecondMediumRectangle) {
  for (const bool offline : {false, true}) {
    AdsRig rig;
    AdsRig::Ads ads = rig.Build();
    rig.RunFor(kStartUpSeconds);
    ads.controller->RequestBannerAd();
    ads.controller->ShowBanner();
    rig.RunFor(0.5f);
    // Set only after the banner is up, so both cases start from the same visible banner and differ
    // just in what closing the screen brings back.
    rig.SetOffline(offline);
    // A unit without any view counts as not shown, the same as a hidden one.
    const auto shown = [&](const std::string& unit) {
      for (const auto& view : rig.network().overlay().views)
        if (view.adUnitId == unit) return view.shown;
      return false;
    };
    engine::GameObject& screen = Screen<MrectBannerAd>(rig.world(), "Result");
    screen.SetActive(true);
    EXPECT_FALSE(shown("toboggan-banner"));
    EXPECT_FALSE(ads.dummyBanner->activeSelf());
    EXPECT_TRUE(shown("toboggan-mrec-2"));
    screen.SetActive(false);
    EXPECT_FALSE(shown("toboggan-mrec-2"));
    // Offline, the banner stays away.
    EXPECT_EQ(shown("toboggan-banner"), !offline) << "offline " << offline;
    EXPECT_EQ(ads.dummyBanner->activeSelf(), !offline);
  }
}

TEST(InHouseAds, OpeningsAlternateTheIconsAcrossScreens) {
  AdsRig rig;
  // The flag is static and outlives each world, so it is set here to make the sequence independent
  // of tests that ran earlier.
  InHouseAds::showA = true;
  std::vector<std::string> seen;
  for (const char* name : {"Menu", "Result", "Shop"}) {
    engine::GameObject& screen = rig.world().CreateObject(name);
    screen.SetActive(false);
    InHouseAds& ads = screen.AddComponent<InHouseAds>();
    engine::GameObject& a = rig.world().CreateObject("A");
    engine::GameObject& b = rig.world().CreateObject("B");
    ads.iconA = engine::Ref<engine::GameObject>(&a);
    ads.iconB = engine::Ref<engine::GameObject>(&b);
    screen.SetActive(true);
    // Neither icon active gives "?", and both active gives "B", so either mistake on the first
    // screen breaks the expected A, B, A.
    seen.push_back(a.activeSelf() && !b.activeSelf() ? "A" : (b.activeSelf() ? "B" : "?"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "A"}));
}

// Promotion links open only web addresses, through the browser service.
TEST(InHouseAds, LinksOpenOnlyWebAddresses) {
  AdsRig rig;
  InHouseAds& ads = rig.world().CreateObject("Promo").AddComponent<InHouseAds>();
  ads.iconA = {};  // an absent icon is skipped
  for (const char* link : {"https://example.com/toboggan", "http://example.com/more",
                           "file:///etc/passwd", "javascript:alert(1)", "; rm -rf ~", ""})
    ads.InHouseAdsLink(link);
  // Comparing the whole list also proves that the four other links, the empty one included, left
  // no entry.
  EXPECT_EQ(rig.runtime->browser().opened(),
            (std::vector<std::string>{"https://example.com/toboggan", "http://example.com/more"}));
}

}  // namespace
}  // namespace game
