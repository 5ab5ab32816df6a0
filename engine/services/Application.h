#pragma once

#include <string>
#include <utility>

namespace engine {

// The running program as game code sees it: its version, and the way to end the run. The window
// closes once the frame that asked to quit has ended; headless runs only record the request.
class ApplicationService {
 public:
  const std::string& version() const { return version_; }
  void SetVersion(std::string version) { version_ = std::move(version); }

  void Quit();
  bool quitRequested() const { return quitRequested_; }

 private:
  std::string version_;
  bool quitRequested_ = false;
};

}  // namespace engine
