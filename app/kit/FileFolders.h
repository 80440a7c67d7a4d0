#pragma once
// Where the open panels start: in the folder the person last chose a file from during this run,
// at first in their home, never in the folder the program happened to be started from.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QUrl>

class QQmlEngine;
class QJSEngine;

namespace vusk::kit {

class FileFolders : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QUrl start READ start NOTIFY startChanged)

 public:
  [[nodiscard]] static FileFolders& shared();
  // The one instance in every engine (kept by C++: an engine going does not take it along).
  static FileFolders* create(QQmlEngine*, QJSEngine*);

  [[nodiscard]] QUrl start() const { return start_; }
  // A file the person chose: its folder is where the next panel starts.
  Q_INVOKABLE void chose(const QUrl& file);

  // Qt draws its own file dialog where the desktop offers none; its rows take a file's size as
  // a 32-bit number, so 2 GiB read as "-2.00 GiB". The engine loads our row in their place.
  static void useOwnFileRows(QQmlEngine& engine);

 Q_SIGNALS:
  void startChanged();

 private:
  // Private, so that QML takes the shared instance rather than making its own.
  FileFolders();
  QUrl start_;
};

}  // namespace vusk::kit
