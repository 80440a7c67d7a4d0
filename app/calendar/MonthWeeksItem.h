#pragma once
// The month grid's weeks of day cells, and what assistive technology reads of them: each shown
// bar as a button named as it is spoken, which a press clicks, and each overflow line as its text,
// cell by cell. The grid tells them all, rather than each bar telling itself: an accessible
// object per bar was a good part of the grid's making.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

#include "app/calendar/PaintedItems.h"

class QAccessibleInterface;

namespace vusk::calendar {

// The weekday names over the month's columns, each at its column's left, after a hairline at its
// edge, centred on the row's height and elided to the column; read as a text each. One drawn row
// rather than a text and a line per column, which, made each time the month is, cost its frame.
class MonthWeekdaysItem : public vusk::kit::PointerItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList names READ names WRITE setNames NOTIFY faceChanged)
  Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY faceChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY faceChanged)
  Q_PROPERTY(QColor hairline READ hairline WRITE setHairline NOTIFY faceChanged)
  // The name's room from its column's edge, and the hairline's width.
  Q_PROPERTY(double inset READ inset WRITE setInset NOTIFY faceChanged)
  Q_PROPERTY(double line READ line WRITE setLine NOTIFY faceChanged)

 public:
  explicit MonthWeekdaysItem(QQuickItem* parent = nullptr);
  ~MonthWeekdaysItem() override;
  MonthWeekdaysItem(const MonthWeekdaysItem&) = delete;
  MonthWeekdaysItem& operator=(const MonthWeekdaysItem&) = delete;

  [[nodiscard]] QStringList names() const { return names_; }
  void setNames(const QStringList& n) { set(names_, n); }
  [[nodiscard]] QFont font() const { return font_; }
  void setFont(const QFont& f) { set(font_, f); }
  [[nodiscard]] QColor color() const { return color_; }
  void setColor(const QColor& c) { set(color_, c); }
  [[nodiscard]] QColor hairline() const { return hairline_; }
  void setHairline(const QColor& c) { set(hairline_, c); }
  [[nodiscard]] double inset() const { return inset_; }
  void setInset(double v) { set(inset_, v); }
  [[nodiscard]] double line() const { return line_; }
  void setLine(double v) { set(line_, v); }
  // The column of the name at `index`, in the row's own coordinates.
  [[nodiscard]] QRectF column(int index) const;

  // What assistive technology reads: the names, each a text at its column, made when first asked
  // for. A name is not pressed.
  [[nodiscard]] int count() const { return std::min(int(names_.size()), 7); }
  [[nodiscard]] QAccessibleInterface* entry(int index) const;
  [[nodiscard]] int entryAt(double x, double y) const;
  [[nodiscard]] QRectF frameOf(int index) const { return column(index); }
  [[nodiscard]] QString speechOf(int index) const { return names_.value(index); }
  void press(int) {}

  void paint(QPainter* painter) override;

 private:
  QStringList names_;
  QFont font_;
  QColor color_, hairline_;
  double inset_ = 10, line_ = 1;
  mutable std::array<unsigned, 7> entries_{};
};

class MonthWeeksItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MonthWeeksItem(QQuickItem* parent = nullptr);

  // What is read, in order: the cells by their place, in each its bars from the top, then its
  // overflow line when it shows.
  [[nodiscard]] std::vector<QQuickItem*> entries() const;

  // The entries as assistive technology asks for them: by place, and under a point of the grid.
  [[nodiscard]] int count() const { return int(entries().size()); }
  [[nodiscard]] QAccessibleInterface* entry(int index) const;
  [[nodiscard]] int entryAt(double x, double y) const;
};

}  // namespace vusk::calendar
