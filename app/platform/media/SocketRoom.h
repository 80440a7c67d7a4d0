#pragma once
// A room over the room socket (JSON frames): the first frame carries the token; the server then
// sends a welcome with everybody's state, and relays each participant's state, data and leaving,
// and offers, answers and candidates between two peers. An engine adds the media half: what the
// microphone, camera and screen do, and its peer connections over the relayed signals.

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <mutex>

#include "app/platform/media/Media.h"

class QWebSocket;

namespace vusk::media {

// The operations an engine's media half may hold back or refuse.
enum class Operation {
  connect,
  microphone,
  camera,
  screenShare,
  attributes,
  publishData,
  trackStart,
  trackStop
};

// One thread with its event loop for an engine: its sockets, timers and callbacks live there.
class EngineThread {
 public:
  EngineThread();
  ~EngineThread();
  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;
  // Runs f on the engine's thread (later, even when called there).
  void post(std::function<void()> f) const;
  [[nodiscard]] QObject* context() const { return context_; }

 private:
  QThread thread_;
  QObject* context_;
};

// What every participant reports, read under its own lock.
struct ParticipantFields {
  std::optional<std::string> identity, name;
  bool speaking = false, mic = false, camera = false, screen = false;
  std::map<std::string, std::string> attributes;
  std::shared_ptr<VideoTrack> cameraTrack, screenTrack;
};

template <class Base>
class FieldsOf : public Base {
 public:
  [[nodiscard]] std::optional<std::string> identity() const override { return read().identity; }
  [[nodiscard]] std::optional<std::string> name() const override { return read().name; }
  [[nodiscard]] bool speaking() const override { return read().speaking; }
  [[nodiscard]] std::map<std::string, std::string> attributes() const override {
    return read().attributes;
  }
  [[nodiscard]] bool microphoneEnabled() const override { return read().mic; }
  [[nodiscard]] bool cameraEnabled() const override { return read().camera; }
  [[nodiscard]] bool screenShareEnabled() const override { return read().screen; }
  [[nodiscard]] std::shared_ptr<VideoTrack> cameraTrack() const override {
    return read().cameraTrack;
  }
  [[nodiscard]] std::shared_ptr<VideoTrack> screenShareTrack() const override {
    return read().screenTrack;
  }

  [[nodiscard]] ParticipantFields read() const {
    std::lock_guard lock(mu_);
    return fields_;
  }
  template <class F>
  void write(F&& f) {
    std::lock_guard lock(mu_);
    std::forward<F>(f)(fields_);
  }

 private:
  mutable std::mutex mu_;
  ParticipantFields fields_;
};

class RemotePeer final : public FieldsOf<Participant> {};

class SocketRoom;

class LocalPeer final : public FieldsOf<LocalParticipant> {
 public:
  explicit LocalPeer(std::weak_ptr<SocketRoom> room) : room_(std::move(room)) {}
  void setMicrophone(bool enabled, Done done) override;
  void setCamera(bool enabled, std::optional<CaptureOptions> options, Done done) override;
  void setScreenShare(bool enabled, Done done) override;
  void setAttributes(std::map<std::string, std::string> attributes, Done done) override;
  void publishData(QByteArray data, std::string topic, bool reliable, Done done) override;

 private:
  std::weak_ptr<SocketRoom> room_;
};

using TrackDone = std::function<void(std::expected<std::shared_ptr<VideoTrack>, std::string>)>;

// The engine's half of a room. Called on the engine's thread.
class RoomMedia {
 public:
  virtual ~RoomMedia() = default;
  // Before each operation of the room: go({}) lets it run, an error ends it with that error.
  virtual void gate(Operation, std::function<void(Outcome)> go) { go({}); }
  virtual void microphone(bool, Done done) { done({}); }
  // The published track when turned on; nothing when turned off.
  virtual void camera(bool on, std::optional<CaptureOptions> options, TrackDone done) = 0;
  virtual void screenShare(bool on, TrackDone done) = 0;
  // The track a remote participant publishes under `id`.
  virtual std::shared_ptr<VideoTrack> remoteTrack(const std::string& identity,
                                                  const std::string& id) = 0;
  // The same, knowing whether it is the participant's camera or screen share.
  virtual std::shared_ptr<VideoTrack> remoteTrack(const std::string& identity,
                                                  const std::string& id, bool /*screen*/) {
    return remoteTrack(identity, id);
  }
  // Before the room socket opens, with the address of the room's server; a connect that comes
  // after a disconnect tells it again.
  virtual void opening(const QString& /*url*/) {}
  // The room's peers as they come and go (players have no socket and take no offers).
  // weOffer: this side came in after the peer, so it makes the offer.
  virtual void peerJoined(const std::string& /*identity*/, bool /*player*/, bool /*weOffer*/) {}
  virtual void peerLeft(const std::string& /*identity*/) {}
  // An offer, answer or candidate from a peer.
  virtual void signal(const std::string& /*from*/, const QJsonObject& /*frame*/) {}
  // Once the room is gone or disconnected: every peer connection ends.
  virtual void closed() {}
};

class SocketRoom final : public Room, public std::enable_shared_from_this<SocketRoom> {
 public:
  // `media` lives as long as the room; `thread` outlives both.
  static std::shared_ptr<SocketRoom> make(const EngineThread& thread,
                                          std::unique_ptr<RoomMedia> media);
  ~SocketRoom() override;

  void addDelegate(std::weak_ptr<RoomDelegate> delegate) override;
  void connect(QString url, std::string token, Done done) override;
  void disconnect() override;
  [[nodiscard]] ConnectionState connectionState() const override { return state_.load(); }
  [[nodiscard]] std::shared_ptr<LocalParticipant> localParticipant() const override {
    return local_;
  }
  [[nodiscard]] std::map<std::string, std::shared_ptr<Participant>> remoteParticipants()
      const override;

  // For the media half, on the engine's thread: a frame to one peer (offer, answer, candidate).
  void sendSignal(const std::string& to, QJsonObject frame);
  // The local participant's speaking state, from the engine's level detection.
  void setLocalSpeaking(bool speaking);
  [[nodiscard]] RoomMedia& media() const { return *media_; }
  [[nodiscard]] const EngineThread& thread() const { return thread_; }

 private:
  friend class LocalPeer;
  SocketRoom(const EngineThread& thread, std::unique_ptr<RoomMedia> media);

  void onText(const QString& text);
  void onClosed();
  void welcome(const QJsonObject& frame);
  void applyState(const QJsonObject& frame);
  void left(const std::string& identity);
  void data(const QJsonObject& frame);
  void finishConnect(Outcome outcome);
  void dropRemotes();
  void setState(ConnectionState state);
  void sendState();
  void send(const QJsonObject& frame);
  // What a camera or screen share turned on or off does once the media half has its track.
  TrackDone published(bool enabled, bool ParticipantFields::*flag,
                      std::shared_ptr<VideoTrack> ParticipantFields::*slot, Done finish);
  // Runs an operation of the local participant on the engine's thread, through the gate.
  void run(Operation op, Done done, std::function<void(Done)> body);
  template <class F>
  void each(F&& f);

  const EngineThread& thread_;
  std::unique_ptr<RoomMedia> media_;
  std::shared_ptr<LocalPeer> local_;
  std::atomic<ConnectionState> state_{ConnectionState::disconnected};

  mutable std::mutex mu_;  // remotes_ and delegates_, which other threads read
  std::map<std::string, std::shared_ptr<RemotePeer>> remotes_;
  std::vector<std::weak_ptr<RoomDelegate>> delegates_;

  // engine thread only
  QPointer<QWebSocket> socket_;
  std::string token_;
  Done connecting_;
  std::uint64_t attempt_ = 0;  // a connect that is stopped or superseded leaves its callbacks moot
};

// The room address an engine accepts: ws:// on loopback or wss://, with the path /v1/media/{call}.
// The error is the text a connect fails with.
[[nodiscard]] Outcome checkRoomUrl(const QString& url);

// Whether a room's server is on this machine's loopback (127.0.0.0/8, ::1, localhost): then
// everybody in the room is on this machine too.
[[nodiscard]] bool isLoopbackRoom(const QString& url);

// The video track a room shows for a remote participant when the engine carries no picture.
class NamedTrack final : public VideoTrack {
 public:
  explicit NamedTrack(std::string id) : id_(std::move(id)) {}
  [[nodiscard]] std::optional<std::string> id() const override { return id_; }
  void attach(QObject*) override {}
  void detach(QObject*) override {}

 private:
  std::string id_;
};

}  // namespace vusk::media
