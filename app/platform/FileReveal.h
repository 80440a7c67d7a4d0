#pragma once
// Showing a written file: selected in the desktop's file manager, else its folder opened.

#include <QDBusConnection>
#include <QString>
#include <QUrl>
#include <functional>

namespace vusk::app::platform {

// `openFolder` is the fallback when no file manager answers; by default the desktop's opener.
void revealFile(const QString& path, QDBusConnection bus = QDBusConnection::sessionBus(),
                std::function<void(const QUrl& folder)> openFolder = {});

}  // namespace vusk::app::platform
