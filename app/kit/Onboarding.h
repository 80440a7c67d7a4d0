#pragma once
// The rules behind the onboarding kit's views: the person colour, the tiles' letters and the
// page's tints.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QString>

#include "app/kit/Theme.h"

namespace vusk::kit {

// The person palette entry of a name: the sum of its code points modulo 7.
[[nodiscard]] QString personHex(const QString& name);
// The workspace tile's letter: the first character after blanks and tabs, upper-cased.
[[nodiscard]] QString workspaceLetter(const QString& name);
// The person tile's letter: the first character as it stands, upper-cased.
[[nodiscard]] QString personLetter(const QString& name);

class Onboarding : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] static QString personHex(const QString& name) {
    return kit::personHex(name);
  }
  Q_INVOKABLE [[nodiscard]] static QString workspaceLetter(const QString& name) {
    return kit::workspaceLetter(name);
  }
  Q_INVOKABLE [[nodiscard]] static QString personLetter(const QString& name) {
    return kit::personLetter(name);
  }
  // The page behind the onboarding screens: window toward text by 0.04 (dark) or 0.03 (light).
  Q_INVOKABLE [[nodiscard]] static QColor pageColor(const vusk::kit::Theme& theme);
  // The ring of the join screen's avatars: the same blend, 0.04 / 0.03.
  Q_INVOKABLE [[nodiscard]] static QColor ringColor(const vusk::kit::Theme& theme) {
    return pageColor(theme);
  }
};

}  // namespace vusk::kit
