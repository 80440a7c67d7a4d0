#pragma once
// What the program does before and around its windows: the title and frame key a profile gives,
// the saved main-window frame, links waiting for the main window, one running instance per
// profile, and the registry of open windows.

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QQmlEngine;

namespace vusk::app {
class SessionCore;
class Prefs;
}  // namespace vusk::app

namespace vusk::chat {
class ChatState;
}

namespace vusk::shell {

using OptText = std::optional<std::string>;

// The profile from the raw arguments, read before the application object takes its own options.
[[nodiscard]] OptText profileFromArgv(int argc, const char* const* argv);
// "Vusk", or "Vusk (" + profile + ")".
[[nodiscard]] QString mainWindowTitle(const OptText& profile);
// "window.frame.VuskMain", or "window.frame.VuskMain-" + profile.
[[nodiscard]] std::string mainFrameKey(const OptText& profile);

// "{{x, y}, {w, h}}".
[[nodiscard]] std::string frameText(const QRect& frame);
// The rectangle of a frame text; none when it does not parse.
[[nodiscard]] std::optional<QRect> parseFrameText(const std::string& text);
// The stored frame worth putting back: larger than 200 in both sizes and touching the visible
// area of one of the screens.
[[nodiscard]] std::optional<QRect> restorableFrame(const std::optional<std::string>& text,
                                                   const std::vector<QRect>& screens);

// Keeps the main window's frame under one key. Nothing is saved until the delayed restore has
// run, nor in full screen, so neither the first placement nor the full-screen size is kept.
class FrameSaver {
 public:
  FrameSaver(std::shared_ptr<app::Prefs> prefs, std::string key);
  // The frame to apply now (at first show, and again when the delayed restore runs).
  [[nodiscard]] std::optional<QRect> restore(const std::vector<QRect>& screens) const;
  // Ends the restoring time; call after the delayed restore.
  void restored() { restoring_ = false; }
  [[nodiscard]] bool restoring() const { return restoring_; }
  void save(const QRect& frame, bool fullScreen);
  [[nodiscard]] const std::string& key() const { return key_; }

 private:
  std::shared_ptr<app::Prefs> prefs_;
  std::string key_;
  bool restoring_ = true;
};

// Links that arrive before the main window is first shown wait here; once a handler is attached
// they go to it in arrival order, and later ones at once.
class LinkQueue {
 public:
  // A link goes on as the text it arrived as.
  using Handler = std::function<void(const QString&)>;
  // Texts that are not URLs are dropped.
  void push(const QString& text);
  void attach(Handler handler);
  [[nodiscard]] const QStringList& waiting() const { return waiting_; }

 private:
  Handler handler_;
  QStringList waiting_;
};

// One running instance per profile: the first listens on a user-only local socket, a later start
// hands its link arguments over and exits.
class InstanceGate : public QObject {
  Q_OBJECT

 public:
  // A hand-over carries at most this much; a longer one is cut off and dropped whole.
  static constexpr qsizetype kMaxHandOver = 64 * 1024;

  // The socket's path: the runtime folder and a name from a hash of the profile.
  static QString socketName(const OptText& profile, const QString& runtimeDir);
  // Sends the texts to a running instance; true when one took them.
  static bool handOver(const QString& name, const QStringList& texts, int timeoutMs = 1000);

  explicit InstanceGate(QObject* parent = nullptr);
  // Starts listening, replacing a socket left by an instance that is gone.
  bool listen(const QString& name);

 Q_SIGNALS:
  // A later start asked this one to come forward with its texts.
  void handedOver(const QStringList& texts);

 private:
  void accept();
  QLocalServer server_;
};

// The open windows: the main window and one chat window per channel id. At quit the chat windows
// still open close, so the application's last pass deletes them before the engine goes.
class Windows : public QObject {
  Q_OBJECT

 public:
  using Factory = std::function<QWindow*(const std::string& channelId)>;
  explicit Windows(QObject* parent = nullptr);

  void setMain(QWindow* window) { main_ = window; }
  [[nodiscard]] QWindow* main() const { return main_; }
  // Raises the chat window of the channel, making it first when none is open.
  QWindow* openChat(const std::string& channelId, const Factory& make);
  [[nodiscard]] QWindow* chat(const std::string& channelId) const;
  // Closes and deletes every chat window (their workspace is gone, or the application quits).
  void closeChats();
  // Follows the current workspace: when there is none, the chat windows close.
  void workspaceChanged(const OptText& workspaceId);

 private:
  QPointer<QWindow> main_;
  std::map<std::string, QPointer<QWindow>> chats_;
};

// The pop-out chat window of a channel, made in the engine with a chat pane of its own that the
// chat's state fills. Closing the window destroys it and its pane.
QWindow* makeChatWindow(QQmlEngine& engine, chat::ChatState& chat, const std::string& channelId);

}  // namespace vusk::shell
