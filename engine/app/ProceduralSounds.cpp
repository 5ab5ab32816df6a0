#include "engine/app/ProceduralSounds.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <system_error>

#include "engine/app/SdlMixerBackend.h"
#include "engine/audio/AudioLibrary.h"

namespace engine::ProceduralSounds {

namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kRate = static_cast<float>(kSampleRate);

constexpr std::array<ClipRecipe, 18> kCatalogue{{
    {"engineHum", 2.0f, true},
    {"whoosh", 0.6f, false},
    {"thump", 0.35f, false},
    {"bump", 0.2f, false},
    {"winSting", 1.6f, false},
    {"failSting", 1.5f, false},
    {"countdownBeep", 0.25f, false},
    {"countdownGo", 0.6f, false},
    {"click", 0.06f, false},
    {"cow", 0.9f, false},
    {"sheep", 0.7f, false},
    {"duck", 0.32f, false},
    {"pig", 0.55f, false},
    {"fox", 0.5f, false},
    {"panda", 0.8f, false},
    {"frog", 0.6f, false},
    {"penguin", 0.45f, false},
    {"musicLoop", 8.0f, true},
}};

int FrameCount(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Repeatable white noise.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  std::uint32_t state_;
};

// A state-variable filter: low-pass and band-pass outputs with resonance; the voices' formants.
class Filter {
 public:
  // `q` below 1 is damped; higher rings.
  void Set(float cutoff, float q) {
    f_ = 2.0f * std::sin(kTau * 0.5f * std::min(cutoff, kRate * 0.2f) / kRate);
    damping_ = 1.0f / std::max(q, 0.5f);
  }
  float LowPass(float in) {
    Step(in);
    return low_;
  }
  float BandPass(float in) {
    Step(in);
    return band_;
  }

 private:
  void Step(float in) {
    low_ += f_ * band_;
    const float high = in - low_ - damping_ * band_;
    band_ += f_ * high;
  }
  float f_ = 0.1f, damping_ = 1.0f, low_ = 0.0f, band_ = 0.0f;
};

float Saw(float phase) { return 2.0f * (phase - std::floor(phase)) - 1.0f; }
float Square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }
float Triangle(float phase) {
  const float p = phase - std::floor(phase);
  return 4.0f * std::abs(p - 0.5f) - 1.0f;
}
// Attack and release in seconds around a sustained middle.
float Envelope(float t, float length, float attack, float release) {
  if (t < attack) return t / attack;
  if (t > length - release) return std::max(0.0f, (length - t) / release);
  return 1.0f;
}
float NoteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

void Normalise(std::vector<float>& s, float peak) {
  float largest = 0.0f;
  for (float v : s)
    largest = std::max(largest, std::abs(v));
  if (largest <= 0.0f) return;
  for (float& v : s)
    v *= peak / largest;
}

// Every clip is a function of time filled into its frames.
std::vector<float> Fill(float seconds, const std::function<float(float)>& at) {
  std::vector<float> s(static_cast<std::size_t>(FrameCount(seconds)));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = at(static_cast<float>(i) / kRate);
  return s;
}

// A low rumble: a 55 Hz buzz with its harmonics, a growl at half that rate and a slow throb.
// Every component repeats a whole number of times in the two seconds, so the loop has no seam.
std::vector<float> EngineHum(float seconds) {
  return Fill(seconds, [](float t) {
    const float f = 55.0f;
    const float growl = 0.5f * std::sin(kTau * 27.5f * t);
    const float buzz = 0.6f * std::sin(kTau * f * t + growl) +
                       0.35f * std::sin(kTau * 2.0f * f * t) + 0.2f * Saw(3.0f * f * t) * 0.5f +
                       0.12f * std::sin(kTau * 4.0f * f * t);
    const float throb = 0.85f + 0.15f * std::sin(kTau * 4.0f * t);
    return buzz * throb;
  });
}

// Rushing air: noise through a band-pass sweeping up and back down, swelling and fading.
std::vector<float> Whoosh(float seconds) {
  Noise noise(7);
  Filter filter;
  return Fill(seconds, [&](float t) {
    const float x = t / seconds;
    filter.Set(300.0f + 2200.0f * std::sin(3.14159f * x), 1.2f);
    const float swell = std::pow(std::sin(3.14159f * x), 2.0f);
    return filter.BandPass(noise.Next()) * swell;
  });
}

// A heavy landing: a low sine falling in pitch, with a short click of noise on top.
std::vector<float> Thump(float seconds) {
  Noise noise(11);
  float phase = 0.0f;
  return Fill(seconds, [&](float t) {
    const float hz = 45.0f + 90.0f * std::exp(-t * 18.0f);
    phase += hz / kRate;
    const float body = std::sin(kTau * phase) * std::exp(-t * 9.0f);
    const float click = noise.Next() * std::exp(-t * 120.0f) * 0.5f;
    return body + click;
  });
}

// A light knock: higher and shorter than the thump.
std::vector<float> Bump(float seconds) {
  Noise noise(13);
  Filter filter;
  filter.Set(1500.0f, 0.8f);
  float phase = 0.0f;
  return Fill(seconds, [&](float t) {
    const float hz = 140.0f + 120.0f * std::exp(-t * 30.0f);
    phase += hz / kRate;
    return std::sin(kTau * phase) * std::exp(-t * 22.0f) +
           filter.LowPass(noise.Next()) * std::exp(-t * 60.0f);
  });
}

// Bright tones: a sine with a little of its third harmonic, softly enveloped.
float Bell(float hz, float t, float length) {
  if (t < 0.0f || t > length) return 0.0f;
  const float tone = std::sin(kTau * hz * t) + 0.25f * std::sin(kTau * 3.0f * hz * t) +
                     0.1f * std::sin(kTau * 2.0f * hz * t);
  return tone * Envelope(t, length, 0.01f, length * 0.6f);
}

// Victory: a rising major arpeggio that lands on a held chord.
std::vector<float> WinSting(float seconds) {
  const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
  return Fill(seconds, [&](float t) {
    float v = 0.0f;
    for (int i = 0; i < 4; ++i) {
      const float start = 0.11f * static_cast<float>(i);
      v += Bell(NoteHz(notes[i]), t - start, seconds - start) * 0.5f;
    }
    return v;
  });
}

// Defeat: four notes sliding down, the last one wobbling.
std::vector<float> FailSting(float seconds) {
  const int notes[] = {-2, -3, -4, -5};  // G4 F#4 F4 E4
  float phase = 0.0f;
  return Fill(seconds, [&](float t) {
    const int i = std::min(3, static_cast<int>(t / 0.3f));
    float hz = NoteHz(notes[i]) * 0.5f;
    const float local = t - 0.3f * static_cast<float>(i);
    if (i == 3) hz *= 1.0f + 0.03f * std::sin(kTau * 6.0f * local);
    phase += hz / kRate;
    const float length = i == 3 ? seconds - 0.9f : 0.3f;
    return (0.7f * Triangle(phase) + 0.3f * Saw(phase)) * Envelope(local, length, 0.02f, 0.08f);
  });
}

std::vector<float> Beep(float seconds, float hz) {
  return Fill(seconds, [&](float t) {
    return (std::sin(kTau * hz * t) + 0.2f * Square(hz * t)) *
           Envelope(t, seconds, 0.005f, seconds * 0.5f);
  });
}

std::vector<float> Click(float seconds) {
  return Fill(seconds,
              [&](float t) { return std::sin(kTau * 1800.0f * t) * std::exp(-t * 90.0f); });
}

// Animal voices: a buzzing source through one or two resonances (the vowel), with the pitch
// contour and wobble that make each animal.
std::vector<float> Voice(float seconds, const std::function<float(float)>& pitchAt, float formant1,
                         float formant2, float wobbleHz, float wobbleDepth, float attack) {
  Filter first, second;
  first.Set(formant1, 4.0f);
  second.Set(formant2, 5.0f);
  float phase = 0.0f;
  return Fill(seconds, [&](float t) {
    const float wobble = 1.0f + wobbleDepth * std::sin(kTau * wobbleHz * t);
    phase += pitchAt(t / seconds) * wobble / kRate;
    const float source = Saw(phase);
    const float voiced = first.BandPass(source) + 0.6f * second.BandPass(source);
    return voiced * Envelope(t, seconds, attack, seconds * 0.35f);
  });
}

std::vector<float> Cow(float seconds) {
  return Voice(
      seconds, [](float x) { return 115.0f - 25.0f * x; }, 450.0f, 900.0f, 3.0f, 0.01f, 0.12f);
}
std::vector<float> Sheep(float seconds) {
  return Voice(
      seconds, [](float x) { return 320.0f - 40.0f * x; }, 800.0f, 1700.0f, 7.0f, 0.05f, 0.05f);
}
std::vector<float> Duck(float seconds) {
  return Voice(
      seconds, [](float x) { return 520.0f - 180.0f * x; }, 1100.0f, 2400.0f, 0.0f, 0.0f, 0.01f);
}
std::vector<float> Pig(float seconds) {
  // Two grunts.
  std::vector<float> grunt = Voice(
      seconds * 0.45f, [](float x) { return 190.0f - 50.0f * x; }, 500.0f, 1300.0f, 30.0f, 0.08f,
      0.02f);
  std::vector<float> s(static_cast<std::size_t>(FrameCount(seconds)), 0.0f);
  const std::size_t second = static_cast<std::size_t>(FrameCount(seconds * 0.52f));
  for (std::size_t i = 0; i < grunt.size(); ++i) {
    s[i] += grunt[i];
    if (second + i < s.size()) s[second + i] += 0.8f * grunt[i];
  }
  return s;
}

// The menu's characters.
std::vector<float> Fox(float seconds) {
  // A yip that jumps up and falls away.
  return Voice(
      seconds, [](float x) { return x < 0.2f ? 500.0f + 2000.0f * x : 900.0f - 400.0f * x; },
      1300.0f, 2600.0f, 9.0f, 0.04f, 0.01f);
}
std::vector<float> Panda(float seconds) {
  // A low, round bleat.
  return Voice(
      seconds, [](float x) { return 210.0f + 30.0f * std::sin(3.0f * x); }, 600.0f, 1100.0f, 5.0f,
      0.06f, 0.06f);
}
std::vector<float> Frog(float seconds) {
  // Ribbit: two rough croaks.
  std::vector<float> croak = Voice(
      seconds * 0.4f, [](float x) { return 130.0f + 40.0f * x; }, 400.0f, 1200.0f, 45.0f, 0.25f,
      0.01f);
  std::vector<float> s(static_cast<std::size_t>(FrameCount(seconds)), 0.0f);
  const std::size_t second = static_cast<std::size_t>(FrameCount(seconds * 0.5f));
  for (std::size_t i = 0; i < croak.size(); ++i) {
    s[i] += croak[i];
    if (second + i < s.size()) s[second + i] += croak[i];
  }
  return s;
}
std::vector<float> Penguin(float seconds) {
  // A nasal squawk that rises and drops.
  return Voice(
      seconds, [](float x) { return 420.0f + 500.0f * x * (1.0f - x); }, 1500.0f, 2800.0f, 14.0f,
      0.05f, 0.01f);
}

// A cheerful loop at 120 beats a minute: four bars of C, A minor, F and G with a bouncing bass,
// a pentatonic tune, a kick on the beat and a tick between. Every note ends inside its beat, so
// the loop repeats without a seam.
std::vector<float> Music(float seconds) {
  constexpr float kBeat = 0.5f;
  const int roots[] = {-21, -24, -28, -26};  // C3 A2 F2 G2
  const int tune[] = {3,  7, 10, 7, 12, 10, 7, 5, 3, 5, 7, 10, 7,  5, 3, 0,
                      -2, 0, 3,  5, 7,  5,  3, 0, 2, 3, 5, 7,  10, 7, 5, 2};
  Noise noise(3);
  Filter hat;
  hat.Set(7000.0f, 0.7f);
  return Fill(seconds, [&](float t) {
    const int beat = static_cast<int>(t / kBeat);
    const float inBeat = t - static_cast<float>(beat) * kBeat;
    const int bar = (beat / 4) % 4;
    // Bass: root and octave on alternate half beats.
    const float half = std::fmod(inBeat, kBeat * 0.5f);
    const int bassNote = roots[bar] + ((static_cast<int>(inBeat / (kBeat * 0.5f)) % 2) * 12);
    const float bass = Triangle(NoteHz(bassNote) * t) * Envelope(half, kBeat * 0.5f, 0.005f, 0.1f);
    // Tune: eighth notes.
    const int step = static_cast<int>(t / (kBeat * 0.5f)) % 32;
    const float inStep = std::fmod(t, kBeat * 0.5f);
    const float hz = NoteHz(tune[step]);
    const float lead = (std::sin(kTau * hz * t) + 0.3f * Square(hz * t) * 0.5f) *
                       Envelope(inStep, kBeat * 0.5f, 0.005f, 0.15f) * std::exp(-inStep * 3.0f);
    // Drums.
    const float kick = std::sin(kTau * (50.0f + 80.0f * std::exp(-inBeat * 30.0f)) * inBeat) *
                       std::exp(-inBeat * 14.0f);
    const float offBeat = inBeat - kBeat * 0.5f;
    const float hiss = hat.BandPass(noise.Next());
    const float tick = offBeat >= 0.0f ? hiss * std::exp(-offBeat * 60.0f) : 0.0f;
    return 0.45f * bass + 0.3f * lead + 0.5f * kick + 0.5f * tick;
  });
}

std::vector<float> Make(std::string_view name, float seconds) {
  if (name == "engineHum") return EngineHum(seconds);
  if (name == "whoosh") return Whoosh(seconds);
  if (name == "thump") return Thump(seconds);
  if (name == "bump") return Bump(seconds);
  if (name == "winSting") return WinSting(seconds);
  if (name == "failSting") return FailSting(seconds);
  if (name == "countdownBeep") return Beep(seconds, 880.0f);
  if (name == "countdownGo") return Beep(seconds, 1320.0f);
  if (name == "click") return Click(seconds);
  if (name == "cow") return Cow(seconds);
  if (name == "sheep") return Sheep(seconds);
  if (name == "duck") return Duck(seconds);
  if (name == "pig") return Pig(seconds);
  if (name == "fox") return Fox(seconds);
  if (name == "panda") return Panda(seconds);
  if (name == "frog") return Frog(seconds);
  if (name == "penguin") return Penguin(seconds);
  return Music(seconds);
}

}  // namespace

std::span<const ClipRecipe> Catalogue() { return kCatalogue; }

const ClipRecipe* Find(std::string_view name) {
  for (const ClipRecipe& recipe : kCatalogue) {
    if (recipe.name == name) return &recipe;
  }
  return nullptr;
}

std::shared_ptr<const SampleBuffer> Synthesize(std::string_view name) {
  const ClipRecipe* recipe = Find(name);
  if (!recipe) return nullptr;
  auto buffer = std::make_shared<SampleBuffer>();
  buffer->sampleRate = kSampleRate;
  buffer->samples = Make(recipe->name, recipe->seconds);
  buffer->samples.resize(static_cast<std::size_t>(FrameCount(recipe->seconds)), 0.0f);
  // Music sits under the effects.
  Normalise(buffer->samples, recipe->name == "musicLoop" ? 0.45f : 0.8f);
  return buffer;
}

void RegisterClips(AudioLibrary& library) {
  for (const ClipRecipe& recipe : kCatalogue)
    library.Register(std::string(recipe.name), recipe.seconds);
}

// The niceness of the thread that makes the clips (0 is the game's own, 19 the most yielding).
constexpr int kBackgroundNice = 10;

void Install(AudioLibrary& library, SdlMixerBackend& backend) {
  RegisterClips(library);
  // Making the samples takes a while and nothing needs them at once: another thread makes
  // them while the game starts, and the backend takes them in when the first sound plays.
  const auto makeAll = [] {
    SdlMixerBackend::NamedClips clips;
    for (const ClipRecipe& recipe : kCatalogue)
      clips.emplace_back(std::string(recipe.name), Synthesize(recipe.name));
    return clips;
  };
  try {
    backend.AddClipsWhenReady(std::async(std::launch::async, [makeAll] {
      // Behind the start's own work when the two have to share a core.
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNice);
      return makeAll();
    }));
  } catch (const std::system_error&) {
    // No thread to be had: made here, then.
    for (auto& [name, samples] : makeAll())
      backend.AddClip(name, std::move(samples));
  }
}

}  // namespace engine::ProceduralSounds
