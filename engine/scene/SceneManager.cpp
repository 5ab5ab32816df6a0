/*
 * Keeps the ordered build list and turns a load request into a pending index. Both LoadScene forms
 * check the scene first and then only store `requested_`, so nothing is built here and a later
 * request replaces one still pending. A refused request leaves the pending one as it was.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine {

namespace {
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Passing both end iterators makes names of different length unequal. The casts matter because
  // std::tolower is undefined for negative char values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}
}  // namespace

int SceneManager::AddToBuildList(std::string name, Builder builder) {
  buildList_.push_back(Entry{std::move(name), std::move(builder)});
  return static_cast<int>(buildList_.size()) - 1;
}

int SceneManager::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i) {
    // Among duplicate names the lowest index wins.
    if (EqualsIgnoringCase(buildList_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

const std::string& SceneManager::NameOf(int buildIndex) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string none;
  if (buildIndex < 0 || buildIndex >= buildCount()) return none;
  return buildList_[static_cast<std::size_t>(buildIndex)].name;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= buildCount()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded: the build list has " + std::to_string(buildCount()) +
               " scenes");
    return false;
  }
  requested_ = buildIndex;
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) +
               "' couldn't be loaded because it is not in the build list");
    return false;
  }
  requested_ = index;
  return true;
}

}  // namespace engine
