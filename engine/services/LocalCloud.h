#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "engine/services/CloudServices.h"
#include "engine/services/SimulatedNetwork.h"

namespace engine {

// The cloud SDK played by this machine. Remote configuration is the JSON object in
// "remote_config.json" in the data folder (numbers, texts, booleans), read at each fetch; without
// that file there is nothing remote. Like the real SDK it remembers the last activated document
// (in "remote_config.active.json"), so activating the same document again reports no new data.
// Messaging hands out a registration token that is never logged or recorded, and delivers test
// messages. Fetches and the token go through the simulated network.
class LocalCloud final : public CloudPlatform, public RemoteConfigService, public MessagingService {
 public:
  static constexpr const char* kDocumentName = "remote_config.json";
  static constexpr const char* kActivatedName = "remote_config.active.json";
  static constexpr std::uintmax_t kMaxDocumentBytes = 1 << 20;

  LocalCloud(std::filesystem::path dataDirectory, SimulatedNetwork& network);

  // What the next dependency check reports (a device without the SDK's services, in tests).
  void SetDependencyStatus(DependencyStatus status) { dependencies_ = status; }

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;

  void SetDefaults(std::span<const RemoteDefault> defaults, std::function<void()> done) override;
  void Fetch(std::function<void(std::string_view error)> done) override;
  void FetchAndActivate(std::function<void(std::string_view error, bool activated)> done) override;
  bool GetDouble(std::string_view key, double& value, std::string& error) const override;

  void Subscribe(std::function<void(const std::string& token)> tokenReceived,
                 std::function<void(const CloudMessage&)> messageReceived) override;
  // Delivers a message to the subscribed handler in the next event phase; false when nothing is
  // subscribed.
  bool DeliverTestMessage(CloudMessage message);

 private:
  using RemoteValue = std::variant<std::string, bool, double>;
  using Document = std::map<std::string, RemoteValue, std::less<>>;

  // Reads the remote document: false with `error` for a file that is not a valid one. `text` is
  // the document's text, empty when there is no document.
  bool ReadDocument(Document& document, std::string& text, std::string& error) const;
  std::string ActivatedText() const;
  void RememberActivated(const std::string& text) const;

  std::filesystem::path dataDirectory_;
  SimulatedNetwork& network_;
  DependencyStatus dependencies_ = DependencyStatus::Available;
  Document defaults_;
  Document fetched_;
  std::string fetchedText_;
  Document activated_;
  std::function<void(const CloudMessage&)> messageReceived_;
};

}  // namespace engine
