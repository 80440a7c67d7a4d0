#include "app/commands/TextFocus.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace vusk::commands {

namespace {
// Whether the object's class is or derives from the named one. Not QObject::inherits: the linker
// may keep that inline's copy from a unit built with the sanitizer's type check, which takes the
// web engine's objects (built without type information) for broken ones.
bool is(const QObject* object, const char* className) {
  for (const QMetaObject* m = object->metaObject(); m; m = m->superClass())
    if (qstrcmp(m->className(), className) == 0) return true;
  return false;
}

// An open menu or the menu bar takes the keyboard while the person picks a command; the field
// they left still counts, so that the command chosen there reaches it.
bool inMenu(const QQuickItem* item) {
  for (const QQuickItem* at = item; at; at = at->parentItem()) {
    if (is(at, "QQuickMenuBar") || is(at, "QQuickMenuBarItem")) return true;
    if (const QObject* owner = at->parent(); owner && is(owner, "QQuickMenu")) return true;
  }
  return false;
}
}  // namespace

TextFocus::TextFocus() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* w) { follow(qobject_cast<QQuickWindow*>(w)); });
    follow(qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow()));
  }
}

TextFocus& TextFocus::shared() {
  static auto* one = new TextFocus;  // lives as long as the program
  return *one;
}

TextFocus* TextFocus::create(QQmlEngine*, QJSEngine*) {
  QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
  return &shared();
}

bool TextFocus::takesText(const QObject* item) {
  return item && (is(item, "QQuickTextInput") || is(item, "QQuickTextEdit"));
}

void TextFocus::follow(QQuickWindow* window) {
  // A window without focus (a menu's own popup window, none at all) keeps the last one's field.
  if (!window || window == window_) return;
  disconnect(link_);
  window_ = window;
  link_ = connect(window, &QQuickWindow::activeFocusItemChanged, this, &TextFocus::focusMoved);
  focusMoved();
}

void TextFocus::focusMoved() {
  QQuickItem* item = window_ ? window_->activeFocusItem() : nullptr;
  if (item && inMenu(item)) return;
  QQuickItem* next = takesText(item) ? item : nullptr;
  if (next == field_.data()) return;
  disconnect(gone_);
  field_ = next;
  // A field that goes while it has the keyboard gives its keys back.
  if (next)
    gone_ = connect(next, &QObject::destroyed, this, [this] {
      field_.clear();
      Q_EMIT activeChanged();
    });
  Q_EMIT activeChanged();
}

bool TextFocus::send(const QString& sequence) {
  QQuickItem* field = field_.data();
  const QKeySequence keys(sequence);
  if (!field || keys.isEmpty()) return false;
  const QKeyCombination combination = keys[0];
  QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
  QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
  QCoreApplication::sendEvent(field, &press);
  QCoreApplication::sendEvent(field, &release);
  return true;
}

}  // namespace vusk::commands
