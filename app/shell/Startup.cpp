/*
 * Prepares what surrounds the windows of one start. The profile decides the title, the frame key
 * and the socket name. A later start connects with handOver() to the socket the first opened with
 * listen(), and its texts come out there as handedOver once the connection closes. FrameSaver
 * writes and reads frames in one text format, and LinkQueue holds links until it has a handler.
 * Windows keeps guarded pointers, so a chat window that deletes itself needs no unregistering.
 */
#include "app/shell/Startup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <cstring>

#include "app/chat/ChatPane.h"
#include "app/chat/ChatState.h"
#include "app/model/SessionCore.h"
#include "app/services/AppEnv.h"

namespace vusk::shell {

OptText profileFromArgv(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--profile") != 0) continue;
    // A --profile with nothing after it counts as no profile.
    if (i + 1 >= argc) return std::nullopt;
    return std::string(argv[i + 1]);
  }
  return std::nullopt;
}

QString mainWindowTitle(const OptText& profile) {
  if (!profile) return QStringLiteral("Vusk");
  return QStringLiteral("Vusk (%1)").arg(QString::fromStdString(*profile));
}

std::string mainFrameKey(const OptText& profile) {
  // An empty profile is still a profile: its key ends in the dash and stays apart from the plain
  // key.
  return profile ? "window.frame.VuskMain-" + *profile : std::string("window.frame.VuskMain");
}

std::string frameText(const QRect& frame) {
  return QStringLiteral("{{%1, %2}, {%3, %4}}")
      .arg(frame.x())
      .arg(frame.y())
      .arg(frame.width())
      .arg(frame.height())
      .toStdString();
}

std::optional<QRect> parseFrameText(const std::string& text) {
  // Only the position may be negative, as on a screen left of the first. Decimals are rounded:
  // "{{10.5, -3}, {800, 600}}" gives x 11, y -3, width 800 and height 600.
  static const QRegularExpression form(QStringLiteral(
      R"(^\s*\{\s*\{\s*(-?\d+(?:\.\d+)?)\s*,\s*(-?\d+(?:\.\d+)?)\s*\}\s*,\s*\{\s*(\d+(?:\.\d+)?)\s*,\s*(\d+(?:\.\d+)?)\s*\}\s*\}\s*$)"));
  const auto match = form.match(QString::fromStdString(text));
  if (!match.hasMatch()) return std::nullopt;
  auto n = [&](int i) { return qRound(match.captured(i).toDouble()); };
  return QRect(n(1), n(2), n(3), n(4));
}

std::optional<QRect> restorableFrame(const std::optional<std::string>& text,
                                     const std::vector<QRect>& screens) {
  if (!text) return std::nullopt;
  const auto frame = parseFrameText(*text);
  // Both sizes must exceed 200: 200 by 600 is refused, 201 by 201 passes.
  if (!frame || frame->width() <= 200 || frame->height() <= 200) return std::nullopt;
  // Touching one screen is enough; a frame left on a screen that is gone gives none.
  for (const auto& screen : screens)
    if (screen.intersects(*frame)) return frame;
  return std::nullopt;
}

FrameSaver::FrameSaver(std::shared_ptr<app::Prefs> prefs, std::string key)
    : prefs_(std::move(prefs)), key_(std::move(key)) {}

std::optional<QRect> FrameSaver::restore(const std::vector<QRect>& screens) const {
  return restorableFrame(prefs_->text(key_), screens);
}

void FrameSaver::save(const QRect& frame, bool fullScreen) {
  if (restoring_ || fullScreen) return;
  prefs_->setText(key_, frameText(frame));
}

void LinkQueue::push(const QString& text) {
  // Parsed only to drop what is no link: a QUrl folds the scheme's and the host's case, and the
  // link's own reader needs them as they were written.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return;
  if (handler_)
    handler_(text);
  else
    waiting_.append(text);
}

void LinkQueue::attach(Handler handler) {
  handler_ = std::move(handler);
  // An empty handler puts the queue back to waiting.
  if (!handler_) return;
  // The list is emptied before the loop, so a link pushed from inside the handler goes straight to
  // it and does not change the list being walked.
  const auto waiting = std::exchange(waiting_, {});
  for (const auto& text : waiting) handler_(text);
}

QString InstanceGate::socketName(const OptText& profile, const QString& runtimeDir) {
  // The marker keeps "no profile" apart from the empty profile.
  const QByteArray seed = profile ? "profile:" + QByteArray::fromStdString(*profile) : "main";
  // Sixteen hex digits keep the name short and plain whatever the profile contains, as socket
  // paths have a tight length limit on Unix.
  const auto hash = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(16);
  return QDir(runtimeDir).filePath(QStringLiteral("vusk-") + QString::fromLatin1(hash));
}

bool InstanceGate::handOver(const QString& name, const QStringList& texts, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QByteArray payload = texts.join(QLatin1Char('\n')).toUtf8();
  if (payload.size() > kMaxHandOver) payload.clear();  // the window still comes forward
  socket.write(payload);
  socket.flush();
  socket.disconnectFromServer();
  // Closing may still have bytes to write, and a caller that exits right after would lose them.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

InstanceGate::InstanceGate(QObject* parent) : QObject(parent) {
  // The option takes effect only when set before listen().
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &InstanceGate::accept);
}

bool InstanceGate::listen(const QString& name) {
  if (server_.listen(name)) return true;
  QLocalServer::removeServer(name);
  return server_.listen(name);
}

void InstanceGate::accept() {
  while (auto* socket = server_.nextPendingConnection()) {
    // Both handlers of a connection share this buffer and flag, which live as long as the
    // connections holding them.
    auto buffer = std::make_shared<QByteArray>();
    auto overflow = std::make_shared<bool>(false);
    connect(socket, &QLocalSocket::readyRead, this, [socket, buffer, overflow] {
      const auto chunk = socket->readAll();
      // With 60000 bytes held, a chunk of 6000 makes 66000, over the limit of 65536. The flag is
      // set before abort(), since that can emit disconnected at once and its handler must see it.
      if (buffer->size() + chunk.size() > kMaxHandOver) {
        *overflow = true;
        socket->abort();
        return;
      }
      buffer->append(chunk);
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer, overflow] {
      // Takes in bytes that no readyRead has delivered yet.
      buffer->append(socket->readAll());
      socket->deleteLater();
      QStringList texts;
      if (!*overflow && buffer->size() <= kMaxHandOver)
        for (const auto& line : QString::fromUtf8(*buffer).split(QLatin1Char('\n')))
          if (!line.isEmpty()) texts.append(line);
      // Emitted even with no texts, so a start without links still brings this instance forward.
      Q_EMIT handedOver(texts);
    });
  }
}

Windows::Windows(QObject* parent) : QObject(parent) {
  if (auto* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &Windows::closeChats);
}

QWindow* Windows::openChat(const std::string& channelId, const Factory& make) {
  if (auto* open = chat(channelId)) {
    open->show();
    open->raise();
    open->requestActivate();
    return open;
  }
  QWindow* window = make ? make(channelId) : nullptr;
  if (!window) return nullptr;
  // Also replaces the null pointer left by an earlier window of the channel.
  chats_[channelId] = window;
  return window;
}

QWindow* Windows::chat(const std::string& channelId) const {
  const auto it = chats_.find(channelId);
  return it == chats_.end() ? nullptr : it->second.data();
}

void Windows::closeChats() {
  // Emptied first, so whatever closing sets off finds no chat windows and cannot disturb the loop.
  auto chats = std::exchange(chats_, {});
  for (auto& [id, window] : chats) {
    if (!window) continue;
    window->close();
    window->deleteLater();  // also when it was hidden already, so closing changed nothing
  }
}

void Windows::workspaceChanged(const OptText& workspaceId) {
  if (!workspaceId) closeChats();
}

QWindow* makeChatWindow(QQmlEngine& engine, chat::ChatState& chat, const std::string& channelId) {
  QQmlComponent scene(&engine, QUrl(QStringLiteral("qrc:/Vusk/Shell/ChatWindowScene.qml")));
  auto* pane = new chat::ChatPane(channelId.empty() ? std::nullopt : std::optional(channelId));
  QObject* made = scene.createWithInitialProperties(
      {{QStringLiteral("channelId"), QString::fromStdString(channelId)},
       {QStringLiteral("pane"), QVariant::fromValue<QObject*>(pane)}});
  auto* window = qobject_cast<QQuickWindow*>(made);
  if (window == nullptr) {
    qWarning("chat window: %s", qPrintable(scene.errorString()));
    // Either nothing was made or the root is no window; the pane has no parent yet and must be
    // deleted by hand.
    delete made;
    delete pane;
    return nullptr;
  }
  // Keeps the QML engine's garbage collector from deleting a window that C++ still points to.
  QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
  pane->setParent(window);
  chat.attach(pane);
  // The chat state may be gone before the window, so the handler checks it before detaching.
  QPointer<chat::ChatState> owner(&chat);
  QObject::connect(window, &QWindow::visibleChanged, window, [window, pane, owner](bool shown) {
    // Hiding is what ends the window: the pane is detached while it still exists, then goes with
    // its parent.
    if (shown) return;
    if (owner) owner->detach(pane);
    window->deleteLater();
  });
  window->show();
  return window;
}

}  // namespace vusk::shell
