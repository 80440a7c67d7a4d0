#pragma once
// One text as a painted face draws it: its text, font and colour, its top left and width.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

namespace vusk::kit {

struct DrawnText {
  QString text;
  QFont font;
  QColor color;
  QPointF at;
  double width = 0;
};

}  // namespace vusk::kit
