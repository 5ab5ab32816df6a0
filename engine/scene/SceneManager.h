#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

// The scene that is showing: its build-list name and index.
struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

// The build list and scene-load requests. A load happens at the end of the frame in which it was
// asked for; names are matched ignoring case, so "GamePlay" reaches "Gameplay".
class SceneManager {
 public:
  using Builder = std::function<void(World&)>;

  // Appends a scene to the build list; its index is its position. Returns that index.
  int AddToBuildList(std::string name, Builder builder);
  int buildCount() const { return static_cast<int>(buildList_.size()); }
  // The build index of a name (ignoring case), or -1.
  int IndexOf(std::string_view name) const;
  const std::string& NameOf(int buildIndex) const;

  // Ask for a scene by index or name. An unknown scene logs one error and is not loaded.
  bool LoadScene(int buildIndex);
  bool LoadScene(std::string_view name);

  const SceneInfo& GetActiveScene() const { return active_; }

  // Called by a builder whose scene did not build (a broken scene file): the scene stays empty
  // and `loadError()` reads `message` until the next load begins.
  void FailLoad(std::string message) { loadError_ = std::move(message); }
  // Why the last scene load failed; empty when it built.
  const std::string& loadError() const { return loadError_; }
  bool loadPending() const { return requested_.has_value(); }

  // Called after each scene load, once the new scene's objects are awake.
  std::vector<std::function<void(const SceneInfo&)>> sceneLoaded;

 private:
  friend class World;

  struct Entry {
    std::string name;
    Builder builder;
  };
  std::vector<Entry> buildList_;
  std::optional<int> requested_;
  SceneInfo active_;
  std::string loadError_;
};

}  // namespace engine
