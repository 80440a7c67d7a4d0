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
#include "app/kit/PaintedText.h"

namespace vusk::calendar {

namespace {

QRect screenRect(const QQuickItem* item) {
  if (!item->window()) return {};
  const QRectF scene = item->mapRectToScene(item->boundingRect());
  return {item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
}

bool shown(const QQuickItem* item) {
  return item->isVisible() && item->window() && item->window()->isVisible();
}

class WeeksAccessible : public QAccessibleObject {
 public:
  explicit WeeksAccessible(MonthWeeksItem* weeks) : QAccessibleObject(weeks) {}

  [[nodiscard]] MonthWeeksItem* weeks() const { return static_cast<MonthWeeksItem*>(object()); }
  // The nearest item above that is read; an item no one reads leaves its children to it.
  [[nodiscard]] QAccessibleInterface* parent() const override {
    MonthWeeksItem* w = weeks();
    QQuickWindow* window = w->window();
    for (QQuickItem* p = w->parentItem(); p != nullptr; p = p->parentItem()) {
      if (window && p == window->contentItem())
        return QAccessible::queryAccessibleInterface(window);
      if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(p)) return found;
    }
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
  }
  [[nodiscard]] int childCount() const override { return int(weeks()->entries().size()); }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    const auto entries = weeks()->entries();
    if (index < 0 || std::size_t(index) >= entries.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(entries[std::size_t(index)]);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* c) const override {
    const auto entries = weeks()->entries();
    const auto at = std::find(entries.begin(), entries.end(), c ? c->object() : nullptr);
    return at == entries.end() ? -1 : int(at - entries.begin());
  }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    for (QQuickItem* e : weeks()->entries())
      if (screenRect(e).contains(x, y)) return QAccessible::queryAccessibleInterface(e);
    return nullptr;
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Grouping; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    if (!shown(weeks())) s.invisible = true;
    return s;
  }
  [[nodiscard]] QString text(QAccessible::Text) const override { return {}; }
  [[nodiscard]] QRect rect() const override { return screenRect(weeks()); }
  [[nodiscard]] QWindow* window() const override { return weeks()->window(); }
};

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

// The weekday row: a group of its names, each read as a text.
class WeekdaysAccessible : public QAccessibleObject {
 public:
  explicit WeekdaysAccessible(MonthWeekdaysItem* row) : QAccessibleObject(row) {}

  [[nodiscard]] MonthWeekdaysItem* row() const { return static_cast<MonthWeekdaysItem*>(object()); }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    MonthWeekdaysItem* r = row();
    QQuickWindow* window = r->window();
    for (QQuickItem* p = r->parentItem(); p != nullptr; p = p->parentItem()) {
      if (window && p == window->contentItem())
        return QAccessible::queryAccessibleInterface(window);
      if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(p)) return found;
    }
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
  }
  [[nodiscard]] int childCount() const override { return int(row()->names().size()); }
  [[nodiscard]] QAccessibleInterface* child(int index) const override;
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* c) const override;
  [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Grouping; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    if (!shown(row())) s.invisible = true;
    return s;
  }
  [[nodiscard]] QString text(QAccessible::Text) const override { return {}; }
  [[nodiscard]] QRect rect() const override { return screenRect(row()); }
  [[nodiscard]] QWindow* window() const override { return row()->window(); }
};

class WeekdayEntry : public QAccessibleInterface {
 public:
  WeekdayEntry(MonthWeekdaysItem* row, int index) : row_(row), index_(index) {}

  [[nodiscard]] int index() const { return index_; }
  [[nodiscard]] bool isValid() const override { return row_ && index_ < int(row_->names().size()); }
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QWindow* window() const override { return row_ ? row_->window() : nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return row_ ? QAccessible::queryAccessibleInterface(row_.data()) : nullptr;
  }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::StaticText; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid() || !shown(row_)) s.invisible = true;
    return s;
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return row_->names().at(index_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  [[nodiscard]] QRect rect() const override {
    if (!isValid() || !row_->window()) return {};
    const QRectF scene = row_->mapRectToScene(row_->column(index_));
    return {row_->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
  }

 private:
  QPointer<MonthWeekdaysItem> row_;
  int index_;
};

QAccessibleInterface* WeekdaysAccessible::child(int index) const { return row()->entry(index); }

int WeekdaysAccessible::indexOfChild(const QAccessibleInterface* c) const {
  for (int i = 0; i < childCount(); ++i)
    if (child(i) == c) return i;
  return -1;
}

QAccessibleInterface* monthAccessible(const QString&, QObject* object) {
  if (auto* weeks = qobject_cast<MonthWeeksItem*>(object)) return new WeeksAccessible(weeks);
  if (auto* bar = qobject_cast<MonthBarItem*>(object)) return new EntryAccessible(bar);
  if (auto* more = qobject_cast<MonthMoreItem*>(object)) return new EntryAccessible(more);
  if (auto* row = qobject_cast<MonthWeekdaysItem*>(object)) return new WeekdaysAccessible(row);
  return nullptr;
}

// Top to bottom, then left to right, as the cells and a cell's bars are read.
bool readBefore(const QQuickItem* a, const QQuickItem* b) {
  return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
}

}  // namespace

MonthWeekdaysItem::MonthWeekdaysItem(QQuickItem* parent) : PointerFace(parent) {
  // Only drawn: presses go to what lies under it.
  setAcceptedMouseButtons(Qt::NoButton);
  QAccessible::installFactory(&monthAccessible);
}

MonthWeekdaysItem::~MonthWeekdaysItem() {
  for (unsigned id : entries_)
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* MonthWeekdaysItem::entry(int index) const {
  if (index < 0 || index >= std::min(int(names_.size()), 7)) return nullptr;
  unsigned& id = entries_[std::size_t(index)];
  if (id == 0)
    id = QAccessible::registerAccessibleInterface(
        new WeekdayEntry(const_cast<MonthWeekdaysItem*>(this), index));
  return QAccessible::accessibleInterface(id);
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

}  // namespace vusk::calendar
