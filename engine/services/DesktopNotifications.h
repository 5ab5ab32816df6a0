#pragma once

#include <memory>
#include <string>

#include "engine/services/LocalNotifications.h"

namespace engine {

// Shows notifications through the desktop's notification service (org.freedesktop.Notifications
// on the D-Bus session bus). It connects at the first notification it is asked to show; without a
// session bus or a notification service it logs one line and shows nothing from then on.
class DesktopNotificationPresenter final : public NotificationPresenter {
 public:
  // `applicationName` is what the desktop shows as the sender.
  explicit DesktopNotificationPresenter(std::string applicationName);
  ~DesktopNotificationPresenter() override;
  DesktopNotificationPresenter(const DesktopNotificationPresenter&) = delete;
  DesktopNotificationPresenter& operator=(const DesktopNotificationPresenter&) = delete;

  void Show(const LocalNotification& notification) override;

 private:
  struct Bus;
  bool Connect();

  std::string applicationName_;
  std::unique_ptr<Bus> bus_;
  bool tried_ = false;
};

}  // namespace engine
