/*
 * Asks the desktop's file manager over D-Bus to select a file and opens the containing folder if
 * that call fails. The function returns at once; the outcome arrives later through the event loop,
 * so the fallback must own what it uses.
 */
#include "app/platform/FileReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

namespace vusk::app::platform {

void revealFile(const QString& path, QDBusConnection bus,
                std::function<void(const QUrl& folder)> openFolder) {
  if (!openFolder) openFolder = [](const QUrl& folder) { QDesktopServices::openUrl(folder); };
  const QFileInfo file(path);
  // absolutePath() leaves the file name off, so this is the folder.
  const QUrl folder = QUrl::fromLocalFile(file.absolutePath());
  auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                             QStringLiteral("/org/freedesktop/FileManager1"),
                                             QStringLiteral("org.freedesktop.FileManager1"),
                                             QStringLiteral("ShowItems"));
  // File managers read the URI as the standard spells it, spaces and all escaped.
  call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)}
       << QString();
  // Parented to the application because no object here outlives the call.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [folder, openFolder = std::move(openFolder)](QDBusPendingCallWatcher* w) {
                     w->deleteLater();
                     const QDBusPendingReply<> reply = *w;
                     // A successful reply carries no value, so the error flag alone decides.
                     if (reply.isError()) openFolder(folder);
                   });
}

}  // namespace vusk::app::platform
