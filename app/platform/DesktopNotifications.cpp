/*
 * Sends notifications over the given D-Bus connection and turns the service's signals into closed
 * and clicked. notify() holds notes in waiting_ until GetCapabilities has answered, because that
 * answer decides whether bodies are escaped; once markup_ is set, notes go straight to send(). An
 * activation token arrives apart from its click and waits in tokens_ under the notification's id,
 * where onAction() takes it or onClosed() drops it.
 */
#include "app/platform/DesktopNotifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace vusk::app::platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
}  // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
  bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
               SLOT(onClosed(uint, uint)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(onAction(uint, QString)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
               SLOT(onToken(uint, QString)));
}

bool DesktopNotifications::available() const {
  if (!bus_.isConnected() || bus_.interface() == nullptr) return false;
  return bus_.interface()->isServiceRegistered(kService).value();
}

// Makes one pass over the source and writes to a separate string, so the ampersand of an entity
// just written is not escaped again.
QString DesktopNotifications::escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'&')
      out += QStringLiteral("&amp;");
    else if (c == u'<')
      out += QStringLiteral("&lt;");
    else if (c == u'>')
      out += QStringLiteral("&gt;");
    else
      out += c;
  }
  return out;
}

void DesktopNotifications::notify(const QString& title, const QString& body, bool sound,
                                  std::function<void(uint)> sent) {
  Pending note{title, body, sound, std::move(sent)};
  if (markup_) {
    send(std::move(note));
    return;
  }
  waiting_.push_back(std::move(note));
  // One question serves all notes that arrive while it is open; they wait in order behind the
  // first.
  if (asking_) return;
  asking_ = true;
  auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                             QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QStringList> reply = *w;
    asking_ = false;
    // A service that cannot say what it reads gets the plain text.
    markup_ = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
    // markup_ has a value from here on, even after an error, so the question is not repeated. The
    // list is moved out and reset before sending, so no note can go out twice.
    auto notes = std::move(waiting_);
    waiting_.clear();
    for (auto& n : notes) send(std::move(n));
  });
}

// Needs markup_ to be set, as it is dereferenced below; notify() sees to that on both of its
// paths.
void DesktopNotifications::send(Pending note) {
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("vusk"));
  if (note.sound)
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
  else
    hints.insert(QStringLiteral("suppress-sound"), true);
  auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // The 0 replaces no earlier notification and the -1 leaves the expiry to the service. The
  // explicit uint and int fix the D-Bus argument types. The title goes unescaped, since
  // body-markup concerns the body alone.
  call << QStringLiteral("Vusk") << uint(0) << QStringLiteral("vusk") << note.title
       << (*markup_ ? escaped(note.body) : note.body)
       << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << int(-1);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  // The watcher is a child of this object, so destroying the object first means sent is not
  // called.
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [sent = std::move(note.sent)](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            if (sent) sent(reply.isError() ? 0 : reply.value());
          });
}

void DesktopNotifications::close(uint id) {
  auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                             QStringLiteral("CloseNotification"));
  call << id;
  bus_.asyncCall(call);
}

void DesktopNotifications::onClosed(uint id, uint /*reason*/) {
  tokens_.remove(id);
  Q_EMIT closed(id);
}

void DesktopNotifications::onAction(uint id, const QString& key) {
  // Returning here leaves the token stored, since take() below is what removes it.
  if (key != QStringLiteral("default")) return;
  // take() hands a token out once; with none stored for the id, clicked carries an empty string.
  Q_EMIT clicked(id, tokens_.take(id));
}

void DesktopNotifications::onToken(uint id, const QString& token) { tokens_.insert(id, token); }

}  // namespace vusk::app::platform
