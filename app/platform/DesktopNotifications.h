#pragma once
// The desktop's notification service (org.freedesktop.Notifications) over D-Bus. Every call is
// asynchronous; the signals come only from the service's owner on its own path, and carry the
// service's ids, which the caller maps to its own.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vusk::app::platform {

class DesktopNotifications : public QObject {
  Q_OBJECT

 public:
  explicit DesktopNotifications(QDBusConnection bus, QObject* parent = nullptr);

  // A service owns the name now.
  [[nodiscard]] bool available() const;

  // Shows one notification with a default action; `sent` gets the service's id, or 0 when the
  // call failed. The body is plain text: it is escaped for services that read markup.
  void notify(const QString& title, const QString& body, bool sound,
              std::function<void(uint)> sent);
  void close(uint id);

  // Markup escaping of a plain text: &, < and > once.
  static QString escaped(const QString& text);

 Q_SIGNALS:
  void closed(uint id);
  // The default action of a notification; the token lets the window be raised.
  void clicked(uint id, const QString& activationToken);

 private Q_SLOTS:
  void onClosed(uint id, uint reason);
  void onAction(uint id, const QString& key);
  void onToken(uint id, const QString& token);

 private:
  struct Pending {
    QString title;
    QString body;
    bool sound = false;
    std::function<void(uint)> sent;
  };
  void send(Pending note);

  QDBusConnection bus_;
  std::optional<bool> markup_;  // unknown until the service's capabilities arrive
  bool asking_ = false;
  std::vector<Pending> waiting_;
  QHash<uint, QString> tokens_;
};

}  // namespace vusk::app::platform
