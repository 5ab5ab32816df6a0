#pragma once

#include <string>
#include <utility>

namespace engine {

// The running program as game code sees it: its version, which the program sets at start-up.
class ApplicationService {
 public:
  const std::string& version() const { return version_; }
  void SetVersion(std::string version) { version_ = std::move(version); }

 private:
  std::string version_;
};

}  // namespace engine
