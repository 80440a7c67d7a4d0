#pragma once
// The key caps' lengths and opacities: a shortcut drawn as a row of small caps, one per key.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QJSEngine;
class QQmlEngine;

namespace vusk::kit {

struct KeycapLook {
  int gap = 0;      // between caps
  int padding = 0;  // left and right of the text
  int minimum = 0;  // the least width and height of a cap
  int radius = 0;
  double text = 0;  // the opacities of the theme's text colour
  double fill = 0;
  double border = 0;
  bool operator==(const KeycapLook&) const = default;
};

[[nodiscard]] KeycapLook keycapLook(double layoutScale, bool dark);

class KeycapStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // {gap, padding, minimum, radius, text, fill, border}.
  Q_INVOKABLE [[nodiscard]] static QVariantMap look(double layoutScale, bool dark);
  // The row's one accessible name: the caps' texts with a blank between each two.
  Q_INVOKABLE [[nodiscard]] static QString label(const QStringList& keys) {
    return keys.join(u' ');
  }
};

}  // namespace vusk::kit
