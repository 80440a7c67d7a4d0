#pragma once
// The person's text scale as every spacing, padding, frame and corner reads it. One instance for
// the process; the session core writes it, views and C++ read it.

#include <QtQml/qqmlregistration.h>

#include <QObject>

class QJSEngine;
class QQmlEngine;

namespace vusk::kit {

class LayoutScale : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

 public:
  // Made on first use with value 1.0; lives for the process.
  [[nodiscard]] static LayoutScale& shared();
  // The QML face is the shared instance.
  static LayoutScale* create(QQmlEngine*, QJSEngine*);

  [[nodiscard]] double value() const { return value_; }
  // Notifies only when the value changes.
  void setValue(double value);

  // round(n x value), halves away from zero.
  [[nodiscard]] double scaled(double n) const;

 signals:
  void valueChanged();

 private:
  LayoutScale() = default;

  double value_ = 1.0;
};

}  // namespace vusk::kit
