#pragma once
// Whether a text field has the keyboard in the focused window. While one does, the commands whose
// keys a field uses for itself (Ctrl+Backspace, Alt+Up, Alt+Down) stand down: an application
// shortcut would otherwise take the key before the field sees it.

#include <QtQml/qqmlregistration.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

class QJSEngine;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace vusk::commands {

class TextFocus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool active READ active NOTIFY activeChanged)

 public:
  [[nodiscard]] static TextFocus& shared();
  static TextFocus* create(QQmlEngine*, QJSEngine*);

  [[nodiscard]] bool active() const { return !field_.isNull(); }
  [[nodiscard]] QQuickItem* field() const { return field_.data(); }
  // Types the key of a key-sequence text ("Ctrl+Backspace") into the field; false without one.
  bool send(const QString& sequence);
  // An item takes text when it is (or is built on) a text input or a text edit.
  [[nodiscard]] static bool takesText(const QObject* item);

 Q_SIGNALS:
  void activeChanged();

 private:
  TextFocus();
  void follow(QQuickWindow* window);
  void focusMoved();
  QPointer<QQuickWindow> window_;
  QPointer<QQuickItem> field_;
  QMetaObject::Connection link_;
  QMetaObject::Connection gone_;
};

}  // namespace vusk::commands
