#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/app/ProceduralSounds.h"
#include "engine/app/Runtime.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/Button.h"
#include "game/flow/GameCanvasControl.h"
#include "game/race/PathFollower.h"

namespace {

// What the speakers are asked to play during a race, with the game time of each start, and the
// pitch the slide's rumble is heard at over time.
class HeardRace final : public engine::AudioBackend {
 public:
  struct Start {
    std::string clip;
    std::string source;
    bool oneShot;
    double at;
  };
  explicit HeardRace(const engine::World& world) : world_(world) {}

  std::vector<Start> starts;
  // (game time, pitch) of the slide source whenever the game changes it.
  std::vector<std::pair<double, float>> slidePitch;
  float loudestSlide = 0.0f;

  void Play(const engine::AudioSource& source, const engine::AudioClip& clip, bool oneShot,
            float) override {
    starts.push_back({clip.name, source.gameObject().name(), oneShot, world_.time().time()});
  }
  void Stop(const engine::AudioSource&) override {}
  void UpdateSource(const engine::AudioSource& source) override {
    if (source.gameObject().name() != "Slide") return;
    slidePitch.emplace_back(world_.time().time(), source.pitch);
    loudestSlide = std::max(loudestSlide, source.effectiveVolume());
  }
  void SetMasterVolume(float) override {}

  std::vector<double> TimesOf(const std::string& clip) const {
    std::vector<double> times;
    for (const Start& s : starts)
      if (s.clip == clip) times.push_back(s.at);
    return times;
  }

 private:
  const engine::World& world_;
};

// The race scene with the game's sounds, heard through HeardRace, and a finger that holds.
class RaceSoundTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  RaceSoundTest() : runtime_(Options()), heard_(runtime_.world()) {
    app::InstallGame(runtime_);
    engine::ProceduralSounds::RegisterClips(runtime_.audio().library());
    runtime_.audio().SetBackend(&heard_);
    runtime_.world().LoadSceneNow(runtime_.world().scenes().IndexOf("Gameplay"));
  }
  ~RaceSoundTest() override { runtime_.audio().SetBackend(nullptr); }

  engine::RuntimeOptions Options() {
    engine::RuntimeOptions options;
    options.dataDirectory = scratch_.path();
    return options;
  }
  // The start tap, once the match-making screen has closed; returns when it came.
  double Touch() {
    const game::GameCanvasControl* canvas = game::GameCanvasControl::Instance.get();
    for (int frame = 0; canvas && canvas->isOnMultiplayerScreen && frame < 600; ++frame)
      runtime_.world().Step(kFrame);
    const engine::Vector2 screen = runtime_.screenSize();
    runtime_.input().Push(engine::PointerEvent::Down, {screen.x * 0.5f, screen.y * 0.5f});
    return runtime_.world().time().unscaledTime();
  }
  void Seconds(float seconds) {
    runtime_.world().RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
  }
  game::PathFollower& Car() {
    return *runtime_.world().Find("PlayerCar")->GetComponent<game::PathFollower>();
  }

  engine::ScratchDirectory scratch_{"toboggan-race-sound"};
  engine::Runtime runtime_;
  HeardRace heard_;
};

TEST_F(RaceSoundTest, TheRaceIsHeardBeyondItsMusic) {
  Seconds(0.5f);
  // Before the touch only the music plays.
  ASSERT_FALSE(heard_.starts.empty());
  for (const HeardRace::Start& s : heard_.starts)
    EXPECT_EQ(s.clip, "musicLoop") << s.source << " at " << s.at;

  const double touched = Touch();
  // Hold the finger over the jump pad, through the flight and the landing.
  bool flew = false, landed = false;
  for (int frame = 0; frame < 60 * 40 && !landed; ++frame) {
    Seconds(kFrame);
    flew = flew || !Car().onPath;
    landed = flew && Car().onPath;
  }
  ASSERT_TRUE(landed) << "the race's scripted line crosses the jump pad within 40 s";
  Seconds(0.5f);

  // 3, 2, 1 one second apart, then "GO !!".
  const std::vector<double> beeps = heard_.TimesOf("countdownBeep");
  const std::vector<double> go = heard_.TimesOf("countdownGo");
  ASSERT_EQ(beeps.size(), 3u);
  ASSERT_EQ(go.size(), 1u);
  EXPECT_NEAR(beeps[0], touched, 0.05) << "the first beep comes with the touch";
  EXPECT_NEAR(beeps[1] - beeps[0], 1.0, 0.05);
  EXPECT_NEAR(beeps[2] - beeps[1], 1.0, 0.05);
  EXPECT_NEAR(go[0] - beeps[2], 1.0, 0.05);

  // One launch, then one landing after it.
  const std::vector<double> launches = heard_.TimesOf("whoosh");
  const std::vector<double> landings = heard_.TimesOf("thump");
  ASSERT_EQ(launches.size(), 1u);
  ASSERT_EQ(landings.size(), 1u);
  EXPECT_GT(landings[0], launches[0] + 0.3);

  // The slide rumbles from the start, higher as the car gathers speed.
  const std::vector<double> slide = heard_.TimesOf("engineHum");
  ASSERT_FALSE(slide.empty());
  EXPECT_LT(slide.front(), touched + 0.1);
  EXPECT_GT(heard_.loudestSlide, 0.25f);
  ASSERT_GE(heard_.slidePitch.size(), 2u);
  const auto pitchAt = [&](double t) {
    float pitch = 0.0f;
    for (const auto& [at, p] : heard_.slidePitch)
      if (at <= t) pitch = p;
    return pitch;
  };
  EXPECT_LT(pitchAt(1.0), pitchAt(launches[0]) - 0.3f) << "slow at the start, fast at the jump";
}

TEST_F(RaceSoundTest, TheSlideFallsSilentWithThePausedClock) {
  Seconds(0.5f);
  Touch();
  Seconds(4.0f);
  engine::GameObject* sounds = runtime_.world().Find("RaceSounds");
  ASSERT_NE(sounds, nullptr);
  engine::Transform* slideObject = sounds->transform().Find("Slide");
  ASSERT_NE(slideObject, nullptr);
  engine::AudioSource* slide = slideObject->gameObject().GetComponent<engine::AudioSource>();
  EXPECT_GT(slide->volume, 0.2f);
  // Lifting the finger eases the clock to a standstill behind the pause panel.
  const engine::Vector2 screen = runtime_.screenSize();
  runtime_.input().Push(engine::PointerEvent::Up, {screen.x * 0.5f, screen.y * 0.5f});
  Seconds(3.0f);
  EXPECT_LT(runtime_.world().time().timeScale(), 0.01f);
  EXPECT_EQ(slide->volume, 0.0f);
}

TEST_F(RaceSoundTest, TheScreensButtonsClick) {
  Seconds(0.1f);
  // Two buttons of different panels; a press is heard whatever the button then does.
  for (const char* name : {"ResumeButton", "SkipLevel"}) {
    engine::GameObject* object = runtime_.world().Find(name, true);
    ASSERT_NE(object, nullptr) << name;
    const std::size_t before = heard_.TimesOf("click").size();
    object->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(heard_.TimesOf("click").size(), before + 1) << name;
  }
}

}  // namespace
