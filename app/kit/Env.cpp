#include "app/kit/Env.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <limits>

#include "app/kit/TextSize.h"

namespace vusk::kit {

namespace {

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

}  // namespace

Env::Env(QObject* attachee) : QObject(attachee), attachee_(attachee) {
  if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
    connect(item, &QQuickItem::parentChanged, this, &Env::reparent);
    connect(item, &QQuickItem::windowChanged, this, &Env::reparent);
  }
  for (int k = 0; k < kKeys; ++k) resolved_[k] = fallback(static_cast<Key>(k));
  reparent();
}

Env* Env::qmlAttachedProperties(QObject* object) { return of(object); }

// One Env per object, whether QML or C++ asks first.
Env* Env::of(QObject* object) {
  if (auto* existing = object->findChild<Env*>(QString(), Qt::FindDirectChildrenOnly)) {
    return existing;
  }
  return new Env(object);
}

void Env::reparent() {
  QObject* above = nullptr;
  if (auto* item = qobject_cast<QQuickItem*>(attachee_.data())) {
    above = item->parentItem();
    if (above == nullptr) above = item->window();
  } else if (attachee_ && !qobject_cast<QWindow*>(attachee_.data())) {
    above = attachee_->parent();
  }
  Env* next = above != nullptr ? of(above) : nullptr;
  if (next != parent_) {
    disconnect(parentChanged_);
    parent_ = next;
    if (next != nullptr) parentChanged_ = connect(next, &Env::changed, this, &Env::resolve);
  }
  resolve();
}

QVariant Env::fallback(Key key) const {
  switch (key) {
    case kTheme:
      return QVariant::fromValue(Theme::standard());
    case kTextScale:
      return 1.0;
    case kChatPane:
      return QVariant::fromValue<QObject*>(nullptr);
    case kCloseModal:
    case kCloseFloating:
      return QVariant::fromValue(QJSValue());
    case kFontSize:
      return 13.0;
    case kFontWeight:
      return static_cast<int>(QFont::Normal);
    case kModalRoom:
      return std::numeric_limits<double>::infinity();
    case kForeground:
    case kKeys:
      break;
  }
  return {};  // the foreground follows the theme
}

void Env::resolve() {
  bool any = false;
  for (int k = 0; k < kKeys; ++k) {
    const Key key = static_cast<Key>(k);
    QVariant value = set_[k] ? own_[k] : parent_ ? parent_->resolved_[k] : fallback(key);
    if (same(value, resolved_[k])) continue;
    resolved_[k] = std::move(value);
    announce(key);
    any = true;
  }
  if (any) emit changed();
}

void Env::announce(Key key) {
  switch (key) {
    case kTheme:
      emit themeChanged();
      if (!resolved_[kForeground].isValid()) emit foregroundChanged();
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
    case kKeys:
      break;
  }
}

void Env::setOwn(Key key, const QVariant& value) {
  own_[key] = value;
  set_[key] = true;
  resolve();
}

void Env::clearOwn(Key key) {
  own_[key] = {};
  set_[key] = false;
  resolve();
}

Theme Env::theme() const { return resolved_[kTheme].value<Theme>(); }
void Env::setTheme(const Theme& theme) { setOwn(kTheme, QVariant::fromValue(theme)); }
void Env::resetTheme() { clearOwn(kTheme); }

double Env::textScale() const { return resolved_[kTextScale].toDouble(); }
void Env::setTextScale(double scale) { setOwn(kTextScale, scale); }
void Env::resetTextScale() { clearOwn(kTextScale); }

QObject* Env::chatPane() const { return resolved_[kChatPane].value<QObject*>(); }
void Env::setChatPane(QObject* pane) { setOwn(kChatPane, QVariant::fromValue(pane)); }
void Env::resetChatPane() { clearOwn(kChatPane); }

QJSValue Env::closeModalAction() const { return resolved_[kCloseModal].value<QJSValue>(); }
void Env::setCloseModalAction(const QJSValue& action) {
  setOwn(kCloseModal, QVariant::fromValue(action));
}

QJSValue Env::closeFloatingAction() const { return resolved_[kCloseFloating].value<QJSValue>(); }
void Env::setCloseFloatingAction(const QJSValue& action) {
  setOwn(kCloseFloating, QVariant::fromValue(action));
}

double Env::fontSize() const { return resolved_[kFontSize].toDouble(); }
void Env::setFontSize(double size) { setOwn(kFontSize, size); }
int Env::fontWeight() const { return resolved_[kFontWeight].toInt(); }
void Env::setFontWeight(int weight) { setOwn(kFontWeight, weight); }

QFont Env::font() const { return kitFont(fontSize(), fontWeight(), textScale()); }

QColor Env::foreground() const {
  const QVariant& own = resolved_[kForeground];
  return own.isValid() ? own.value<QColor>() : theme().text();
}
void Env::setForeground(const QColor& color) { setOwn(kForeground, color); }
void Env::resetForeground() { clearOwn(kForeground); }

double Env::modalRoom() const { return resolved_[kModalRoom].toDouble(); }
void Env::setModalRoom(double room) { setOwn(kModalRoom, room); }

void Env::call(const QVariant& action) {
  QJSValue function = action.value<QJSValue>();
  if (function.isCallable()) function.call();
}

void Env::closeModal() { call(resolved_[kCloseModal]); }
void Env::closeFloating() { call(resolved_[kCloseFloating]); }

QFont Env::kitFont(double size, int weight, double scale) {
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(std::max(1, TextSize::fontSize(size, scale)));
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

}  // namespace vusk::kit
