#pragma once
// The one call the person is in: its record, the room of the media layer it wraps, the tiles the
// call views draw, the person's own microphone, camera, screen and hand, and the window's layout
// choices. Everything here runs on the main thread; the room's callbacks reach it through
// RoomEvents, which hops to the main thread and skips a session that is gone.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/model/KeyedList.h"
#include "app/platform/media/Media.h"
#include "core/calls.h"

namespace vusk::calls {

// A video track as the views pass it around (app/calls/TrackSink.h declares its metatype).
using TrackRef = std::shared_ptr<media::VideoTrack>;

enum class CallLayout { grid, speaker };
enum class CallPanel { chat, people };

// What the person chose before joining.
struct JoinChoices {
  bool mic = true;
  bool camera = false;
  bool blur = false;
  std::optional<QByteArray> cameraDevice;  // none: the engine's default camera

  // A huddle starts with the microphone on and nothing else.
  [[nodiscard]] static JoinChoices huddle() { return {}; }
  friend bool operator==(const JoinChoices&, const JoinChoices&) = default;
};

// One participant as the views draw it.
struct CallTile {
  std::string id;  // the participant's identity: the person's user id
  std::string userId;
  std::string name;
  bool me = false;
  bool speaking = false;
  bool micOn = false;
  TrackRef camera;  // while the camera is on
  TrackRef screen;  // while the screen is shared
  bool handRaised = false;
  std::optional<std::string> reaction;

  // Tracks compare by their ids (a missing track and one without an id alike); userId and me
  // follow from id.
  friend bool operator==(const CallTile& a, const CallTile& b);
};

class CallSession;

// The room's delegate. Held by the room weakly and by its session strongly; every callback is
// posted to the main thread, where the session is read and skipped when it is gone.
class RoomEvents final : public media::RoomDelegate,
                         public std::enable_shared_from_this<RoomEvents> {
 public:
  explicit RoomEvents(CallSession* session) : session_(session) {}

  // Runs f on the main thread with the session, unless the events or the session are gone by
  // then. Safe from any thread.
  static void toSession(const std::weak_ptr<RoomEvents>& events,
                        std::function<void(CallSession&)> f);
  // Whether data on `topic` is a reaction to show: valid UTF-8 of at most 64 bytes and two
  // characters.
  [[nodiscard]] static std::optional<QString> reactionOf(const QByteArray& data,
                                                         const std::string& topic);

  void connectionStateChanged(media::Room&, media::ConnectionState) override { changed(); }
  void participantConnected(media::Room&, const std::shared_ptr<media::Participant>&) override {
    changed();
  }
  void participantDisconnected(media::Room&, const std::shared_ptr<media::Participant>&) override {
    changed();
  }
  void speakersChanged(media::Room&) override { changed(); }
  void attributesChanged(media::Room&, const std::shared_ptr<media::Participant>&) override {
    changed();
  }
  void nameChanged(media::Room&, const std::shared_ptr<media::Participant>&) override { changed(); }
  void localTrackPublished(media::Room&) override { changed(); }
  void localTrackUnpublished(media::Room&) override { changed(); }
  void trackSubscribed(media::Room&, const std::shared_ptr<media::Participant>&) override {
    changed();
  }
  void trackUnsubscribed(media::Room&, const std::shared_ptr<media::Participant>&) override {
    changed();
  }
  void trackUnpublished(media::Room&, const std::shared_ptr<media::Participant>&) override {
    changed();
  }
  void muteChanged(media::Room&, const std::shared_ptr<media::Participant>&) override { changed(); }
  void dataReceived(media::Room&, const QByteArray& data, const std::string& topic,
                    const std::shared_ptr<media::Participant>& sender) override;

 private:
  void changed();
  QPointer<CallSession> session_;  // read on the main thread only
};

class CallSession : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by a join")
  Q_PROPERTY(QVariantMap info READ qmlInfo NOTIFY infoChanged)
  Q_PROPERTY(QString title READ title NOTIFY infoChanged)
  Q_PROPERTY(vusk::app::KeyedList* tiles READ tileList CONSTANT)
  Q_PROPERTY(bool micOn READ micOn NOTIFY micOnChanged)
  Q_PROPERTY(bool cameraOn READ cameraOn NOTIFY cameraOnChanged)
  Q_PROPERTY(bool sharing READ sharing NOTIFY sharingChanged)
  Q_PROPERTY(bool handRaised READ handRaised NOTIFY handRaisedChanged)
  Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
  // "chat", "people", or "" for no side panel.
  Q_PROPERTY(QString panel READ panelText WRITE setPanelText NOTIFY panelChanged)
  // "grid" or "speaker".
  Q_PROPERTY(QString layout READ layoutText WRITE setLayoutText NOTIFY layoutChanged)
  // "" for none; the view clears it.
  Q_PROPERTY(QString error READ errorText WRITE setErrorText NOTIFY errorChanged)
  Q_PROPERTY(double joinedAtMs READ joinedAtMs CONSTANT)
  Q_PROPERTY(QString heading READ heading NOTIFY infoChanged)
  Q_PROPERTY(QString kind READ kind NOTIFY infoChanged)
  Q_PROPERTY(QString chatChannelId READ chatChannelId NOTIFY infoChanged)
  Q_PROPERTY(QString chatChannelName READ chatChannelName NOTIFY infoChanged)
  Q_PROPERTY(QString messageId READ messageId NOTIFY infoChanged)

 public:
  // Waits `after` on the main thread, then runs the callback unless the session is gone.
  using Timer = std::function<void(std::chrono::milliseconds after, std::function<void()>)>;
  static constexpr std::chrono::milliseconds kReactionLife{3000};

  CallSession(const JoinedCall& joined, std::shared_ptr<media::Engine> engine,
              QObject* parent = nullptr);
  ~CallSession() override;

  // Connects and publishes; its failures stay in `error`. Stops at each step once closed.
  QCoro::Task<> start(QString url, std::string token, JoinChoices choices);
  // Marks the session left and starts the room's disconnection; nothing it started goes on.
  void close();
  [[nodiscard]] bool closed() const { return closed_; }

  Q_INVOKABLE void toggleMic();
  Q_INVOKABLE void toggleCamera();
  Q_INVOKABLE void toggleShare();
  Q_INVOKABLE void toggleHand();
  // Sends one emoji to the room and shows it on the person's own tile.
  Q_INVOKABLE void react(const QString& emoji);
  // Shows a reaction on a participant's tile for three seconds.
  void show(const std::string& emoji, const std::string& identity);
  // Rebuilds the tiles from the room; the list is replaced only when it differs.
  void refresh();

  [[nodiscard]] const CallInfo& info() const { return info_; }
  void setInfo(CallInfo info);
  [[nodiscard]] const std::vector<CallTile>& tiles() const { return tiles_; }
  [[nodiscard]] const CallTile* sharer() const;
  [[nodiscard]] const CallTile* speaker() const;
  [[nodiscard]] bool micOn() const { return micOn_; }
  [[nodiscard]] bool cameraOn() const { return cameraOn_; }
  [[nodiscard]] bool sharing() const { return sharing_; }
  [[nodiscard]] bool handRaised() const { return handRaised_; }
  [[nodiscard]] bool connected() const { return connected_; }
  [[nodiscard]] std::optional<CallPanel> panel() const { return panel_; }
  void setPanel(std::optional<CallPanel> panel);
  [[nodiscard]] CallLayout layout() const { return layout_; }
  void setLayout(CallLayout layout);
  [[nodiscard]] const std::optional<std::string>& error() const { return error_; }
  void setError(std::optional<std::string> error);
  [[nodiscard]] media::Room& room() const { return *room_; }
  [[nodiscard]] std::shared_ptr<media::VideoProcessor> blurProcessor() const { return blur_; }

  // The workspace and client of the join: the leave, the chat and the record read go there.
  [[nodiscard]] const std::string& workspaceId() const { return workspaceId_; }
  void setWorkspace(std::string workspaceId) { workspaceId_ = std::move(workspaceId); }

  void setTimer(Timer timer) { timer_ = std::move(timer); }

  [[nodiscard]] QVariantMap qmlInfo() const;
  [[nodiscard]] QString title() const;
  // The record's fields one by one, for typed reads; a missing one reads "".
  [[nodiscard]] QString heading() const;
  [[nodiscard]] QString kind() const;
  [[nodiscard]] QString chatChannelId() const;
  [[nodiscard]] QString chatChannelName() const;
  [[nodiscard]] QString messageId() const;
  [[nodiscard]] app::KeyedList* tileList() const { return tileList_.get(); }
  [[nodiscard]] QString panelText() const;
  void setPanelText(const QString& text);
  [[nodiscard]] QString layoutText() const;
  void setLayoutText(const QString& text);
  [[nodiscard]] QString errorText() const;
  void setErrorText(const QString& text);
  [[nodiscard]] double joinedAtMs() const { return double(joinedAtMs_); }

 Q_SIGNALS:
  void infoChanged();
  void tilesChanged();
  void micOnChanged();
  void cameraOnChanged();
  void sharingChanged();
  void handRaisedChanged();
  void connectedChanged();
  void panelChanged();
  void layoutChanged();
  void errorChanged();

 private:
  // Publishes or unpublishes the camera; cameraOn follows a success.
  QCoro::Task<media::Outcome> setCamera(bool on);
  void setMicOn(bool on);
  void setCameraOn(bool on);
  void setSharing(bool on);
  void setHandRaised(bool on);
  void setConnected(bool on);
  [[nodiscard]] CallTile tileOf(const media::Participant& p, bool me,
                                const std::map<std::string, std::string>& names) const;
  // A completion that runs f on the main thread while the session lives.
  [[nodiscard]] media::Done onMain(std::function<void(CallSession&, media::Outcome)> f) const;

  CallInfo info_;
  std::shared_ptr<media::Engine> engine_;  // lives as long as the room
  std::shared_ptr<media::Room> room_;
  std::vector<CallTile> tiles_;
  std::unique_ptr<app::KeyedList> tileList_;
  bool micOn_ = true;
  bool cameraOn_ = false;
  bool sharing_ = false;
  bool handRaised_ = false;
  bool connected_ = false;
  std::optional<CallPanel> panel_ = CallPanel::chat;
  CallLayout layout_ = CallLayout::grid;
  std::optional<std::string> error_;
  qint64 joinedAtMs_ = 0;
  std::map<std::string, std::string> reactions_;
  std::shared_ptr<RoomEvents> events_;
  std::optional<QByteArray> cameraDevice_;
  bool blurWanted_ = false;
  std::shared_ptr<media::VideoProcessor> blur_;
  std::string workspaceId_;
  Timer timer_;
  bool closed_ = false;
};

// The text of an error the media layer gave, after the calls' own sentence.
[[nodiscard]] std::string connectFailure(const std::string& why);

}  // namespace vusk::calls

template <>
struct vusk::app::RowTraits<vusk::calls::CallTile> {
  static KeyRef key(const calls::CallTile& t, std::size_t) { return {"", t.id}; }
  static std::span<const RowRole<calls::CallTile>> roles();
};
