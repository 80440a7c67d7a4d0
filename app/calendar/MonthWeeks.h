#pragma once
// The month grid's weeks of day cells, and what assistive technology reads of them: each shown
// bar as a button named as it is spoken, which a press clicks, and each overflow line as its text,
// cell by cell. The grid tells them all, rather than each bar telling itself: an accessible
// object per bar was a good part of the grid's making.

#include <QtQml/qqmlregistration.h>

#include <QQuickItem>
#include <vector>

namespace vusk::calendar {

class MonthWeeks : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MonthWeeks(QQuickItem* parent = nullptr);

  // What is read, in order: the cells by their place, in each its bars from the top, then its
  // overflow line when it shows.
  [[nodiscard]] std::vector<QQuickItem*> entries() const;
};

}  // namespace vusk::calendar
