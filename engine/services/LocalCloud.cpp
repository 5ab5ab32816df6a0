/*
 * Plays a cloud SDK from files in one data folder: requests answer through callbacks handed to the
 * simulated network, while lookups answer directly. Configuration values sit in three maps. A
 * fetch fills the fetched map from disk, activation copies it over the activated one, and a lookup
 * tries activated values before defaults. The raw text travels beside the fetched map, because the
 * test for new data compares texts, not parsed values.
 */
#include "engine/services/LocalCloud.h"

#include <fmt/core.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <utility>

namespace engine {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      break;
  }
  // Also answers a value outside the enumeration. With no default label, a compiler can warn when
  // a new enumerator has no case.
  return "UnavailableOther";
}

namespace {

// Binary mode keeps the bytes unchanged, which the text comparison in FetchAndActivate relies on.
// A file that cannot be opened yields an empty string, not an error.
std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A token as the messaging service issues one: opaque, unique per install.
std::string NewToken() {
  std::random_device device;
  std::string token;
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 64; ++i)
    token += kDigits[device() % 16];
  // Each digit carries four bits, so the 64 digits hold 256.
  return token;
}

}  // namespace

LocalCloud::LocalCloud(std::filesystem::path dataDirectory, SimulatedNetwork& network)
    : dataDirectory_(std::move(dataDirectory)), network_(network) {}

void LocalCloud::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  // Checked on the device itself: no network involved.
  network_.Soon([done = std::move(done), status = dependencies_] { done(status); });
}

// Merges into the existing defaults: a repeated key takes the last value, and keys not listed keep
// theirs.
void LocalCloud::SetDefaults(std::span<const RemoteDefault> defaults, std::function<void()> done) {
  for (const RemoteDefault& d : defaults) {
    RemoteValue value;
    if (const auto* text = std::get_if<std::string_view>(&d.value)) {
      // The defaults outlive this call, so the viewed text is copied into an owned string.
      value = std::string(*text);
    } else if (const auto* flag = std::get_if<bool>(&d.value)) {
      value = *flag;
    } else if (const auto* whole = std::get_if<long long>(&d.value)) {
      // RemoteValue has one numeric type, which lets GetDouble test for a single alternative.
      // Whole numbers beyond 2^53 may be rounded.
      value = static_cast<double>(*whole);
    } else {
      value = std::get<double>(d.value);
    }
    defaults_.insert_or_assign(std::string(d.key), std::move(value));
  }
  network_.Soon(std::move(done));
}

// The outputs mean something only after true: a bad value found midway leaves the earlier keys in
// `document` and the whole text in `text`.
bool LocalCloud::ReadDocument(Document& document, std::string& text, std::string& error) const {
  document.clear();
  text.clear();
  const std::filesystem::path file = dataDirectory_ / kDocumentName;
  std::error_code problem;
  if (!std::filesystem::exists(file, problem)) return true;
  const std::uintmax_t size = std::filesystem::file_size(file, problem);
  if (problem) {
    error = fmt::format("{}: cannot read it ({})", file.string(), problem.message());
    return false;
  }
  // Checked before reading, so an oversized file is never loaded; exactly 1048576 bytes still
  // passes.
  if (size > kMaxDocumentBytes) {
    error = fmt::format("{}: {} bytes, more than the {} a remote configuration may have",
                        file.string(), size, kMaxDocumentBytes);
    return false;
  }
  text = ReadWhole(file);
  // The last argument turns exceptions off: bad syntax, or an empty file, comes back as a
  // discarded value.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = fmt::format("{}: not a JSON object of keys and values", file.string());
    return false;
  }
  for (const auto& [key, value] : json.items()) {
    if (value.is_boolean()) {
      document.emplace(key, value.get<bool>());
    } else if (value.is_number()) {
      document.emplace(key, value.get<double>());
    } else if (value.is_string()) {
      document.emplace(key, value.get<std::string>());
    } else {
      // One null, list or nested object refuses the whole document: {"a": 1, "b": null} fails with
      // "/b must be...".
      error = fmt::format("{}: /{} must be a number, a text or true/false", file.string(), key);
      return false;
    }
  }
  return true;
}

void LocalCloud::Fetch(std::function<void(std::string_view error)> done) {
  network_.Request([this, done = std::move(done)](std::string_view failure) {
    // A network failure returns before ReadDocument clears anything, so the previously fetched
    // document stays.
    if (!failure.empty()) return done(failure);
    std::string error;
    // `done` receives a view of a local string and must copy it to keep it past the call.
    if (!ReadDocument(fetched_, fetchedText_, error)) return done(error);
    done({});
  });
}

// The comparison is by bytes, so a document that differs only in spacing counts as new data.
void LocalCloud::FetchAndActivate(std::function<void(std::string_view, bool)> done) {
  Fetch([this, done = std::move(done)](std::string_view error) {
    if (!error.empty()) return done(error, false);
    // Nothing remote, or the document already active: no new data.
    if (fetchedText_.empty() || fetchedText_ == ActivatedText()) return done({}, false);
    // Map and stored text are updated before `done` runs, so a GetDouble inside the callback sees
    // the new values.
    activated_ = fetched_;
    RememberActivated(fetchedText_);
    done({}, true);
  });
}

// An unknown key succeeds with 0.0. An activated value hides the default even when its type is
// wrong: default 2.5 with activated "fast" gives false and 0.0, not 2.5.
bool LocalCloud::GetDouble(std::string_view key, double& value, std::string& error) const {
  const RemoteValue* found = nullptr;
  if (auto it = activated_.find(key); it != activated_.end()) {
    found = &it->second;
  } else if (auto d = defaults_.find(key); d != defaults_.end()) {
    found = &d->second;
  }
  value = 0.0;
  if (!found) return true;
  if (const auto* number = std::get_if<double>(found)) {
    value = *number;
    return true;
  }
  error = fmt::format("the value of \"{}\" is not a number", key);
  return false;
}

std::string LocalCloud::ActivatedText() const {
  const std::filesystem::path file = dataDirectory_ / kActivatedName;
  std::error_code problem;
  if (!std::filesystem::exists(file, problem)) return {};
  // An oversized or unmeasurable file counts as nothing activated, so any non-empty fetched
  // document differs from it.
  if (std::filesystem::file_size(file, problem) > kMaxDocumentBytes || problem) return {};
  return ReadWhole(file);
}

void LocalCloud::RememberActivated(const std::string& text) const {
  // Without binary mode, a platform that translates line ends would store different bytes, and the
  // same document would look new.
  std::ofstream(dataDirectory_ / kActivatedName, std::ios::binary | std::ios::trunc) << text;
}

void LocalCloud::Subscribe(std::function<void(const std::string& token)> tokenReceived,
                           std::function<void(const CloudMessage&)> messageReceived) {
  // Stored before the token request, so test messages can be delivered even if no token arrives. A
  // second Subscribe replaces the handler.
  messageReceived_ = std::move(messageReceived);
  // The token comes from the service: an offline device waits without one.
  network_.Request([tokenReceived = std::move(tokenReceived)](std::string_view error) {
    if (error.empty()) tokenReceived(NewToken());
  });
}

bool LocalCloud::DeliverTestMessage(CloudMessage message) {
  if (!messageReceived_) return false;
  // The handler is looked up when the callback runs, so a Subscribe made in between receives this
  // message. The captured `this` must still be alive then.
  network_.Soon([this, message = std::move(message)] { messageReceived_(message); });
  return true;
}

}  // namespace engine
