#pragma once
// The base of the docs lists the views make: given the session core, a list reads its rows again
// whenever the docs tree changes and, when it shows them, the open folders or the selection.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>

namespace vusk::app {
class SessionCore;
}

namespace vusk::docs {

class DocsState;

class DocsFollower : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)

 public:
  enum class Follows { tree, treeFoldersAndSelection };
  explicit DocsFollower(Follows follows, QObject* parent = nullptr);

  [[nodiscard]] QObject* app() const;
  void setApp(QObject* app);

 Q_SIGNALS:
  void appChanged();

 protected:
  virtual void reload() = 0;
  [[nodiscard]] app::SessionCore* core() const;
  [[nodiscard]] DocsState* docs() const;

 private:
  Follows follows_;
  QPointer<QObject> app_;
};

}  // namespace vusk::docs
