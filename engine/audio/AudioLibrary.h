#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// A sound asset, known by name. Sources refer to clips by name and ask the library how long they
// last.
struct AudioClip {
  std::string name;
  // Seconds at pitch 1.
  float length = 0.0f;
};

// The clips a world can play, by name.
class AudioLibrary {
 public:
  // Adds a clip, or gives a known one a new length. Negative lengths count as 0.
  const AudioClip& Register(std::string name, float lengthSeconds);
  bool Remove(std::string_view name);
  // The named clip, or null.
  const AudioClip* Find(std::string_view name) const;
  std::size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, AudioClip, std::less<>> clips_;
};

}  // namespace engine
