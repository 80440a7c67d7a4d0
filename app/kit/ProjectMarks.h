#pragma once
// The marks of a project's status, health and milestones: which symbol a status draws and whether
// in the accent colour, a health's words, and how much of a milestone's diamond is filled.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

namespace vusk::kit {

// Statuses and healths by their case numbers (backlog = 1 ... canceled = 6; on track = 1 ...).
[[nodiscard]] QString projectStatusSymbol(int status);
[[nodiscard]] bool projectStatusAccent(int status);
[[nodiscard]] QString healthTitle(int health);
// 0 the bare outline (0, negative, NaN), 1 the lower half, 2 the full diamond (from 1 on).
[[nodiscard]] int milestoneFill(double fraction);

class ProjectMarks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] static QString statusSymbol(int status) {
    return projectStatusSymbol(status);
  }
  Q_INVOKABLE [[nodiscard]] static bool statusAccent(int status) {
    return projectStatusAccent(status);
  }
  Q_INVOKABLE [[nodiscard]] static QString healthTitle(int health) {
    return kit::healthTitle(health);
  }
  Q_INVOKABLE [[nodiscard]] static int milestoneIconFill(double fraction) {
    return milestoneFill(fraction);
  }
};

}  // namespace vusk::kit
