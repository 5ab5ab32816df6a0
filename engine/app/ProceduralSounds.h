#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "engine/app/VoiceMixer.h"

namespace engine {

class AudioLibrary;
class SdlMixerBackend;

// The game's sounds, made from oscillators, noise and filters at start-up, so no audio file ships
// with the game. Each clip has a fixed length, known without making it, so headless runs can
// register the same clips (sources ask their length) without the work of synthesis.
namespace ProceduralSounds {

inline constexpr int kSampleRate = 44100;

struct ClipRecipe {
  std::string_view name;
  float seconds;
  // Made to repeat without a seam (engine hum, music).
  bool loops;
};

// Every clip: "engineHum" (loop), "whoosh", "thump", "bump", "winSting", "failSting",
// "countdownBeep", "countdownGo", "click", "cow", "sheep", "duck", "pig", "fox", "panda", "frog",
// "penguin", "musicLoop" (loop).
std::span<const ClipRecipe> Catalogue();
const ClipRecipe* Find(std::string_view name);

// The samples of one clip of the catalogue (exactly seconds x kSampleRate frames, mono, peaks
// below full scale), the same every run; null for an unknown name.
std::shared_ptr<const SampleBuffer> Synthesize(std::string_view name);

// Registers every clip's name and length in a library.
void RegisterClips(AudioLibrary& library);
// Registers every clip and hands its samples to the backend; they are made on another thread
// meanwhile, and the backend's first sound waits for them if they are not done yet.
void Install(AudioLibrary& library, SdlMixerBackend& backend);

}  // namespace ProceduralSounds
}  // namespace engine
