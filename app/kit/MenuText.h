#pragma once
// A menu entry's text: a menu reads "&" as the mark of its access key, so a name from the
// workspace ("Babbage & Co") would lose the "&" and underline the next character.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

namespace vusk::kit {

// The text a menu entry shows exactly as given: each "&" doubled, so none marks a key.
[[nodiscard]] QString menuLiteral(const QString& text);

class MenuText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] static QString literal(const QString& text) {
    return menuLiteral(text);
  }
};

}  // namespace vusk::kit
