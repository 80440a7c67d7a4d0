#pragma once
// The desktop's save dialog (QtQuick.Dialogs), awaited from a main-thread coroutine.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace vusk::app::platform {

// The chosen file's path; nothing when the person cancelled or no dialog could be shown. The
// dialog is made in the QML engine of `context` and starts in the documents folder (else
// the home folder); without a QML engine nothing is shown.
QCoro::Task<std::optional<QString>> chooseSaveFile(QObject* context, QString suggestedName,
                                                   QStringList nameFilters, QString suffix);

}  // namespace vusk::app::platform
