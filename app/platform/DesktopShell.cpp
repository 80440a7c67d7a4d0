/*
 * Tells the desktop the app's badge count and follows the desktop's colour scheme. DockBadge turns
 * a text label into a launcher signal and needs no reply. Appearance reads the scheme once from
 * the settings portal, then listens for changes; both paths pass through isDark() and set(), which
 * emits changed when the flag flips. connectDesktop() ties both to the model.
 */
#include "app/platform/DesktopShell.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "app/model/SessionCore.h"

namespace vusk::app::platform {

namespace {
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kScheme = QStringLiteral("color-scheme");
}  // namespace

DockBadge::DockBadge(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

void DockBadge::setLabel(const QString& label) {
  // label_ starts empty, so sent_ is what lets a first empty label through and hides the badge.
  if (sent_ && label == label_) return;
  sent_ = true;
  label_ = label;
  bool ok = false;
  const qlonglong count = label.toLongLong(&ok);
  QVariantMap props;
  // The label "7" sends count 7, visible. An empty label, or one that is no whole number, fails
  // the conversion and sends 0, hidden.
  props.insert(QStringLiteral("count"), ok ? count : qlonglong(0));
  props.insert(QStringLiteral("count-visible"), ok && !label.isEmpty());
  auto signal = QDBusMessage::createSignal(QStringLiteral("/app/vusk/LauncherEntry"),
                                           QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                           QStringLiteral("Update"));
  signal << QStringLiteral("application://vusk.desktop") << props;
  bus_.send(signal);
}

Appearance::Appearance(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
  // Subscribed before the read below, so a change made while the reply is on its way is not lost.
  bus_.connect(kPortal, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
               SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  auto call =
      QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, QStringLiteral("Read"));
  call << kNamespace << kScheme;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *w;
    // On an error dark_ keeps its value, which is light unless a signal has already set it.
    if (!reply.isError()) set(isDark(reply.value().variant()));
  });
}

Appearance& Appearance::shared() {
  // The application object owns the instance, so it must exist at the first call and still be
  // alive at later ones.
  static auto* appearance = new Appearance(QDBusConnection::sessionBus(), qApp);
  return *appearance;
}

void connectDesktop(SessionCore& model) {
  auto* badge = new DockBadge(QDBusConnection::sessionBus(), &model);
  // dockBadgeChanged reports changes, so the label the model already has is sent by hand.
  badge->setLabel(model.dockBadge());
  QObject::connect(&model, &SessionCore::dockBadgeChanged, badge,
                   [badge, m = &model] { badge->setLabel(m->dockBadge()); });
  // The model is the context object, so the connection ends with it although the shared Appearance
  // may live on.
  QObject::connect(&Appearance::shared(), &Appearance::changed, &model,
                   [m = &model] { m->systemAppearanceChanged(); });
}

bool Appearance::isDark(const QVariant& value) {
  QVariant v = value;
  // Read answers a variant inside a variant; the signal sends one.
  while (v.metaType() == QMetaType::fromType<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
  const auto type = v.metaType();
  // Without this check toLongLong() would also turn the string "1" or the boolean true into 1.
  if (type != QMetaType::fromType<uint>() && type != QMetaType::fromType<int>()) return false;
  return v.toLongLong() == 1;
}

void Appearance::onSettingChanged(const QString& space, const QString& key,
                                  const QDBusVariant& value) {
  // The signal serves other settings too, so both namespace and key must match.
  if (space == kNamespace && key == kScheme) set(isDark(value.variant()));
}

void Appearance::set(bool dark) {
  if (dark == dark_) return;
  // Stored before the signal, so a handler that calls dark() sees the new value.
  dark_ = dark;
  Q_EMIT changed();
}

}  // namespace vusk::app::platform
