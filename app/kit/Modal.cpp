/*
 * Carries a modal from the element that asks for it to the host that shows it, through one `modal`
 * property on a shared slot object. A presenter's react() stores a PresentedModal there when its
 * request begins and clears it when the request ends. The slot's change signal, where it has one,
 * runs the host's refresh(), which publishes the modal and switches the Escape filter on or off.
 * Closing runs the other way: the host tells the presenter first, then empties the slot. A
 * registry keyed by id lets closes and results reach a presenter whose modal has already left the
 * slot.
 */
#include "app/kit/Modal.h"

#include <QCoreApplication>
#include <QJSValue>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>

#include "app/kit/Env.h"

namespace vusk::kit {

// A number outside the enum gets Medium's width, 560.
int ModalSize::baseWidth(int size) {
  switch (size) {
    case Small:
      return 480;
    case Compact:
      return 520;
    case Medium:
      return 560;
    case Large:
      return 640;
    case Wide:
      return 920;
    default:
      return 560;
  }
}

PresentedModal::PresentedModal(QString id, QUrl source, QVariantMap properties, QObject* chatPane,
                               ModalPresenter* presenter)
    : id_(std::move(id)),
      source_(std::move(source)),
      properties_(std::move(properties)),
      chatPane_(chatPane),
      presenter_(presenter) {}

void PresentedModal::close() const {
  if (presenter_) presenter_->closedByHost();
}

namespace modal_slot {

QObject* choose(QObject* chatPane, QObject* context) {
  return chatPane != nullptr ? chatPane : ModalSlots::mainFor(context);
}

std::optional<PresentedModal> read(QObject* slot) {
  if (slot == nullptr) return std::nullopt;
  QVariant value = slot->property("modal");
  // A slot declared in QML as a var property hands its value back wrapped.
  if (value.metaType() == QMetaType::fromType<QJSValue>())
    value = value.value<QJSValue>().toVariant();
  // The exact type is required, so an empty slot, an object without the property and a foreign
  // value all read as no modal.
  if (value.metaType() != QMetaType::fromType<PresentedModal>()) return std::nullopt;
  return value.value<PresentedModal>();
}

void store(QObject* slot, const PresentedModal& modal) {
  if (slot != nullptr) slot->setProperty("modal", QVariant::fromValue(modal));
}

bool clear(QObject* slot, const QString& id) {
  // The id check keeps a presenter that stops late from removing a modal another presenter has
  // since stored.
  const std::optional<PresentedModal> held = read(slot);
  if (!held || held->id() != id) return false;
  slot->setProperty("modal", QVariant());
  return true;
}

}  // namespace modal_slot

ModalSlots& ModalSlots::shared() {
  static ModalSlots* const instance = new ModalSlots;  // outlives every engine
  return *instance;
}

ModalSlots* ModalSlots::create(QQmlEngine*, QJSEngine*) {
  // Without C++ ownership, an engine could delete this static object on its way out and leave the
  // others a dangling pointer.
  QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
  return &shared();
}

void ModalSlots::setMain(QObject* slot) {
  if (slot == main_) return;
  main_ = slot;
  emit mainChanged();
}

QObject* ModalSlots::mainFor(QObject* context) {
  if (QObject* set = shared().main()) return set;
  QQmlEngine* engine = context != nullptr ? qmlEngine(context) : nullptr;
  if (engine == nullptr) return nullptr;
  // qmlTypeId gives a negative number when the type is not registered, and then there is no main
  // slot.
  const int type = qmlTypeId("Vusk", 1, 0, "SessionCore");
  return type >= 0 ? engine->singletonInstance<QObject*>(type) : nullptr;
}

namespace {

// Presenters by their modal's id, so a result finds its presenter after the modal closed.
QHash<QString, ModalPresenter*>& presenters() {
  static QHash<QString, ModalPresenter*> all;
  return all;
}

}  // namespace

ModalPresenter::ModalPresenter(QObject* parent)
    : QObject(parent), id_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  presenters().insert(id_, this);
}

ModalPresenter::~ModalPresenter() { presenters().remove(id_); }

ModalPresenter* ModalPresenter::byId(const QString& id) { return presenters().value(id); }

bool ModalPresenter::isPresent(const QVariant& item) { return item.isValid() && !item.isNull(); }

void ModalPresenter::setPresented(bool presented) {
  if (presented == presented_) return;
  presented_ = presented;
  emit presentedChanged();
  react();
}

void ModalPresenter::setItem(const QVariant& item) {
  const bool was = isPresent(item_);
  // itemChanged is emitted even for an equal value, as QVariants are not compared here.
  item_ = item;
  emit itemChanged();
  // Another present item keeps the content made from the first.
  if (was != isPresent(item_)) react();
}

void ModalPresenter::setSource(const QUrl& source) {
  if (source == source_) return;
  source_ = source;
  emit sourceChanged();
}

void ModalPresenter::setProperties(const QVariantMap& properties) {
  properties_ = properties;
  emit propertiesChanged();
}

void ModalPresenter::componentComplete() {
  complete_ = true;
  react();
}

QObject* ModalPresenter::slot() const {
  return modal_slot::choose(Env::of(const_cast<ModalPresenter*>(this))->chatPane(),
                            const_cast<ModalPresenter*>(this));
}

// Acts only when wanted() flips, not on each setter call. With both `presented` and `item` set,
// dropping one keeps the modal; the slot is cleared once both are gone. Nothing happens before
// componentComplete, so the snapshot does not catch half-assigned QML properties.
void ModalPresenter::react() {
  if (!complete_) return;
  const bool want = wanted();
  if (want == wasWanted_) return;
  // Recorded before the slot is touched, because storing can signal the host at once and lead back
  // into this presenter.
  wasWanted_ = want;
  QObject* target = slot();
  if (want) {
    QVariantMap snapshot = properties_;
    // A present item is added under the key "item" and replaces an entry of that name in
    // `properties`.
    if (isPresent(item_)) snapshot.insert(QStringLiteral("item"), item_);
    QObject* pane = Env::of(this)->chatPane();
    modal_slot::store(target, PresentedModal(id_, source_, snapshot, pane, this));
  } else {
    modal_slot::clear(target, id_);
  }
}

// Both requests must go. If `presented` and `item` were both set, the first call leaves wanted()
// true, and it is the second that makes react() clear the slot.
void ModalPresenter::closedByHost() {
  setPresented(false);
  if (isPresent(item_)) setItem(QVariant());
}

void ModalPresenter::deliver(const QVariant& result) { emit done(result); }

EscapeGate& EscapeGate::shared() {
  static EscapeGate* const instance = new EscapeGate;  // outlives every engine
  return *instance;
}

EscapeGate* EscapeGate::create(QQmlEngine*, QJSEngine*) {
  QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
  return &shared();
}

void EscapeGate::open(QObject* owner) {
  // Opens are not counted: an owner that opens twice is held once, and a single close releases it.
  if (owner == nullptr || owners_.contains(owner)) return;
  const bool was = isOpen();
  owners_.insert(owner);
  // An owner that goes away without closing must not keep Escape for ever.
  connect(owner, &QObject::destroyed, this, [this](QObject* gone) {
    const bool before = isOpen();
    // The pointer serves only as a set key here, since the owner's derived parts are already
    // destroyed when this signal arrives.
    owners_.remove(gone);
    if (before != isOpen()) emit openChanged();
  });
  if (was != isOpen()) emit openChanged();
}

void EscapeGate::close(QObject* owner) {
  if (!owners_.remove(owner)) return;
  // Drops the handler made in open(), so opening and closing repeatedly does not pile up
  // connections on the owner.
  disconnect(owner, &QObject::destroyed, this, nullptr);
  if (!isOpen()) emit openChanged();
}

ModalHostLogic::ModalHostLogic(QObject* parent) : QObject(parent) {
  connect(&ModalSlots::shared(), &ModalSlots::mainChanged, this, &ModalHostLogic::follow);
}

ModalHostLogic::~ModalHostLogic() { watchEscape(false); }

void ModalHostLogic::setHost(QQuickItem* host) {
  if (host == host_) return;
  // The old host's Env is released first, so that its pane changes stop moving this logic to
  // another slot.
  if (host_) disconnect(Env::of(host_), nullptr, this, nullptr);
  host_ = host;
  if (host_) connect(Env::of(host_), &Env::chatPaneChanged, this, &ModalHostLogic::follow);
  emit hostChanged();
  follow();
}

void ModalHostLogic::componentComplete() {
  complete_ = true;
  follow();
}

QObject* ModalHostLogic::slot() const {
  if (!host_) return nullptr;
  return modal_slot::choose(Env::of(host_)->chatPane(), host_);
}

// Finds the slot again after the host, its chat pane or the main slot changed. The old slot's
// connection is cut before the new one is made, so only one slot drives refresh() at a time.
void ModalHostLogic::follow() {
  if (!complete_) return;
  QObject* next = slot();
  if (next != slot_) {
    disconnect(slotChanged_);
    slot_ = next;
    if (next != nullptr) {
      const QMetaObject* meta = next->metaObject();
      const int index = meta->indexOfProperty("modal");
      // The slot can be any QObject, so its notify signal is looked up at run time. Without one,
      // refresh() runs only from here.
      if (index >= 0 && meta->property(index).hasNotifySignal()) {
        // refresh() has to stay a declared slot with this exact signature, or indexOfSlot does not
        // find it.
        slotChanged_ = connect(next, meta->property(index).notifySignal(), this,
                               metaObject()->method(metaObject()->indexOfSlot("refresh()")));
      }
    }
  }
  // Runs even when the slot is the same, so a modal already stored before the host completed is
  // picked up.
  refresh();
}

void ModalHostLogic::refresh() {
  std::optional<PresentedModal> next = modal_slot::read(slot_);
  const QString before = currentId();
  // Replaced before the signal, so handlers of currentChanged read the new modal. Only ids are
  // compared: a different modal stored under the same id updates shown_ silently.
  shown_ = std::move(next);
  if (currentId() != before) emit currentChanged();
  watchEscape(shown_.has_value());
}

QVariant ModalHostLogic::current() const {
  return shown_ ? QVariant::fromValue(*shown_) : QVariant();
}

QVariantMap ModalHostLogic::contentProperties() const {
  return shown_ ? shown_->properties() : QVariantMap();
}

bool ModalHostLogic::signalsDone(const QObject* content) {
  if (content == nullptr) return false;
  const QMetaObject* meta = content->metaObject();
  // Starts at 0 to include inherited methods, and matches by name alone, whatever the signal's
  // parameters.
  for (int i = 0; i < meta->methodCount(); ++i) {
    const QMetaMethod method = meta->method(i);
    if (method.methodType() == QMetaMethod::Signal && method.name() == "done") return true;
  }
  return false;
}

void ModalHostLogic::close(const QString& id) {
  const std::optional<PresentedModal> held = modal_slot::read(slot_);
  if (!held || held->id() != id) {
    // Another modal took the slot meanwhile: this one's presenter still closes, the slot stays.
    if (ModalPresenter* presenter = ModalPresenter::byId(id)) presenter->closedByHost();
    return;
  }
  // The presenter goes first so that its own request ends; otherwise it would still want a modal
  // that is no longer in the slot. Its react() often empties the slot already, and clear() then
  // finds nothing to do. `held` is a copy, so it outlives that.
  held->close();
  modal_slot::clear(slot_, id);
}

void ModalHostLogic::deliver(const QString& id, const QVariant& result) {
  // Also after the modal closed (a confirm closes first), while its presenter lives.
  if (ModalPresenter* presenter = ModalPresenter::byId(id)) presenter->deliver(result);
}

void ModalHostLogic::watchEscape(bool on) {
  if (on == watching_) return;
  watching_ = on;
  if (on) {
    // The filter sits on the application and sees events for objects in all windows, which is why
    // eventFilter checks the receiver.
    QCoreApplication::instance()->installEventFilter(this);
  } else if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeEventFilter(this);
  }
  emit escapeWatchedChanged();
}

bool ModalHostLogic::inHostWindow(QObject* receiver) const {
  QQuickWindow* window = host_ ? host_->window() : nullptr;
  if (window == nullptr || receiver == nullptr) return false;
  if (receiver == window) return true;
  if (auto* item = qobject_cast<QQuickItem*>(receiver)) return item->window() == window;
  return false;
}

// Escape arrives in two steps. Accepting the ShortcutOverride tells Qt to deliver the key as an
// ordinary KeyPress instead of firing a shortcut bound to it; the KeyPress then closes the modal.
// Returning true stops the event there, while each false lets it travel on as usual.
bool ModalHostLogic::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Escape) return false;
  constexpr Qt::KeyboardModifiers blocking = Qt::ShiftModifier | Qt::ControlModifier |
                                             Qt::AltModifier | Qt::MetaModifier |
                                             Qt::KeypadModifier;
  if (key->modifiers() & blocking) return false;
  if (!inHostWindow(watched)) return false;
  if (EscapeGate::shared().isOpen()) return false;
  // While an input method composes text, Escape is its own.
  if (QObject* focus = host_->window()->activeFocusItem()) {
    const QVariant preedit = focus->property("preeditText");
    if (preedit.isValid() && !preedit.toString().isEmpty()) return false;
  }
  // Reads the slot itself rather than shown_, so the close uses the id stored at this moment.
  const std::optional<PresentedModal> held = modal_slot::read(slot_);
  if (!held) return false;
  if (type == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  close(held->id());
  return true;
}

}  // namespace vusk::kit
