#pragma once
// A notification service on its own connection to the test's session bus: it records what it is
// sent and emits the service's signals on request.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace vusk::test {

struct Shown {
  uint id;
  QString app;
  QString icon;
  QString title;
  QString body;
  QStringList actions;
  QVariantMap hints;
};

class FakeNotifications : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // Each fake opens a connection of its own name, so that one made right after another's
  // disconnect never shares that closing connection.
  explicit FakeNotifications(QStringList capabilities = {}, const QString& name = "fake")
      : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                           name + QString::number(++made_))),
        capabilities_(std::move(capabilities)) {
    bus_.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
    bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }
  ~FakeNotifications() override {
    bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus_.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(bus_.name());
  }

  std::vector<Shown> shown;
  std::vector<uint> closedIds;

  // What the desktop sends when the person clicks a notification.
  void click(uint id, const QString& token = {}) {
    if (!token.isEmpty()) emitSignal("ActivationToken", {id, token});
    emitSignal("ActionInvoked", {id, QStringLiteral("default")});
  }
  // Sent to this program alone: a click broadcast on the shared bus would reach the other
  // programs' apps, which notify this service too and take its ids for theirs.
  void emitSignal(const char* name, const QVariantList& args) {
    auto m = QDBusMessage::createTargetedSignal(QDBusConnection::sessionBus().baseService(), kPath,
                                                QStringLiteral("org.freedesktop.Notifications"),
                                                QString::fromLatin1(name));
    m.setArguments(args);
    bus_.send(m);
  }
  QDBusConnection& bus() { return bus_; }

 public Q_SLOTS:
  QStringList GetCapabilities() { return capabilities_; }
  uint Notify(const QString& app, uint /*replaces*/, const QString& icon, const QString& title,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int /*timeout*/) {
    const uint id = ++last_;
    if (fromThisProgram()) shown.push_back({id, app, icon, title, body, actions, hints});
    return id;
  }
  void CloseNotification(uint id) {
    if (!fromThisProgram()) return;
    closedIds.push_back(id);
    emitSignal("NotificationClosed", {id, uint(3)});
  }

 private:
  // The suite's other programs share the session bus, and their apps notify whoever holds the
  // service's name: only this program's calls are recorded.
  [[nodiscard]] bool fromThisProgram() const {
    return !calledFromDBus() || message().service() == QDBusConnection::sessionBus().baseService();
  }

  static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
  QDBusConnection bus_;
  QStringList capabilities_;
  uint last_ = 0;
  static inline int made_ = 0;
};

}  // namespace vusk::test
