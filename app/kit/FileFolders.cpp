#include "app/kit/FileFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>

namespace vusk::kit {

namespace {

class FileRows : public QQmlAbstractUrlInterceptor {
 public:
  QUrl intercept(const QUrl& url, DataType type) override {
    if (type != QmlFile) return url;
    // The Basic style's row (the other styles keep theirs under a "+Style" folder).
    static const QString qtRow =
        QStringLiteral("/QtQuick/Dialogs/quickimpl/qml/FileDialogDelegate.qml");
    if (!url.path().endsWith(qtRow)) return url;
    return QUrl(QStringLiteral("qrc:/Vusk/Kit/dialogs/FileDialogRow.qml"));
  }
};

}  // namespace

FileFolders::FileFolders() : start_(QUrl::fromLocalFile(QDir::homePath())) {}

FileFolders& FileFolders::shared() {
  static FileFolders* const instance = new FileFolders;  // outlives every engine
  return *instance;
}

FileFolders* FileFolders::create(QQmlEngine*, QJSEngine*) {
  QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
  return &shared();
}

void FileFolders::chose(const QUrl& file) {
  if (!file.isLocalFile()) return;
  const QFileInfo info(file.toLocalFile());
  const QUrl folder =
      QUrl::fromLocalFile(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
  if (folder == start_) return;
  start_ = folder;
  Q_EMIT startChanged();
}

void FileFolders::useOwnFileRows(QQmlEngine& engine) {
  static FileRows rows;  // the engine keeps a pointer, and engines come and go in tests
  engine.addUrlInterceptor(&rows);
}

}  // namespace vusk::kit
