#pragma once
// What the running build is, for the views (QML singleton BuildInfo in Vusk.Shell).

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

namespace vusk::shell {

class BuildInfo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString version READ version CONSTANT)

 public:
  using QObject::QObject;

  // The project version the app was built from, "major.minor.patch".
  QString version() const;
};

}  // namespace vusk::shell
