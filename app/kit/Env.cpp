/*
 * Gives objects a set of values, such as theme, text scale and font, that they inherit from the
 * nearest object above with an Env. Each Env holds a resolved table: its parent's, or the
 * fallbacks, with the keys it sets itself laid over. reparent finds the parent and watches the
 * path to it; setting or clearing a key calls resolve, which announces what differs and emits
 * changed, on which the Envs below resolve in turn. A shared registry from object to Env serves
 * these walks and has no lock.
 */
#include "app/kit/Env.h"

#include <QHash>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <limits>
#include <utility>

#include "app/kit/TextSize.h"

namespace vusk::kit {

namespace {

// Decides whether a key counts as changed. A differing type always does, which covers a foreground
// going from unset to a colour. Script values are compared by strict equality and objects by
// address, so setting the same function or pane again announces nothing.
bool same(const QVariant& a, const QVariant& b) {
  if (a.metaType() != b.metaType()) return false;
  if (a.metaType() == QMetaType::fromType<QJSValue>()) {
    return a.value<QJSValue>().strictlyEquals(b.value<QJSValue>());
  }
  if (a.metaType() == QMetaType::fromType<QObject*>()) {
    return a.value<QObject*>() == b.value<QObject*>();
  }
  return a == b;
}

// Every Env by its attachee: the walk up asks each object it passes.
QHash<const QObject*, Env*>& registry() {
  // The pointers are not owned: the constructor enters an Env and the destructor removes it, so an
  // entry lasts as long as its Env.
  static QHash<const QObject*, Env*> envs;
  return envs;
}

}  // namespace

// The attachee is also the QObject parent, so it deletes the Env with itself. reparent ends in
// resolve, so resolved_ is filled before a getter can run.
Env::Env(QObject* attachee) : QObject(attachee), key_(attachee), attachee_(attachee) {
  registry().insert(key_, this);
  reparent();
}

Env::~Env() { registry().remove(key_); }

Env* Env::qmlAttachedProperties(QObject* object) { return of(object); }

// One Env per object, whether QML or C++ asks first.
Env* Env::of(QObject* object) {
  if (Env* env = existing(object)) return env;
  return new Env(object);
}

Env* Env::existing(const QObject* object) { return registry().value(object); }

// Up through the parent items (a plain object's parent, for one that is no item) to the first
// object with an Env; a window ends the walk with its own, made if missing, so that a window's
// items share what it sets. Each item passed is watched for a new parent.
void Env::reparent() {
  // The old path is dropped first; otherwise items no longer above this one would still trigger
  // the walk.
  for (const auto& connection : watched_) disconnect(connection);
  watched_.clear();
  Env* next = nullptr;
  QObject* object = attachee_.data();
  while (object != nullptr && next == nullptr) {
    QObject* above = nullptr;
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
      watched_.append(connect(item, &QQuickItem::parentChanged, this, &Env::reparent));
      above = item->parentItem();
      if (above == nullptr) {
        // An item at the top of its tree may enter a window later, which must restart the walk.
        watched_.append(connect(item, &QQuickItem::windowChanged, this, &Env::reparent));
        above = item->window();
      }
    } else if (!qobject_cast<QWindow*>(object)) {
      above = object->parent();
    }
    if (above == nullptr) break;
    // Objects on the way are merely looked up, so passing one does not give it an Env; a window
    // gets one here.
    next = qobject_cast<QWindow*>(above) != nullptr ? of(above) : existing(above);
    object = above;
  }
  parent_ = next;
  // Connected before resolving, so this Env follows each later change of its parent. With no
  // parent found, resolve starts from the fallbacks.
  if (next != nullptr) watched_.append(connect(next, &Env::changed, this, &Env::resolve));
  resolve();
}

// An object that sets its first key becomes the parent of the Envs below that passed over it.
// The walk down stops at each Env it meets: the ones under that one follow it.
void Env::claimBelow(QObject* object) {
  const auto claim = [this](QObject* below) {
    if (Env* env = existing(below)) {
      // A new walk up from that Env now meets this one in the registry.
      if (env->parent_ != this) env->reparent();
    } else {
      claimBelow(below);
    }
  };
  if (auto* item = qobject_cast<QQuickItem*>(object)) {
    for (QQuickItem* child : item->childItems()) claim(child);
  }
  for (QObject* child : object->children()) {
    // Skips this Env, itself a child of the object, and the items, which follow their parent item
    // and were reached through childItems.
    if (child != this && qobject_cast<QQuickItem*>(child) == nullptr) claim(child);
  }
}

// One table, made once and shared by each Env that has no parent. The values have the types the
// setters store, hence the weight's cast to int, because same() takes a differing type for a
// change.
std::shared_ptr<const Env::Values> Env::fallbacks() {
  static const auto values = [] {
    auto out = std::make_shared<Values>();
    (*out)[kTheme] = QVariant::fromValue(Theme::standard());
    (*out)[kTextScale] = 1.0;
    (*out)[kChatPane] = QVariant::fromValue<QObject*>(nullptr);
    (*out)[kCloseModal] = QVariant::fromValue(QJSValue());
    (*out)[kCloseFloating] = QVariant::fromValue(QJSValue());
    (*out)[kFontSize] = 13.0;
    (*out)[kFontWeight] = static_cast<int>(QFont::Normal);
    (*out)[kModalRoom] = std::numeric_limits<double>::infinity();
    // The foreground stays unset: it follows the theme.
    return std::shared_ptr<const Values>(std::move(out));
  }();
  return values;
}

void Env::resolve() {
  std::shared_ptr<const Values> next = parent_ ? parent_->resolved_ : fallbacks();
  if (set_.any()) {
    // Overlays go into a fresh copy, since the parent's table is shared with other Envs. An Env
    // that sets nothing holds its parent's very pointer and copies nothing.
    auto own = std::make_shared<Values>(*next);
    for (int k = 0; k < kKeys; ++k) {
      if (set_[k]) (*own)[k] = (*own_)[k];
    }
    next = std::move(own);
  }
  if (next == resolved_) return;
  // The new table is in place before any signal, so a listener that reads any key sees the new
  // state, while `before` keeps the old one for comparing.
  const std::shared_ptr<const Values> before = std::exchange(resolved_, std::move(next));
  if (!before) return;  // just made: nothing follows it yet
  bool any = false;
  for (int k = 0; k < kKeys; ++k) {
    if (same((*before)[k], (*resolved_)[k])) continue;
    announce(static_cast<Key>(k));
    any = true;
  }
  // Sent once, after the signals for the keys. When no value differs it is not sent, and the Envs
  // below keep their older table of equal values.
  if (any) emit changed();
}

void Env::announce(Key key) {
  switch (key) {
    case kTheme:
      emit themeChanged();
      // An unset foreground is read from the theme, so it changes along with it.
      if (!(*resolved_)[kForeground].isValid()) emit foregroundChanged();
      break;
    case kTextScale:
      emit textScaleChanged();
      emit fontChanged();
      break;
    case kChatPane:
      emit chatPaneChanged();
      break;
    case kCloseModal:
      emit closeModalActionChanged();
      break;
    case kCloseFloating:
      emit closeFloatingActionChanged();
      break;
    case kFontSize:
    case kFontWeight:
      emit fontChanged();
      break;
    case kForeground:
      emit foregroundChanged();
      break;
    case kModalRoom:
      emit modalRoomChanged();
      break;
    // The number of keys, not a key.
    case kKeys:
      break;
  }
}

void Env::setOwn(Key key, const QVariant& value) {
  // True once in an Env's life, as clearOwn keeps own_. Envs made or moved below later find this
  // one by their own walk.
  const bool first = own_ == nullptr;
  if (first) own_ = std::make_unique<Values>();
  (*own_)[key] = value;
  set_[key] = true;
  resolve();
  // Comes after resolve, so the Envs claimed take a finished table. A window needs no claim: walks
  // that reach it make its Env and already follow it.
  if (first && qobject_cast<QWindow*>(attachee_.data()) == nullptr && attachee_) {
    claimBelow(attachee_.data());
  }
}

// The key goes back to the parent's value or the fallback, and is announced if that differs.
void Env::clearOwn(Key key) {
  if (own_) (*own_)[key] = {};
  set_[key] = false;
  resolve();
}

Theme Env::theme() const { return (*resolved_)[kTheme].value<Theme>(); }
void Env::setTheme(const Theme& theme) { setOwn(kTheme, QVariant::fromValue(theme)); }
void Env::resetTheme() { clearOwn(kTheme); }

double Env::textScale() const { return (*resolved_)[kTextScale].toDouble(); }
void Env::setTextScale(double scale) { setOwn(kTextScale, scale); }
void Env::resetTextScale() { clearOwn(kTextScale); }

QObject* Env::chatPane() const { return (*resolved_)[kChatPane].value<QObject*>(); }
void Env::setChatPane(QObject* pane) { setOwn(kChatPane, QVariant::fromValue(pane)); }
void Env::resetChatPane() { clearOwn(kChatPane); }

QJSValue Env::closeModalAction() const { return (*resolved_)[kCloseModal].value<QJSValue>(); }
void Env::setCloseModalAction(const QJSValue& action) {
  setOwn(kCloseModal, QVariant::fromValue(action));
}

QJSValue Env::closeFloatingAction() const { return (*resolved_)[kCloseFloating].value<QJSValue>(); }
void Env::setCloseFloatingAction(const QJSValue& action) {
  setOwn(kCloseFloating, QVariant::fromValue(action));
}

double Env::fontSize() const { return (*resolved_)[kFontSize].toDouble(); }
void Env::setFontSize(double size) { setOwn(kFontSize, size); }
int Env::fontWeight() const { return (*resolved_)[kFontWeight].toInt(); }
void Env::setFontWeight(int weight) { setOwn(kFontWeight, weight); }

QFont Env::font() const { return kitFont(fontSize(), fontWeight(), textScale()); }

QColor Env::foreground() const {
  const QVariant& own = (*resolved_)[kForeground];
  return own.isValid() ? own.value<QColor>() : theme().text();
}
void Env::setForeground(const QColor& color) { setOwn(kForeground, color); }
void Env::resetForeground() { clearOwn(kForeground); }

double Env::modalRoom() const { return (*resolved_)[kModalRoom].toDouble(); }
void Env::setModalRoom(double room) { setOwn(kModalRoom, room); }

void Env::call(const QVariant& action) {
  // Copied before the call, because the function may change the table that `action` refers to. The
  // default, an undefined value, is not callable and does nothing.
  QJSValue function = action.value<QJSValue>();
  if (function.isCallable()) function.call();
}

void Env::closeModal() { call((*resolved_)[kCloseModal]); }
void Env::closeFloating() { call((*resolved_)[kCloseFloating]); }

QFont Env::kitFont(double size, int weight, double scale) {
  QFont font(QStringLiteral("Inter"));
  // QFont accepts only pixel sizes above zero, so a tiny size or scale is held at 1.
  font.setPixelSize(std::max(1, TextSize::fontSize(size, scale)));
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

}  // namespace vusk::kit
