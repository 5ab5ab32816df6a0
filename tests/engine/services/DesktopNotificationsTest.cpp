/*
 * Checks that reminders given to a DesktopNotificationPresenter reach the desktop's notification
 * service over D-Bus, and that a missing service or bus leads to a single log line. The fixture
 * starts a private session bus, and a fake service on a thread of its own claims the notification
 * name there and records what it is sent. The test thread sends through the presenter, then waits
 * on a condition variable for the records. The server must be up before the presenter sends
 * anything, which its constructor ensures by blocking.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/DesktopNotifications.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

using namespace std::chrono;

// GDBus checks incoming calls against this description before they reach Call, so the argument
// types of Notify have to agree with the format string that unpacks them there.
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>)";

// The defaulted comparison lets a test check a whole notification in one expectation.
struct Shown {
  std::string app, summary, body;
  bool operator==(const Shown&) const = default;
};

// A desktop notification service of its own on the test bus, answering on its own thread as the
// real one answers from its own process.
class FakeNotificationServer {
 public:
  // Starts the thread and returns only once it has tried to connect, register the object and claim
  // the name, so a presenter made afterwards finds the service in place.
  explicit FakeNotificationServer(const std::string& address) {
    std::mutex m;
    std::condition_variable ready;
    bool up = false;
    thread_ = std::thread([&, address] {
      // GDBus delivers method calls to the context that was the thread's default when the object
      // was registered. Without this push they would go to the global context, which nobody runs
      // here.
      g_main_context_push_thread_default(context_);
      GError* error = nullptr;
      connection_ = g_dbus_connection_new_for_address_sync(
          address.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &error);
      if (connection_) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable{
            &FakeNotificationServer::Call, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a client that sees the name
        // can already call it. The registration holds its own reference to the interface
        // description, which lets node be released right after.
        g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                          node->interfaces[0], &vtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u), nullptr,
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply) g_variant_unref(reply);
      } else {
        g_error_free(error);
      }
      {
        std::lock_guard lock(m);
        // Set even when the connection failed, so the constructor doesn't wait forever; the test
        // then fails because no notifications arrive.
        up = true;
      }
      ready.notify_one();
      // Calls are handled inside this loop, on this thread, until the destructor quits it. The
      // connection is then closed on the thread that opened it.
      g_main_loop_run(loop_);
      if (connection_) {
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
      }
      g_main_context_pop_thread_default(context_);
    });
    std::unique_lock lock(m);
    // The flag covers a notification sent before this wait begins, as well as wakeups without
    // cause.
    ready.wait(lock, [&] { return up; });
  }
  ~FakeNotificationServer() {
    g_main_loop_quit(loop_);
    // The thread uses the loop and the context to its very end, so both may be released only after
    // the join.
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  // What was shown, once `count` notifications have arrived or two seconds have passed.
  std::vector<Shown> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Running out of time isn't reported here. The caller gets a copy of whatever has arrived and
    // has to check its size.
    arrived_.wait_for(lock, seconds{2}, [&] { return shown_.size() >= count; });
    return shown_;
  }

 private:
  // Runs on the server's thread. It is static because GDBus takes a plain function pointer; the
  // server comes back through the user data given at registration.
  static void Call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                   GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto& server = *static_cast<FakeNotificationServer*>(self);
    if (std::string(method) == "GetServerInformation") {
      // The first and third strings, "Fake" and "1.0", turn up again in the log line that the
      // first test expects.
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(ssss)", "Fake", "tests", "1.0", "1.2"));
      return;
    }
    const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    guint32 replaces = 0;
    // The & makes the strings borrowed: they point into parameters and are copied only when Shown
    // is built. The @ entries with null pointers skip the actions, the hints and, with the plain
    // null, the timeout.
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                  nullptr, nullptr, nullptr);
    {
      std::lock_guard lock(server.mutex_);
      server.shown_.push_back(Shown{app, summary, body});
    }
    server.arrived_.notify_all();
    // Every invocation needs an answer, or the caller would wait for its timeout. The same id
    // serves for all notifications, as the tests don't tell them apart by it.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
  }

  // Members are initialised in this order, and the loop needs the context. The thread starts in
  // the constructor's body, when the mutex, the condition variable and the list below already
  // exist.
  GMainContext* context_ = g_main_context_new();
  GMainLoop* loop_ = g_main_loop_new(context_, FALSE);
  GDBusConnection* connection_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Shown> shown_;
};

// A private session bus for the test, in place of the desktop's.
class DesktopNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    // Starts the bus daemon and puts its address into DBUS_SESSION_BUS_ADDRESS, which is how the
    // presenter finds this bus without being given an address.
    g_test_dbus_up(bus_);
  }
  void TearDown() override {
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }
  std::string address() const { return g_test_dbus_get_bus_address(bus_); }

  LogCapture log;

 private:
  GTestDBus* bus_ = nullptr;
};

LocalNotification Reminder(std::string identifier, std::string title, std::string text) {
  LocalNotification n;
  n.identifier = std::move(identifier);
  n.title = std::move(title);
  n.text = std::move(text);
  return n;
}

TEST_F(DesktopNotificationsTest, DueReminderReachesTheDesktopServiceWithItsTitleAndText) {
  FakeNotificationServer server(address());
  {
    // The inner block destroys the presenter before the log is checked, while the server outlives
    // it and can still answer.
    DesktopNotificationPresenter presenter("Toboggan");
    presenter.Show(Reminder("day3_3", "Toboggan", "Come back and race! \xC3\xA9"));
    // Text that is not UTF-8 could not travel over the bus; it is shown mended, not dropped.
    presenter.Show(Reminder("day3_6", "Tob\xFFoggan", "broken \xC3"));
    const std::vector<Shown> shown = server.WaitFor(2);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (Shown{"Toboggan", "Toboggan", "Come back and race! \xC3\xA9"}));
    EXPECT_EQ(shown[1].app, "Toboggan");
    // Only validity and the text before the bad byte are checked, which leaves open what takes
    // that byte's place.
    EXPECT_TRUE(g_utf8_validate(shown[1].summary.c_str(), -1, nullptr)) << shown[1].summary;
    EXPECT_TRUE(g_utf8_validate(shown[1].body.c_str(), -1, nullptr)) << shown[1].body;
    EXPECT_EQ(shown[1].summary.substr(0, 3), "Tob");
    EXPECT_EQ(shown[1].body.substr(0, 7), "broken ");
  }
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Desktop notifications: shown by Fake 1.0"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Desktop notifications: showed \"day3_3\""));
}

TEST_F(DesktopNotificationsTest, WithoutANotificationServiceNothingIsShownAndOneLineSaysSo) {
  {
    // The bus is running but no server was made, so nobody owns the notification name. Two
    // reminders are sent to show that the line isn't repeated.
    DesktopNotificationPresenter presenter("Toboggan");
    presenter.Show(Reminder("min1_1", "Toboggan", "one"));
    presenter.Show(Reminder("min1_2", "Toboggan", "two"));
  }
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Records()[0].level, LogLevel::Info);
  // rfind with position 0 can match only at the start, so this tests a prefix. The reason in the
  // brackets is left unchecked.
  EXPECT_EQ(log.Records()[0].text.rfind(
                "Desktop notifications: no notification service on the session bus (", 0),
            0u)
      << log.Records()[0].text;
}

// A plain TEST without the fixture, as the fixture would start a bus.
TEST(DesktopNotificationsNoBusTest, WithoutASessionBusNothingIsShownAndOneLineSaysSo) {
  ScratchDirectory runtime{"toboggan-no-bus"};
  const char* savedAddress = getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* savedRuntime = getenv("XDG_RUNTIME_DIR");
  // Copied because changing the environment may invalidate the pointers from getenv. Those
  // pointers serve later only to tell whether a variable was set at all.
  const std::string address = savedAddress ? savedAddress : "";
  const std::string runtimeDir = savedRuntime ? savedRuntime : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // With no address set, GLib still looks for a socket named bus in the runtime directory, so that
  // has to point at an empty one too.
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  LogCapture log;
  {
    DesktopNotificationPresenter presenter("Toboggan");
    presenter.Show(Reminder("min1_1", "Toboggan", "one"));
    presenter.Show(Reminder("min1_2", "Toboggan", "two"));
  }
  // Restored before the checks, as a failing ASSERT returns at once and would leave the changed
  // environment to later tests. A variable that was unset is unset again, not left empty.
  savedAddress ? setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1)
               : unsetenv("DBUS_SESSION_BUS_ADDRESS");
  savedRuntime ? setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Records()[0].text,
            "Desktop notifications: no session bus; due reminders are not shown");
}

}  // namespace
}  // namespace engine
