#include "engine/services/DesktopNotifications.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kConnectTimeoutMs = 2000;  // once, at the first reminder shown

// Whether a session bus is there to connect to. GLib would otherwise try to launch one, which a
// game must not do behind the player's back.
bool SessionBusKnown() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  return runtime && *runtime &&
         std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

// The bus carries UTF-8 only: a text that is not (content or a stored schedule gone wrong) would
// make the whole call invalid, so its broken bytes are shown as replacement characters instead.
std::string ValidUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* mended = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result = mended;
  g_free(mended);
  return result;
}

std::string TakeMessage(GError* error) {
  std::string message = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return message;
}

}  // namespace

struct DesktopNotificationPresenter::Bus {
  GDBusConnection* connection = nullptr;
  ~Bus() {
    if (connection) g_object_unref(connection);
  }
};

DesktopNotificationPresenter::DesktopNotificationPresenter(std::string applicationName)
    : applicationName_(std::move(applicationName)) {}
DesktopNotificationPresenter::~DesktopNotificationPresenter() = default;

bool DesktopNotificationPresenter::Connect() {
  if (tried_) return bus_ != nullptr;
  tried_ = true;
  if (!SessionBusKnown()) {
    Log::Info("Desktop notifications: no session bus; due reminders are not shown");
    return false;
  }
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!connection) {
    Log::Info(
        "Desktop notifications: cannot reach the session bus ({}); due reminders are not "
        "shown",
        TakeMessage(error));
    return false;
  }
  auto bus = std::make_unique<Bus>();
  bus->connection = connection;
  // Asking the service who it is starts it when the bus can activate one, and tells at once
  // whether there is any.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, kService, kPath, kService, "GetServerInformation", nullptr,
      G_VARIANT_TYPE("(ssss)"), G_DBUS_CALL_FLAGS_NONE, kConnectTimeoutMs, nullptr, &error);
  if (!reply) {
    Log::Info(
        "Desktop notifications: no notification service on the session bus ({}); due "
        "reminders are not shown",
        TakeMessage(error));
    return false;
  }
  const gchar* name = nullptr;
  const gchar* vendor = nullptr;
  const gchar* version = nullptr;
  const gchar* specVersion = nullptr;
  g_variant_get(reply, "(&s&s&s&s)", &name, &vendor, &version, &specVersion);
  Log::Info("Desktop notifications: shown by {} {}", name, version);
  g_variant_unref(reply);
  bus_ = std::move(bus);
  return true;
}

void DesktopNotificationPresenter::Show(const LocalNotification& notification) {
  if (!Connect()) return;
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string("im.received"));
  // The icon names are a phone's resources; the desktop shows its own default icon.
  const std::string title = ValidUtf8(notification.title);
  const std::string text = ValidUtf8(notification.text);
  GVariant* arguments = g_variant_new("(susssasa{sv}i)", applicationName_.c_str(), 0u, "",
                                      title.c_str(), text.c_str(), &actions, &hints, -1);
  // No reply is awaited: the call leaves on GLib's own thread and never holds up a frame.
  g_dbus_connection_call(bus_->connection, kService, kPath, kService, "Notify", arguments, nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  Log::Info("Desktop notifications: showed \"{}\"", notification.identifier);
}

}  // namespace engine
