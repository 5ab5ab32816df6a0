/*
 * Checks how audio sources keep time and what they tell the backend, with no sound device
 * involved. AudioTest puts an AudioSystem into a World and gives it a RecordingBackend, which
 * writes each call down as a string. The tests start sources, step the world by fixed amounts, and
 * compare both the source's own state and the list of calls. Whether a clip is still playing is
 * worked out from its registered length, its pitch and game time, not reported by the backend.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Methods.h"

namespace engine {
namespace {

// Writes down what it is asked to do, as "Play music", "OneShot bump x0.5", "Stop", "Update",
// "Master 0.5".
class RecordingBackend : public AudioBackend {
 public:
  std::vector<std::string> calls;
  // Outside the 0 to 1 range that volumes are clamped to, so it can't be mistaken for one that was
  // sent.
  float masterVolume = -1.0f;

  void Play(const AudioSource&, const AudioClip& clip, bool oneShot, float volumeScale) override {
    calls.push_back(oneShot ? "OneShot " + clip.name + " x" + Format(volumeScale)
                            : "Play " + clip.name);
  }
  void Stop(const AudioSource&) override { calls.push_back("Stop"); }
  void UpdateSource(const AudioSource&) override { calls.push_back("Update"); }
  void SetMasterVolume(float volume) override {
    masterVolume = volume;
    calls.push_back("Master " + Format(volume));
  }

 private:
  // The g format drops trailing zeros, so 1.0 is written as "1" and the expected strings read "x1"
  // and "Master 0".
  static std::string Format(float v) { return fmt::format("{:g}", v); }
};

class AudioTest : public ::testing::Test {
 protected:
  // Setting a backend sends it the master volume at once, so the list is cleared last and each
  // test starts from an empty one.
  AudioTest() {
    world.AddSystem(audio);
    audio.SetBackend(&backend);
    audio.library().Register("music", 1.0f);
    audio.library().Register("bump", 0.3f);
    backend.calls.clear();
  }

  // Configured before it is attached, so it does not play on awake.
  AudioSource& AddSource(const std::string& clip, bool loop = false, float pitch = 1.0f) {
    auto source = std::make_unique<AudioSource>();
    source->clip = clip;
    source->loop = loop;
    source->pitch = pitch;
    source->playOnAwake = false;
    return static_cast<AudioSource&>(object.Attach(std::move(source)));
  }

  // Declared first and so destroyed last: sounds stopped while the world and the audio system go
  // away still have a backend to reach.
  RecordingBackend backend;
  AudioSystem audio;  // outlives the world
  World world;
  GameObject& object = world.CreateObject("Track");
};

// The clip lasts 1 s / pitch. At pitch 2 that is 0.5 s, or five frames of 0.1 s, so it still plays
// after four; at pitch 0.5 it is 2 s and still plays after 19.
struct LengthCase {
  float pitch;
  float dt;
  int framesStillPlaying;  // of the 1 s clip; one more frame and it has ended
};

class AudioLengthTest : public AudioTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(AudioLengthTest, PlaysForTheClipLengthOverThePitchInGameTime) {
  const LengthCase c = GetParam();
  AudioSource& source = AddSource("music", false, c.pitch);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  world.RunFrames(c.framesStillPlaying, c.dt);
  EXPECT_TRUE(source.isPlaying());
  world.Step(c.dt);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Pitches, AudioLengthTest,
                         ::testing::Values(LengthCase{1.0f, 0.1f, 9}, LengthCase{2.0f, 0.1f, 4},
                                           LengthCase{0.5f, 0.1f, 19},
                                           LengthCase{1.0f, 1.0f / 60.0f, 59}));

TEST_F(AudioTest, ALoopingClipPlaysOnWithItsTimeWrapping) {
  AudioSource& source = AddSource("music", true);
  source.Play();
  // 2.5 s of a 1 s clip is two full passes and half of a third, hence the time of 0.5.
  world.RunFrames(25, 0.1f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5f, 1e-4f);

  source.loop = false;  // the current pass is the last
  // Four more frames bring the last pass to 0.9 s, and the step after them ends it.
  world.RunFrames(4, 0.1f);
  EXPECT_TRUE(source.isPlaying());
  world.Step(0.1f);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, ABackendHeardLateStartsTheMainSoundsPlayingNow) {
  AudioSource& music = AddSource("music", true);
  AudioSource& ended = AddSource("bump");
  music.Play();
  ended.Play();
  music.PlayOneShot("bump");
  world.RunFrames(5, 0.1f);  // the bump has ended, the music is half way
  backend.calls.clear();
  // The music is sent again from its beginning, and its own time goes back to 0 to match what the
  // backend now plays.
  audio.ReplayMainSounds();
  EXPECT_EQ(backend.calls, std::vector<std::string>{"Play music"});
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.time(), 0.0f);
}

TEST_F(AudioTest, NothingRunsOutAtTimeScaleZero) {
  AudioSource& source = AddSource("music");
  source.Play();
  world.RunFrames(5, 0.1f);
  world.time().SetTimeScale(0.0f);
  // At normal speed this would be 10 s, far past the end of the clip.
  world.RunFrames(100, 0.1f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5f, 1e-4f);
}

TEST_F(AudioTest, PlayRestartsTheClip) {
  AudioSource& source = AddSource("music");
  source.Play();
  world.RunFrames(6, 0.1f);
  source.Play();
  EXPECT_EQ(source.time(), 0.0f);
  // 1.5 s have passed since the first Play, more than the clip's length, so it can still be
  // playing only because the second one started it over.
  world.RunFrames(9, 0.1f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play music", "Play music"}));
}

TEST_F(AudioTest, OneShotsPlayOnTopAndAreTrackedApart) {
  AudioSource& source = AddSource("music");
  source.PlayOneShot("bump", 0.5f);
  source.PlayOneShot("bump");
  // One-shots don't count as playing; isPlaying speaks for the main clip alone.
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.oneShotCount(), 2);
  source.Play();
  EXPECT_EQ(backend.calls,
            (std::vector<std::string>{"OneShot bump x0.5", "OneShot bump x1", "Play music"}));

  world.RunFrames(3, 0.1f);  // the 0.3 s bumps are over, the music goes on
  EXPECT_EQ(source.oneShotCount(), 0);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, StopSilencesTheClipAndEveryOneShot) {
  AudioSource& source = AddSource("music", true);
  source.Play();
  source.PlayOneShot("bump");
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.oneShotCount(), 0);
  source.Stop();  // nothing left to stop: the backend is not bothered again
  // A single Stop covers the main clip and the one-shots together.
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play music", "OneShot bump x1", "Stop"}));
}

TEST_F(AudioTest, SettingsChangedWhilePlayingReachTheBackendOnce) {
  AudioSource& source = AddSource("music", true);
  source.Play();
  world.Step(0.1f);
  // The new volume is sent with the first of the three frames and not repeated by the other two;
  // muting then causes the second Update. The frame before this, with nothing changed, sent none.
  source.volume = 0.05f;
  world.RunFrames(3, 0.1f);
  source.mute = true;
  world.Step(0.1f);
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play music", "Update", "Update"}));
  EXPECT_EQ(source.effectiveVolume(), 0.0f);
}

// What is heard is the asked volume held to 0 to 1: 2 becomes 1, and -1 becomes 0.
struct MasterCase {
  float asked;
  float heard;
};

class MasterVolumeTest : public AudioTest, public ::testing::WithParamInterface<MasterCase> {};

TEST_P(MasterVolumeTest, TheListenerVolumeReachesTheBackendClamped) {
  AudioListener::SetVolume(world, GetParam().asked);
  EXPECT_EQ(AudioListener::volume(world), GetParam().heard);
  EXPECT_EQ(backend.masterVolume, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Volumes, MasterVolumeTest,
                         ::testing::Values(MasterCase{0.0f, 0.0f}, MasterCase{1.0f, 1.0f},
                                           MasterCase{0.25f, 0.25f}, MasterCase{2.0f, 1.0f},
                                           MasterCase{-1.0f, 0.0f}));

TEST_F(AudioTest, ANewBackendHearsTheMasterVolumeAtOnce) {
  AudioListener::SetVolume(world, 0.0f);
  RecordingBackend other;
  audio.SetBackend(&other);
  // The volume was set before this backend existed, so it has to be told on arrival or it would
  // play at its own level.
  EXPECT_EQ(other.calls, (std::vector<std::string>{"Master 0"}));
}

TEST_F(AudioTest, AMissingClipWarnsOnceAndPlaysNothing) {
  LogCapture log;
  AudioSource& source = AddSource("missing");
  source.Play();
  source.Play();
  source.PlayOneShot("missing");
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.oneShotCount(), 0);
  EXPECT_TRUE(backend.calls.empty());
  // Two Plays and a PlayOneShot share one warning, so a sound asked for each frame doesn't flood
  // the log.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Audio clip 'missing' not found; nothing is played"), 1);
  EXPECT_EQ(source.clipLength(), 0.0f);
}

TEST_F(AudioTest, AnEmptyClipPlaysNothingWithoutAWord) {
  LogCapture log;
  AudioSource& source = AddSource("");
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(AudioTest, ReportsTheClipLength) {
  EXPECT_EQ(AddSource("bump").clipLength(), 0.3f);
  // Registering a name again replaces its length.
  audio.library().Register("bump", 0.7f);
  EXPECT_EQ(AddSource("bump").clipLength(), 0.7f);
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheObjectAndDeactivationStops) {
  // Inactive while the component is added, since it plays on awake and would otherwise start
  // before its clip is set.
  object.SetActive(false);
  auto& source = object.AddComponent<AudioSource>();
  source.clip = "music";
  source.loop = true;
  EXPECT_FALSE(source.isPlaying());

  object.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
  object.SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  object.SetActive(true);
  // Activating again plays the clip anew; it isn't resumed.
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play music", "Stop", "Play music"}));
}

TEST_F(AudioTest, ADestroyedSourceStopsItsSound) {
  AudioSource& source = AddSource("music", true);
  source.Play();
  world.Destroy(object);
  world.Step(0.1f);
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play music", "Stop"}));
  world.Step(0.1f);  // the system has let go of it
}

TEST_F(AudioTest, PlaysThroughMethodsByName) {
  AudioSource& source = AddSource("music");
  Value result;
  std::string error;
  // The scale is given as a double, and the call converts it to the float that PlayOneShot takes.
  const Value args[] = {Value("bump"), Value(0.5)};
  ASSERT_TRUE(source.CallMethod("PlayOneShot", args, result, error)) << error;
  ASSERT_TRUE(source.CallMethod("Play", {}, result, error)) << error;
  ASSERT_TRUE(source.CallMethod("isPlaying", {}, result, error)) << error;
  EXPECT_EQ(result, Value(true));
  EXPECT_EQ(source.oneShotCount(), 1);
}

// Uses no fixture, because the world must be without an audio system.
TEST(AudioWithoutSystemTest, ASourceWarnsOnceThatItCannotPlay) {
  LogCapture log;
  World world;
  auto& source = world.CreateObject("Lonely").AddComponent<AudioSource>();
  source.clip = "music";
  source.Play();
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "AudioSource on 'Lonely' cannot play: the world has no audio system"),
            1);
  // With no system to ask, the listener reports full volume.
  EXPECT_EQ(AudioListener::volume(world), 1.0f);
}

}  // namespace
}  // namespace engine
