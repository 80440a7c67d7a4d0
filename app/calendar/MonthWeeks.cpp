#include "app/calendar/MonthWeeks.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickWindow>
#include <algorithm>

#include "app/calendar/MonthCells.h"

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
  explicit WeeksAccessible(MonthWeeks* weeks) : QAccessibleObject(weeks) {}

  [[nodiscard]] MonthWeeks* weeks() const { return static_cast<MonthWeeks*>(object()); }
  // The nearest item above that is read; an item no one reads leaves its children to it.
  [[nodiscard]] QAccessibleInterface* parent() const override {
    MonthWeeks* w = weeks();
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
  explicit EntryAccessible(MonthBarFace* bar) : QAccessibleObject(bar), bar_(bar) {}
  explicit EntryAccessible(MonthMoreFace* more) : QAccessibleObject(more), more_(more) {}

  [[nodiscard]] QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    for (QQuickItem* p = item()->parentItem(); p != nullptr; p = p->parentItem())
      if (auto* weeks = qobject_cast<MonthWeeks*>(p))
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
  QPointer<MonthBarFace> bar_;
  QPointer<MonthMoreFace> more_;
};

QAccessibleInterface* monthAccessible(const QString&, QObject* object) {
  if (auto* weeks = qobject_cast<MonthWeeks*>(object)) return new WeeksAccessible(weeks);
  if (auto* bar = qobject_cast<MonthBarFace*>(object)) return new EntryAccessible(bar);
  if (auto* more = qobject_cast<MonthMoreFace*>(object)) return new EntryAccessible(more);
  return nullptr;
}

// Top to bottom, then left to right, as the cells and a cell's bars are read.
bool readBefore(const QQuickItem* a, const QQuickItem* b) {
  return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
}

}  // namespace

MonthWeeks::MonthWeeks(QQuickItem* parent) : QQuickItem(parent) {
  QAccessible::installFactory(&monthAccessible);
}

std::vector<QQuickItem*> MonthWeeks::entries() const {
  std::vector<QQuickItem*> cells;
  for (QQuickItem* child : childItems())
    if (qobject_cast<MonthDayFace*>(child)) cells.push_back(child);
  std::stable_sort(cells.begin(), cells.end(), readBefore);
  std::vector<QQuickItem*> out;
  for (QQuickItem* cell : cells) {
    std::vector<QQuickItem*> bars;
    QQuickItem* more = nullptr;
    for (QQuickItem* child : cell->childItems()) {
      if (qobject_cast<MonthBarFace*>(child)) {
        bars.push_back(child);
      } else if (qobject_cast<MonthMoreFace*>(child) && child->isVisible()) {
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
