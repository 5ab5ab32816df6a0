/*
 * Checks sound from the sample level up to the game's sources. The mixer tests feed flat test
 * clips into a VoiceMixer, pull frames out by hand and compare levels, lengths and voice counts
 * with worked values. The procedural clips are then synthesized and measured for length, loudness
 * and a smooth loop. The last two tests connect AudioSource components through an AudioSystem to
 * an SdlMixerBackend, once with a device that opens and once without, and read the result from the
 * backend's mixer.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/app/ProceduralSounds.h"
#include "engine/app/SdlMixerBackend.h"
#include "engine/app/VoiceMixer.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// A flat clip makes each mixed sample the plain product of its value and the volumes, whichever
// frame is read. It lasts frames / rate seconds.
std::shared_ptr<const SampleBuffer> Constant(float value, int frames, int rate = 44100) {
  auto buffer = std::make_shared<SampleBuffer>();
  buffer->sampleRate = rate;
  buffer->samples.assign(static_cast<std::size_t>(frames), value);
  return buffer;
}

// Mixes `frames` stereo frames and returns the left channel.
std::vector<int> Mix(VoiceMixer& mixer, int frames) {
  // The output is interleaved, left then right, so it needs two samples per frame.
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 0);
  mixer.Mix(out.data(), frames);
  std::vector<int> left;
  for (int i = 0; i < frames; ++i) {
    // The channels must match, which is why returning the left one alone is enough.
    EXPECT_EQ(out[static_cast<std::size_t>(2 * i)], out[static_cast<std::size_t>(2 * i + 1)]);
    left.push_back(out[static_cast<std::size_t>(2 * i)]);
  }
  return left;
}

// How many frames sound before the mix falls silent for good.
int SoundingFrames(const std::vector<int>& left) {
  // Starting at -1 makes a wholly silent mix count as 0 frames.
  int last = -1;
  for (int i = 0; i < static_cast<int>(left.size()); ++i) {
    if (left[static_cast<std::size_t>(i)] != 0) last = i;
  }
  return last + 1;
}

// Sources are known by address only.
const int kSource = 1;
const int kOther = 2;

TEST(VoiceMixerTest, PlaysAtTheSourceAndMasterVolume) {
  VoiceMixer mixer;
  // After the clip come the one-shot flag, two volume factors, the pitch and the loop flag. The
  // four mixes below use 40 of the 1000 frames, so the voice is still sounding at each check.
  mixer.Play(&kSource, Constant(0.5f, 1000), false, 1.0f, 1.0f, 1.0f, false);
  EXPECT_NEAR(Mix(mixer, 10)[5], 0.5 * 32767, 2);
  mixer.Update(&kSource, 0.5f, 1.0f, false);
  EXPECT_NEAR(Mix(mixer, 10)[5], 0.25 * 32767, 2);
  mixer.SetMasterVolume(0.5f);
  EXPECT_NEAR(Mix(mixer, 10)[5], 0.125 * 32767, 2);
  mixer.SetMasterVolume(0.0f);
  EXPECT_EQ(Mix(mixer, 10)[5], 0);
}

TEST(VoiceMixerTest, ClipsEndOnTimeAtAnyPitchAndRate) {
  struct Case {
    const char* what;
    int clipRate;
    float pitch;
    int expectedFrames;
  };
  // Each clip holds a hundredth of a second, which is 441 output frames at pitch 1. Double pitch
  // halves that to 220.5, hence 221. The half-rate clip has 22050 / 100 = 220 samples after
  // integer division, stretched to about 440 frames, which the tolerance of 1 allows.
  const Case cases[] = {
      {"as recorded", 44100, 1.0f, 441},
      {"twice as fast", 44100, 2.0f, 221},
      {"half speed", 44100, 0.5f, 882},
      {"a half-rate clip lasts as long in seconds", 22050, 1.0f, 441},
  };
  for (const Case& c : cases) {
    VoiceMixer mixer;
    mixer.Play(&kSource, Constant(0.5f, c.clipRate / 100, c.clipRate), false, 1.0f, 1.0f, c.pitch,
               false);
    EXPECT_NEAR(SoundingFrames(Mix(mixer, 2000)), c.expectedFrames, 1) << c.what;
    // A voice that has run out must also be dropped, not merely fall silent.
    EXPECT_EQ(mixer.voiceCount(), 0) << c.what;
  }
}

TEST(VoiceMixerTest, LoopsUntilTold) {
  VoiceMixer mixer;
  mixer.Play(&kSource, Constant(0.5f, 100), false, 1.0f, 1.0f, 1.0f, true);
  const std::vector<int> looped = Mix(mixer, 1000);
  EXPECT_TRUE(std::all_of(looped.begin(), looped.end(), [](int v) { return v > 16000; }));
  // Clearing the loop flag lets the current pass finish instead of cutting it, so at most one clip
  // length, 100 frames, may still sound.
  mixer.Update(&kSource, 1.0f, 1.0f, false);
  EXPECT_LE(SoundingFrames(Mix(mixer, 1000)), 100);
  EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(VoiceMixerTest, OneMainSoundPerSourceAndOneShotsOnTop) {
  VoiceMixer mixer;
  const auto clip = Constant(0.2f, 10000);
  mixer.Play(&kSource, clip, false, 1.0f, 1.0f, 1.0f, false);
  // A second main sound replaces the first, so the count stays at 1. One-shots add to it: one main
  // and two one-shots make 3.
  mixer.Play(&kSource, clip, false, 1.0f, 1.0f, 1.0f, false);
  EXPECT_EQ(mixer.voiceCount(&kSource), 1);
  mixer.Play(&kSource, clip, true, 1.0f, 0.5f, 1.0f, false);
  mixer.Play(&kSource, clip, true, 1.0f, 0.5f, 1.0f, false);
  mixer.Play(&kOther, clip, false, 1.0f, 1.0f, 1.0f, false);
  EXPECT_EQ(mixer.voiceCount(&kSource), 3);
  // 0.2 + two one-shots at half volume + the other source's 0.2.
  EXPECT_NEAR(Mix(mixer, 4)[2], 0.6 * 32767, 3);
  // Stop takes the source's one-shots along with its main sound and leaves other sources playing.
  mixer.Stop(&kSource);
  EXPECT_EQ(mixer.voiceCount(&kSource), 0);
  EXPECT_EQ(mixer.voiceCount(&kOther), 1);
}

TEST(VoiceMixerTest, LoudMixesSaturateInsteadOfWrapping) {
  for (const float value : {0.9f, -0.9f}) {
    VoiceMixer mixer;
    // These are one-shots because main sounds would replace one another. Four at 0.9 sum to 3.6,
    // far past full scale.
    for (int i = 0; i < 4; ++i)
      mixer.Play(&kSource, Constant(value, 100), true, 1.0f, 1.0f, 1.0f, false);
    EXPECT_EQ(Mix(mixer, 4)[1], value > 0 ? 32767 : -32768);
  }
}

TEST(ProceduralSoundsTest, EveryClipIsMadeAtItsLengthAndSounds) {
  ASSERT_GE(ProceduralSounds::Catalogue().size(), 10u);
  AudioLibrary library;
  ProceduralSounds::RegisterClips(library);
  for (const ProceduralSounds::ClipRecipe& recipe : ProceduralSounds::Catalogue()) {
    const std::string name(recipe.name);
    const AudioClip* clip = library.Find(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_FLOAT_EQ(clip->length, recipe.seconds) << name;

    const auto buffer = ProceduralSounds::Synthesize(recipe.name);
    ASSERT_NE(buffer, nullptr) << name;
    EXPECT_EQ(buffer->sampleRate, ProceduralSounds::kSampleRate) << name;
    EXPECT_NEAR(buffer->seconds(), recipe.seconds, 1.0f / ProceduralSounds::kSampleRate) << name;
    float peak = 0.0f;
    double energy = 0.0;
    for (float s : buffer->samples) {
      peak = std::max(peak, std::abs(s));
      energy += static_cast<double>(s) * s;
    }
    // The peak alone would let a clip with one stray spike pass; the root mean square asks for
    // sound across its whole length.
    const double rms = std::sqrt(energy / static_cast<double>(buffer->samples.size()));
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.3f) << name;
    EXPECT_GT(rms, 0.02) << name;
  }
  // An unknown name yields null, not an empty buffer.
  EXPECT_EQ(ProceduralSounds::Synthesize("trumpet"), nullptr);
}

// A looping clip may not click where it starts over: the jump across its seam is no bigger than
// the jumps its own waveform makes anyway.
TEST(ProceduralSoundsTest, LoopsRepeatWithoutASeam) {
  for (const ProceduralSounds::ClipRecipe& recipe : ProceduralSounds::Catalogue()) {
    if (!recipe.loops) continue;
    const auto clip = ProceduralSounds::Synthesize(recipe.name);
    const std::vector<float>& s = clip->samples;
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i)
      largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << recipe.name;
  }
}

// Sources drive the SDL backend through the AudioSystem; with the dummy driver of the tests the
// device opens and the voices come and go as the sources say.
TEST(SdlMixerBackendTest, SourcesStartAndStopVoices) {
  // The final 0 keeps a driver already chosen in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SdlMixerBackend backend;
  ASSERT_TRUE(backend.Open());
  AudioSystem audio;
  World world;
  world.AddSystem(audio);
  ProceduralSounds::Install(audio.library(), backend);
  audio.SetBackend(&backend);

  GameObject& object = world.CreateObject("Engine");
  AudioSource& source = object.AddComponent<AudioSource>();
  source.clip = "engineHum";
  // Looping keeps the main voice from running out, so the counts below don't depend on how much
  // the device has played.
  source.loop = true;
  source.Play();
  EXPECT_EQ(backend.mixer().voiceCount(&source), 1);
  source.PlayOneShot("thump");
  EXPECT_EQ(backend.mixer().voiceCount(&source), 2);
  source.Stop();
  EXPECT_EQ(backend.mixer().voiceCount(&source), 0);
  audio.SetBackend(nullptr);
}

TEST(SdlMixerBackendTest, WithoutADeviceTheGamePlaysOnInSilence) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied, because the setenv below may invalidate the pointer getenv returned.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture log;
  SdlMixerBackend backend;
  EXPECT_FALSE(backend.Open());
  // The environment is restored before the first ASSERT, which would leave the test early and pass
  // the bad driver name on to later tests.
  if (before) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Records()[0].level, LogLevel::Warning);
  EXPECT_NE(log.Records()[0].text.find("playing silently"), std::string::npos);

  AudioSystem audio;
  World world;
  world.AddSystem(audio);
  ProceduralSounds::Install(audio.library(), backend);
  audio.SetBackend(&backend);
  AudioSource& source = world.CreateObject("Music").AddComponent<AudioSource>();
  source.clip = "musicLoop";
  source.Play();
  world.RunFrames(3, 1.0f / 60.0f);
  // The game still keeps time for the clip; nothing is queued to be heard.
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(backend.mixer().voiceCount(), 0);
  audio.SetBackend(nullptr);
}

}  // namespace
}  // namespace engine
