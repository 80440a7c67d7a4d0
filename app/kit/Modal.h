#pragma once
// In-window modals. A window has one slot: a QObject with a `modal` property (QVariant holding a
// PresentedModal, or nothing) - the session core for the main window, the chat pane for a chat
// window. Presenters store their modal in the slot of the window they are in; the window's host
// shows it and closes it (by its id only). EscapeGate lists components that keep Escape for now.

#include <QtQml/qqmlregistration.h>

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QSet>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace vusk::kit {

class ModalPresenter;

// The five card widths, in points at scale 1.0.
class ModalSize : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  enum Size { Small, Compact, Medium, Large, Wide };
  Q_ENUM(Size)
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] static int baseWidth(int size);
};

// One presentation: the presenter's id, the content file, the properties given at presentation,
// the presenter's chat pane, and the way back to the presenter.
class PresentedModal {
  Q_GADGET
  QML_VALUE_TYPE(presentedModal)
  Q_PROPERTY(QString id READ id CONSTANT)
  Q_PROPERTY(QUrl source READ source CONSTANT)
  Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
  Q_PROPERTY(QObject* chatPane READ chatPane CONSTANT)

 public:
  PresentedModal() = default;
  PresentedModal(QString id, QUrl source, QVariantMap properties, QObject* chatPane,
                 ModalPresenter* presenter);

  [[nodiscard]] const QString& id() const { return id_; }
  [[nodiscard]] const QUrl& source() const { return source_; }
  [[nodiscard]] const QVariantMap& properties() const { return properties_; }
  [[nodiscard]] QObject* chatPane() const { return chatPane_; }
  [[nodiscard]] ModalPresenter* presenter() const { return presenter_; }
  // Tells the presenter, while it lives, that its modal is closing.
  void close() const;

 private:
  QString id_;
  QUrl source_;
  QVariantMap properties_;
  QPointer<QObject> chatPane_;
  QPointer<ModalPresenter> presenter_;
};

// The slot protocol, shared by presenters, hosts and tests.
namespace modal_slot {
// The slot of a window: the chat pane when there is one, else the main window's.
[[nodiscard]] QObject* choose(QObject* chatPane, QObject* context);
[[nodiscard]] std::optional<PresentedModal> read(QObject* slot);
void store(QObject* slot, const PresentedModal& modal);
// Empties the slot only while it holds the modal with this id.
bool clear(QObject* slot, const QString& id);
}  // namespace modal_slot

// Where the main window's slot is when the session core is not installed as the "Vusk" singleton
// (tests, the gallery).
class ModalSlots : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QObject* main READ main WRITE setMain NOTIFY mainChanged)

 public:
  [[nodiscard]] static ModalSlots& shared();
  static ModalSlots* create(QQmlEngine*, QJSEngine*);
  [[nodiscard]] QObject* main() const { return main_; }
  void setMain(QObject* slot);
  // The main slot: the one set here, else the session core singleton of the engine.
  [[nodiscard]] static QObject* mainFor(QObject* context);

 signals:
  void mainChanged();

 private:
  ModalSlots() = default;
  QPointer<QObject> main_;
};

// Asks for a modal while `presented` is true (or `item` holds a value): `source` is the content's
// QML file, `properties` its initial values, taken when the modal is shown.
class ModalPresenter : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool presented READ presented WRITE setPresented NOTIFY presentedChanged)
  Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY itemChanged)
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QVariantMap properties READ properties WRITE setProperties NOTIFY propertiesChanged)
  Q_PROPERTY(QString modalId READ modalId CONSTANT)

 public:
  explicit ModalPresenter(QObject* parent = nullptr);
  ~ModalPresenter() override;
  // The living presenter of the modal with this id.
  [[nodiscard]] static ModalPresenter* byId(const QString& id);

  [[nodiscard]] bool presented() const { return presented_; }
  void setPresented(bool presented);
  [[nodiscard]] QVariant item() const { return item_; }
  void setItem(const QVariant& item);
  [[nodiscard]] QUrl source() const { return source_; }
  void setSource(const QUrl& source);
  [[nodiscard]] QVariantMap properties() const { return properties_; }
  void setProperties(const QVariantMap& properties);
  [[nodiscard]] const QString& modalId() const { return id_; }

  void classBegin() override {}
  void componentComplete() override;

  // From the modal's content, through its host: a result for the presenter.
  void deliver(const QVariant& result);
  void closedByHost();

 signals:
  void presentedChanged();
  void itemChanged();
  void sourceChanged();
  void propertiesChanged();
  void done(const QVariant& result);

 private:
  [[nodiscard]] bool wanted() const { return presented_ || isPresent(item_); }
  static bool isPresent(const QVariant& item);
  void react();
  [[nodiscard]] QObject* slot() const;

  bool presented_ = false;
  QVariant item_;
  QUrl source_;
  QVariantMap properties_;
  QString id_;
  bool complete_ = false;
  bool wasWanted_ = false;
};

// The set of components that keep Escape for themselves while it is not empty.
class EscapeGate : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged)

 public:
  [[nodiscard]] static EscapeGate& shared();
  static EscapeGate* create(QQmlEngine*, QJSEngine*);
  Q_INVOKABLE void open(QObject* owner);
  Q_INVOKABLE void close(QObject* owner);
  [[nodiscard]] bool isOpen() const { return !owners_.isEmpty(); }

 signals:
  void openChanged();

 private:
  EscapeGate() = default;
  QSet<QObject*> owners_;
};

// The host's logic: the slot it shows, the close of step "by id", and Escape for its window while
// a modal shows.
class ModalHostLogic : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* host READ host WRITE setHost NOTIFY hostChanged)
  Q_PROPERTY(QVariant current READ current NOTIFY currentChanged)
  Q_PROPERTY(QString currentId READ currentId NOTIFY currentChanged)
  Q_PROPERTY(bool escapeWatched READ escapeWatched NOTIFY escapeWatchedChanged)

 public:
  explicit ModalHostLogic(QObject* parent = nullptr);
  ~ModalHostLogic() override;

  [[nodiscard]] QQuickItem* host() const { return host_; }
  void setHost(QQuickItem* host);
  [[nodiscard]] QVariant current() const;
  [[nodiscard]] QString currentId() const { return shown_ ? shown_->id() : QString(); }
  [[nodiscard]] bool escapeWatched() const { return watching_; }

  // Closes the modal with this id: its presenter, then the slot while it still holds that modal.
  Q_INVOKABLE void close(const QString& id);
  // A result from the content of the modal with this id, for its presenter while it lives.
  Q_INVOKABLE void deliver(const QString& id, const QVariant& result);
  // The content made for a modal starts from its presentation's properties.
  Q_INVOKABLE [[nodiscard]] QVariantMap contentProperties() const;
  // Whether the content reports its result with a `done` signal, which the host passes on; a
  // content may instead hold a function in a `done` property, which it calls itself.
  Q_INVOKABLE [[nodiscard]] static bool signalsDone(const QObject* content);

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void hostChanged();
  void currentChanged();
  void escapeWatchedChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void refresh();

 private:
  void follow();
  void watchEscape(bool on);
  [[nodiscard]] QObject* slot() const;
  [[nodiscard]] bool inHostWindow(QObject* receiver) const;

  QPointer<QQuickItem> host_;
  QPointer<QObject> slot_;
  QMetaObject::Connection slotChanged_;
  std::optional<PresentedModal> shown_;
  bool watching_ = false;
  bool complete_ = false;
};

}  // namespace vusk::kit
