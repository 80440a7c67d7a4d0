#pragma once
// The desktop's launcher badge and colour scheme over D-Bus.

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

namespace vusk::app {
class SessionCore;
}

namespace vusk::app::platform {

// The launcher entry's count for the app's desktop file.
class DockBadge : public QObject {
  Q_OBJECT

 public:
  explicit DockBadge(QDBusConnection bus, QObject* parent = nullptr);
  // A count label, empty for none; the desktop hears only of a change.
  void setLabel(const QString& label);

 private:
  QDBusConnection bus_;
  QString label_;
  bool sent_ = false;
};

// The desktop portal's colour scheme: dark exactly for 1; light without a portal.
class Appearance : public QObject {
  Q_OBJECT

 public:
  explicit Appearance(QDBusConnection bus, QObject* parent = nullptr);
  // The process's one, on the session bus; made on first use, after the application object.
  static Appearance& shared();
  [[nodiscard]] bool dark() const { return dark_; }
  // The value as the portal sends it, its variants unwrapped: dark exactly for the number 1.
  static bool isDark(const QVariant& value);

 Q_SIGNALS:
  void changed();

 private Q_SLOTS:
  void onSettingChanged(const QString& space, const QString& key, const QDBusVariant& value);

 private:
  void set(bool dark);
  QDBusConnection bus_;
  bool dark_ = false;
};

// Keeps the desktop in step with the model: its badge label, and its flag of a dark desktop.
void connectDesktop(SessionCore& model);

}  // namespace vusk::app::platform
