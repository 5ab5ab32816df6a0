#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens web addresses in the system's browser (a menu's privacy-policy or more-games button).
// Only http and https addresses are opened, never through a shell.
class BrowserService {
 public:
  virtual ~BrowserService() = default;
  // False (and nothing opened) for an address that is not http or https.
  bool Open(std::string_view url);

  static bool IsWebAddress(std::string_view url);

 protected:
  virtual void OpenWebAddress(const std::string& url) = 0;
};

// Remembers the addresses it was asked to open, for headless runs, tests and the scenario runner
// ("urls" records).
class RecordingBrowser final : public BrowserService {
 public:
  const std::vector<std::string>& opened() const { return opened_; }
  std::vector<std::string> TakeNew();

 protected:
  void OpenWebAddress(const std::string& url) override { opened_.push_back(url); }

 private:
  std::vector<std::string> opened_;
  std::size_t taken_ = 0;
};

}  // namespace engine
