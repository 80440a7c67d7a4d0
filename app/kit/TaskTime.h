#pragma once
// The long form of an instant that the history and comment rows show on hover: weekday, month,
// day, hour and minute in the locale's order and words, never a year or seconds.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <cstdint>

#include "app/kit/Days.h"

namespace vusk::kit {

namespace TaskTime {
[[nodiscard]] QString full(const Days& days, std::int64_t seconds);
}  // namespace TaskTime

// TaskTime for QML, over the shared Days.
class TaskTimeTexts : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(TaskTime)
  QML_SINGLETON

 public:
  using QObject::QObject;
  // NaN or undefined: empty.
  Q_INVOKABLE [[nodiscard]] static QString full(double seconds);
};

}  // namespace vusk::kit
