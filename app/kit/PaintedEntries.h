#pragma once
// The accessible side of an item that draws many buttons in one picture: the item is a group,
// each button drawn in it an entry of its own, named as it is spoken, at its frame, pressed as a
// click on it. The item (`Owner`) gives count(), entry(row), entryAt(x, y) (-1 for none),
// frameOf(row), speechOf(row) and press(row).

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <vector>

namespace vusk::kit {

// Gives a (drawn) item the accessible role and name `Accessible.role` and `Accessible.name` give
// it in QML: the one way a painted item names what it shows.
void setAccessible(QQuickItem* item, QAccessible::Role role, const QString& name);

inline QRect paintedScreenRect(const QQuickItem* item, const QRectF& local) {
  const QRectF scene = item->mapRectToScene(local);
  return {item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
}

template <class Owner>
class PaintedGroup : public QAccessibleObject {
 public:
  explicit PaintedGroup(Owner* owner) : QAccessibleObject(owner) {}

  [[nodiscard]] Owner* owner() const { return static_cast<Owner*>(object()); }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    Owner* o = owner();
    QQuickWindow* window = o->window();
    for (QQuickItem* p = o->parentItem(); p != nullptr; p = p->parentItem()) {
      if (window && p == window->contentItem())
        return QAccessible::queryAccessibleInterface(window);
      if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(p)) return found;
    }
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
  }
  [[nodiscard]] int childCount() const override { return owner()->count(); }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    return owner()->entry(index);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* c) const override {
    const int n = owner()->count();
    for (int i = 0; i < n; ++i)
      if (owner()->entry(i) == c) return i;
    return -1;
  }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    Owner* o = owner();
    if (!o->window()) return nullptr;
    const QPointF at = o->mapFromScene(o->window()->mapFromGlobal(QPoint(x, y)));
    return o->entry(o->entryAt(at.x(), at.y()));
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Grouping; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    Owner* o = owner();
    if (!o->isVisible() || !o->window() || !o->window()->isVisible()) s.invisible = true;
    return s;
  }
  [[nodiscard]] QString text(QAccessible::Text) const override { return {}; }
  [[nodiscard]] QRect rect() const override {
    Owner* o = owner();
    return o->window() ? paintedScreenRect(o, o->boundingRect()) : QRect();
  }
  [[nodiscard]] QWindow* window() const override { return owner()->window(); }
};

template <class Owner>
class PaintedEntry : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PaintedEntry(Owner* owner, int row) : owner_(owner), row_(row) {}

  [[nodiscard]] bool isValid() const override { return owner_ && row_ < owner_->count(); }
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QWindow* window() const override { return owner_ ? owner_->window() : nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
  }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Button; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid() || !owner_->isVisible()) s.invisible = true;
    return s;
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return owner_->speechOf(row_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  [[nodiscard]] QRect rect() const override {
    if (!isValid() || !owner_->window()) return {};
    return paintedScreenRect(owner_, owner_->frameOf(row_));
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid()) owner_->press(row_);
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<Owner> owner_;
  int row_;
};

// The accessible entries an owner has made, by row: made on the first ask, let go with their rows
// and with the owner.
template <class Owner>
class PaintedEntries {
 public:
  PaintedEntries() = default;
  PaintedEntries(const PaintedEntries&) = delete;
  PaintedEntries& operator=(const PaintedEntries&) = delete;
  ~PaintedEntries() { keep(0); }

  [[nodiscard]] QAccessibleInterface* at(Owner* owner, int row) {
    if (row < 0 || row >= owner->count()) return nullptr;
    if (ids_.size() <= std::size_t(row)) ids_.resize(std::size_t(row) + 1, 0);
    unsigned& id = ids_[std::size_t(row)];
    if (id == 0) id = QAccessible::registerAccessibleInterface(new PaintedEntry<Owner>(owner, row));
    return QAccessible::accessibleInterface(id);
  }
  // Lets go of the entries of the rows from `rows` on.
  void keep(int rows) {
    for (std::size_t i = std::size_t(rows); i < ids_.size(); ++i)
      if (ids_[i] != 0) QAccessible::deleteAccessibleInterface(ids_[i]);
    if (ids_.size() > std::size_t(rows)) ids_.resize(std::size_t(rows));
  }

 private:
  std::vector<unsigned> ids_;  // accessible ids by row, 0 where none was made
};

}  // namespace vusk::kit
