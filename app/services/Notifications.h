#pragma once
// Local notifications: chat messages and inbox items the core hands over, reminders before
// meetings, and the test notification of the settings. Reminders wait as main-thread timers while
// the app runs; a click routes into the session core.

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/boundary.h"
#include "core/inbox.h"

namespace vusk::app {

class SessionCore;
class Prefs;
namespace platform {
class DesktopNotifications;
}

class Notifier : public QObject {
  Q_OBJECT

 public:
  explicit Notifier(QDBusConnection bus = QDBusConnection::sessionBus());
  ~Notifier() override;

  QPointer<SessionCore> model;
  bool asked = false;
  // The reminders last handed over, whose timers run.
  std::vector<MeetingReminder> scheduled;

  // Seams: whether the app is in front, the time in seconds, raising the main window.
  std::function<bool()> isActive;
  std::function<double()> now;
  std::function<void(const QString& activationToken)> activate;

  // The stored flags, read afresh each time; true when missing.
  [[nodiscard]] bool enabled() const;
  [[nodiscard]] bool sound() const;
  void setEnabled(bool on);
  void setSound(bool on);

  void requestPermission();
  [[nodiscard]] bool isAllowed() const;
  // Stores "notify.enabled" on; true when notifications can be shown.
  bool turnOn();
  [[nodiscard]] std::string permissionSummary() const;
  void sendTest();
  void deliver(const NotificationRecord& record, SessionCore& model);
  void scheduleMeetings(const std::vector<MeetingReminder>& reminders);
  void clear(const std::string& channel);
  // No workspace is current any more: the reminders and what was shown go.
  void reset();

  // "starting-" + event id + "-" + start.
  static std::string reminderId(const MeetingReminder& reminder);
  // "Starting in 10 minutes, at " and the start's hour and minute in the current locale.
  static std::string reminderBody(std::int64_t startsAt);

  static constexpr std::string_view kUnavailable =
      "Notifications need a notification service, and none is running on this desktop.";
  static constexpr std::string_view kAllowed =
      "Allowed. If a test doesn't appear, check whether Do Not Disturb is on; it holds banners "
      "back.";

 private:
  struct Shown {
    std::string request;
    std::string thread;
    std::map<std::string, std::string> info;
  };
  void show(Shown note, const std::string& title, const std::string& body);
  void deliverInbox(const NotificationRecord& record, SessionCore& model);
  void route(const std::map<std::string, std::string>& info, const QString& token);
  void watch();
  [[nodiscard]] bool flag(std::string_view key) const;
  [[nodiscard]] std::shared_ptr<Prefs> prefs() const;

  std::unique_ptr<platform::DesktopNotifications> desktop_;
  std::map<uint, Shown> delivered_;                         // by the service's id
  std::map<std::string, std::unique_ptr<QTimer>> pending_;  // by request id
  bool watching_ = false;
};

}  // namespace vusk::app
