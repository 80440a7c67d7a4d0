#pragma once
// The text-size steps, the rounding every scaled length and font size goes through, and the
// percentage text of a scale. The menu's Actual/Bigger/Smaller commands ask it for their state and
// their next scale; the session core stores what they pick.

#include <QtQml/qqmlregistration.h>

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <array>

class QJSEngine;
class QQmlEngine;

namespace vusk::kit {

class TextSize : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QList<double> steps READ stepList CONSTANT)

 public:
  static constexpr std::array<double, 7> kSteps{0.85, 1.0, 1.15, 1.3, 1.5, 1.75, 2.0};

  using QObject::QObject;

  // To the nearest whole number, halves away from zero.
  Q_INVOKABLE [[nodiscard]] static double round(double value);
  // The font's pixel size: round(size x scale).
  Q_INVOKABLE [[nodiscard]] static int fontSize(double size, double scale);
  // The application's own font grown by the scale, for the controls that draw in it (menus).
  Q_INVOKABLE [[nodiscard]] static QFont windowFont(double scale);
  // "115%" for 1.15.
  Q_INVOKABLE [[nodiscard]] static QString percent(double scale);

  // The first step above scale + 0.001, else 2.0.
  Q_INVOKABLE [[nodiscard]] static double bigger(double scale);
  // The last step below scale - 0.001, else 0.85.
  Q_INVOKABLE [[nodiscard]] static double smaller(double scale);
  // When each command is enabled.
  Q_INVOKABLE [[nodiscard]] static bool canReset(double scale) { return scale != 1.0; }
  Q_INVOKABLE [[nodiscard]] static bool canGrow(double scale) { return scale < 2.0; }
  Q_INVOKABLE [[nodiscard]] static bool canShrink(double scale) { return scale > 0.85; }

  [[nodiscard]] static QList<double> stepList() { return {kSteps.begin(), kSteps.end()}; }
};

}  // namespace vusk::kit
