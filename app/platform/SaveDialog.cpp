/*
 * Builds a QML save dialog at run time, opens it without blocking, and suspends the calling
 * coroutine until the dialog is accepted or rejected. The dialog is known here just as a QObject,
 * so it is set up through named properties and connected by signature strings to Outcome, whose
 * one signal the coroutine awaits. Both objects belong to the coroutine's frame, so they last
 * through the wait and are destroyed when it ends.
 */
#include "app/platform/SaveDialog.h"

#include <qcoro/qcorosignal.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>
#include <memory>

#include "protocol/coroutine_frames.h"

namespace vusk::app::platform {

namespace {

// Turns the dialog's two outcomes into one signal a coroutine can await.
class Outcome : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 Q_SIGNALS:
  void finished(bool accepted);

 public Q_SLOTS:
  void accept() { Q_EMIT finished(true); }
  void reject() { Q_EMIT finished(false); }
};

// The focused window wins; otherwise the first visible Quick window in Qt's list becomes the
// dialog's parent. Null leaves it without one.
QWindow* mainWindow() {
  if (QWindow* focused = QGuiApplication::focusWindow()) return focused;
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (qobject_cast<QQuickWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

VUSK_COROUTINE_FRAMES_BEGIN
QCoro::Task<std::optional<QString>> chooseSaveFile(QObject* context, QString suggestedName,
                                                   QStringList nameFilters, QString suffix) {
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (engine == nullptr) co_return std::nullopt;
  QQmlComponent component(engine);
  component.setData("import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.SaveFile }",
                    QUrl(QStringLiteral("qrc:/Vusk/SaveDialog.qml")));
  std::unique_ptr<QObject> dialog(component.create());
  // create() gives null when the QML can't be compiled, for example where the QtQuick.Dialogs
  // module isn't installed.
  if (!dialog) co_return std::nullopt;
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!QDir(folder).exists()) folder = QDir::homePath();
  dialog->setProperty("parentWindow", QVariant::fromValue(mainWindow()));
  dialog->setProperty("nameFilters", nameFilters);
  dialog->setProperty("defaultSuffix", suffix);
  dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
  dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folder).filePath(suggestedName)));

  Outcome outcome;
  QObject::connect(dialog.get(), SIGNAL(accepted()), &outcome, SLOT(accept()));
  QObject::connect(dialog.get(), SIGNAL(rejected()), &outcome, SLOT(reject()));
  QMetaObject::invokeMethod(dialog.get(), "open");
  const bool accepted = co_await qCoro(&outcome, &Outcome::finished);
  if (!accepted) co_return std::nullopt;
  const QUrl chosen = dialog->property("selectedFile").toUrl();
  // A URL that names no local file has no path to return, so it counts as no choice.
  if (!chosen.isLocalFile()) co_return std::nullopt;
  co_return chosen.toLocalFile();
}
VUSK_COROUTINE_FRAMES_END

}  // namespace vusk::app::platform

#include "SaveDialog.moc"
