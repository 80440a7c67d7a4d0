#include "app/calendar/MonthWeeksItem.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

#include "app/calendar/MonthGridLogic.h"
#include "app/kit/PaintedEntries.h"
#include "app/kit/PaintedText.h"

namespace vusk::calendar {

namespace {

QRect screenRect(const QQuickItem* item) {
  return item->window() ? kit::paintedScreenRect(item, item->boundingRect()) : QRect();
}

bool shown(const QQuickItem* item) {
  return item->isVisible() && item->window() && item->window()->isVisible();
}

// A bar, pressed as a click on it, or an overflow line, read as its text.
class EntryAccessible : public QAccessibleObject, public QAccessibleActionInterface {
 public:
  explicit EntryAccessible(MonthBarItem* bar) : QAccessibleObject(bar), bar_(bar) {}
  explicit EntryAccessible(MonthMoreItem* more) : QAccessibleObject(more), more_(more) {}

  [[nodiscard]] QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    for (QQuickItem* p = item()->parentItem(); p != nullptr; p = p->parentItem())
      if (auto* weeks = qobject_cast<MonthWeeksItem*>(p))
        return QAccessible::queryAccessibleInterface(weeks);
    return nullptr;
  }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  [[nodiscard]] QAccessible::Role role() const override {
    return bar_ ? QAccessible::Button : QAccessible::StaticText;
  }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid() || !shown(item())) s.invisible = true;
    return s;
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    if (bar_) return bar_->speech();
    return more_ ? more_->text() : QString();
  }
  [[nodiscard]] QRect rect() const override { return isValid() ? screenRect(item()) : QRect(); }
  [[nodiscard]] QWindow* window() const override { return isValid() ? item()->window() : nullptr; }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface && bar_
               ? static_cast<QAccessibleActionInterface*>(this)
               : nullptr;
  }
  [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
  // As a press and a release over the bar: the bar tells the grid what the press found first.
  void doAction(const QString& name) override {
    if (name != pressAction() || !bar_) return;
    Q_EMIT bar_->pressed();
    if (bar_) Q_EMIT bar_->clicked();
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<MonthBarItem> bar_;
  QPointer<MonthMoreItem> more_;
};

// A weekday's name, read as a text: the kit's entry, with nothing to press.
class WeekdayEntry : public kit::PaintedEntry<MonthWeekdaysItem> {
 public:
  using PaintedEntry::PaintedEntry;
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::StaticText; }
  void* interface_cast(QAccessible::InterfaceType) override { return nullptr; }
};

QAccessibleInterface* monthAccessible(const QString&, QObject* object) {
  if (auto* weeks = qobject_cast<MonthWeeksItem*>(object))
    return new kit::PaintedGroup<MonthWeeksItem>(weeks);
  if (auto* bar = qobject_cast<MonthBarItem*>(object)) return new EntryAccessible(bar);
  if (auto* more = qobject_cast<MonthMoreItem*>(object)) return new EntryAccessible(more);
  if (auto* row = qobject_cast<MonthWeekdaysItem*>(object))
    return new kit::PaintedGroup<MonthWeekdaysItem>(row);
  return nullptr;
}

// Top to bottom, then left to right, as the cells and a cell's bars are read.
bool readBefore(const QQuickItem* a, const QQuickItem* b) {
  return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
}

}  // namespace

MonthWeekdaysItem::MonthWeekdaysItem(QQuickItem* parent) : PointerItem(parent) {
  // Only drawn: presses go to what lies under it.
  setAcceptedMouseButtons(Qt::NoButton);
  QAccessible::installFactory(&monthAccessible);
}

MonthWeekdaysItem::~MonthWeekdaysItem() {
  for (unsigned id : entries_)
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* MonthWeekdaysItem::entry(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  unsigned& id = entries_[std::size_t(index)];
  if (id == 0)
    id = QAccessible::registerAccessibleInterface(
        new WeekdayEntry(const_cast<MonthWeekdaysItem*>(this), index));
  return QAccessible::accessibleInterface(id);
}

int MonthWeekdaysItem::entryAt(double x, double y) const {
  if (y < 0 || y >= height() || x < 0 || width() <= 0) return -1;
  const int index = int(x / (width() / 7));
  return index < count() ? index : -1;
}

QRectF MonthWeekdaysItem::column(int index) const {
  const double w = width() / 7;
  return {index * w, 0, w, height()};
}

void MonthWeekdaysItem::paint(QPainter* painter) {
  const double h = height();
  // Each name where a text item centred on the row's height stands in the window.
  const QPointF origin = mapToScene(QPointF(0, 0));
  const QPointF shift(origin.x() - std::round(origin.x()), origin.y() - std::round(origin.y()));
  const double top = (h - QFontMetricsF(font_).height()) / 2;
  for (int i = 0; i < 7; ++i) {
    const QRectF c = column(i);
    painter->fillRect(QRectF(c.x(), 0, line_, h), hairline_);
    if (i >= names_.size()) continue;
    painter->setPen(color_);
    kit::drawElided(painter, names_.at(i), font_, c.x() + inset_ + shift.x(), top + shift.y(),
                    c.width() - inset_, 1);
  }
}

MonthWeeksItem::MonthWeeksItem(QQuickItem* parent) : QQuickItem(parent) {
  QAccessible::installFactory(&monthAccessible);
}

std::vector<QQuickItem*> MonthWeeksItem::entries() const {
  std::vector<QQuickItem*> cells;
  for (QQuickItem* child : childItems())
    if (qobject_cast<MonthDayItem*>(child)) cells.push_back(child);
  std::stable_sort(cells.begin(), cells.end(), readBefore);
  std::vector<QQuickItem*> out;
  for (QQuickItem* cell : cells) {
    std::vector<QQuickItem*> bars;
    QQuickItem* more = nullptr;
    for (QQuickItem* child : cell->childItems()) {
      if (qobject_cast<MonthBarItem*>(child)) {
        bars.push_back(child);
      } else if (qobject_cast<MonthMoreItem*>(child) && child->isVisible()) {
        more = child;
      }
    }
    std::stable_sort(bars.begin(), bars.end(), readBefore);
    out.insert(out.end(), bars.begin(), bars.end());
    if (more) out.push_back(more);
  }
  return out;
}

QAccessibleInterface* MonthWeeksItem::entry(int index) const {
  const auto all = entries();
  if (index < 0 || std::size_t(index) >= all.size()) return nullptr;
  return QAccessible::queryAccessibleInterface(all[std::size_t(index)]);
}

int MonthWeeksItem::entryAt(double x, double y) const {
  const auto all = entries();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (mapRectFromItem(all[i], all[i]->boundingRect()).contains(x, y)) return int(i);
  return -1;
}

}  // namespace vusk::calendar
