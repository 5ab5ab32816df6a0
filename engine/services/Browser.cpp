/*
 * Passes an address to the virtual opener only after checking its form, and hands out recorded
 * addresses in batches.
 */
#include "engine/services/Browser.h"

namespace engine {

namespace {
constexpr std::size_t kMaxAddressLength = 2048;
}

bool BrowserService::IsWebAddress(std::string_view url) {
  if (url.size() > kMaxAddressLength) return false;
  // Without the cast, bytes above 127 would be negative where char is signed and fail too.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  for (std::string_view scheme : {"http://", "https://"})
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  return false;
}

bool BrowserService::Open(std::string_view url) {
  if (!IsWebAddress(url)) return false;
  OpenWebAddress(std::string(url));
  return true;
}

std::vector<std::string> RecordingBrowser::TakeNew() {
  // Starts after the addresses already handed out.
  std::vector<std::string> out(opened_.begin() + static_cast<std::ptrdiff_t>(taken_),
                               opened_.end());
  taken_ = opened_.size();
  return out;
}

}  // namespace engine
