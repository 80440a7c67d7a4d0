/*
 * Runs one side of a call over a web socket. Requests from callers are posted to the engine's
 * thread, pass the media half's gate, change the local fields and go out as JSON frames. Incoming
 * frames enter through onText, which updates the remote participants and then tells the delegates
 * what changed. A connect is complete once the welcome has been applied, not when the socket
 * opens. The connection's own fields stay on the engine's thread without a lock, while mu_ guards
 * the remotes and delegates and is released before a delegate is called.
 */
#include "app/platform/media/SocketRoom.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QWebSocket>
#include <cstring>

namespace vusk::media {

namespace {

constexpr std::uint16_t kRefusedCode = 4401;

bool isLoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(host) && address.isLoopback();
}

// A missing, null or non-string value gives nullopt, while an empty string stays a value.
std::optional<std::string> text(const QJsonValue& v) {
  if (!v.isString()) return std::nullopt;
  return v.toString().toStdString();
}

}  // namespace

Outcome checkRoomUrl(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  static const QRegularExpression kPath(QStringLiteral("^/v1/media/[^/]+$"));
  const QString scheme = u.scheme().toLower();
  const bool schemeOk =
      scheme == QLatin1String("wss") || (scheme == QLatin1String("ws") && isLoopbackHost(u.host()));
  if (u.isValid() && schemeOk && kPath.match(u.path()).hasMatch()) return {};
  return std::unexpected(noEngineFor(u));
}

// Looks at the host alone; the scheme and path are left to checkRoomUrl.
bool isLoopbackRoom(const QString& url) { return isLoopbackHost(QUrl(url).host()); }

// ---- EngineThread

EngineThread::EngineThread() : context_(new QObject) {
  thread_.setObjectName(QStringLiteral("vusk-media"));
  // The context has no parent, which moveToThread requires, and it moves before the thread starts,
  // so the first posted call already finds its receiver there.
  context_->moveToThread(&thread_);
  // Qt still handles deferred deletion after the event loop has ended, so the context is destroyed
  // on its own thread.
  QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
  thread_.start();
}

EngineThread::~EngineThread() {
  thread_.quit();
  // A QThread must not be destroyed while it runs. The wait also means this destructor has to run
  // on some other thread, since a thread can't wait for itself.
  thread_.wait();
}

// The queued connection keeps the order of posting, so calls made one after another from one
// thread run in that order.
void EngineThread::post(std::function<void()> f) const {
  QMetaObject::invokeMethod(context_, std::move(f), Qt::QueuedConnection);
}

// ---- LocalPeer: each operation runs on the engine's thread

void LocalPeer::setMicrophone(bool enabled, Done done) {
  // The room owns this peer, so the peer holds it weakly; a strong pointer would keep both alive
  // forever. With the room gone, done runs at once on the caller's thread.
  auto room = room_.lock();
  if (!room) return done(std::unexpected(kNotConnected));
  room->run(Operation::microphone, std::move(done), [room, enabled](Done finish) {
    room->media().microphone(enabled, [room, enabled, finish](Outcome r) {
      if (r) {
        // The flag changes only after the engine has succeeded, so a failure leaves it as it was
        // and sends nothing. The write comes before sendState, which reads these fields.
        room->local_->write([&](ParticipantFields& f) { f.mic = enabled; });
        room->sendState();
        room->each([&](RoomDelegate& d) { d.muteChanged(*room, room->local_); });
      }
      finish(std::move(r));
    });
  });
}

void LocalPeer::setCamera(bool enabled, std::optional<CaptureOptions> options, Done done) {
  auto room = room_.lock();
  if (!room) return done(std::unexpected(kNotConnected));
  // The two member pointers tell published which flag and track slot to change, so camera and
  // screen share follow the same steps.
  room->run(Operation::camera, std::move(done), [room, enabled, options](Done finish) {
    room->media().camera(enabled, options,
                         room->published(enabled, &ParticipantFields::camera,
                                         &ParticipantFields::cameraTrack, std::move(finish)));
  });
}

void LocalPeer::setScreenShare(bool enabled, Done done) {
  auto room = room_.lock();
  if (!room) return done(std::unexpected(kNotConnected));
  room->run(Operation::screenShare, std::move(done), [room, enabled](Done finish) {
    room->media().screenShare(enabled,
                              room->published(enabled, &ParticipantFields::screen,
                                              &ParticipantFields::screenTrack, std::move(finish)));
  });
}

// Builds the callback that the media half answers with its track. Turning the camera on sets
// camera to true and cameraTrack to the track; turning it off sets false and nullptr, whatever
// track was passed. An error goes to finish and changes nothing.
TrackDone SocketRoom::published(bool enabled, bool ParticipantFields::*flag,
                                std::shared_ptr<VideoTrack> ParticipantFields::*slot, Done finish) {
  // The strong pointer keeps the room alive until the media half has answered or dropped the
  // callback.
  return [room = shared_from_this(), enabled, flag, slot, finish = std::move(finish)](auto track) {
    if (!track) return finish(std::unexpected(track.error()));
    room->local_->write([&](ParticipantFields& f) {
      f.*flag = enabled;
      f.*slot = enabled ? *track : nullptr;
    });
    room->sendState();
    room->each([&](RoomDelegate& d) {
      enabled ? d.localTrackPublished(*room) : d.localTrackUnpublished(*room);
    });
    finish({});
  };
}

void LocalPeer::setAttributes(std::map<std::string, std::string> attributes, Done done) {
  auto room = room_.lock();
  if (!room) return done(std::unexpected(kNotConnected));
  room->run(Operation::attributes, std::move(done),
            [room, attributes = std::move(attributes)](Done finish) {
              // Replaces the whole map instead of merging: after {a:1, b:2}, setting {b:3} leaves
              // just b.
              room->local_->write([&](ParticipantFields& f) { f.attributes = attributes; });
              room->sendState();
              room->each([&](RoomDelegate& d) { d.attributesChanged(*room, room->local_); });
              finish({});
            });
}

void LocalPeer::publishData(QByteArray data, std::string topic, bool, Done done) {
  // Every frame goes over the room socket, which is reliable; unreliable data is sent the same way.
  auto room = room_.lock();
  if (!room) return done(std::unexpected(kNotConnected));
  room->run(Operation::publishData, std::move(done),
            [room, data = std::move(data), topic = std::move(topic)](Done finish) {
              // JSON text can't carry arbitrary bytes, so the payload travels as base64, which
              // data() decodes on the other side.
              QJsonObject frame{{"type", "data"},
                                {"topic", QString::fromStdString(topic)},
                                {"payload", QString::fromLatin1(data.toBase64())}};
              room->send(frame);
              // Success means the frame was handed to send, not that anyone has received it.
              finish({});
            });
}

// ---- SocketRoom

std::shared_ptr<SocketRoom> SocketRoom::make(const EngineThread& thread,
                                             std::unique_ptr<RoomMedia> media) {
  std::shared_ptr<SocketRoom> room(new SocketRoom(thread, std::move(media)));
  // The local peer needs a weak pointer to the room, which exists only once a shared_ptr owns it,
  // so this can't be done in the constructor.
  room->local_ = std::make_shared<LocalPeer>(room);
  return room;
}

SocketRoom::SocketRoom(const EngineThread& thread, std::unique_ptr<RoomMedia> media)
    : thread_(thread), media_(std::move(media)) {}

SocketRoom::~SocketRoom() {
  if (socket_) {
    // The socket belongs to the engine's thread; it goes there, quietly.
    QWebSocket* socket = socket_;
    // With its connections cut, the abort below can't call the handlers that connect attached.
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    QMetaObject::invokeMethod(
        socket,
        [socket] {
          socket->abort();
          delete socket;
        },
        Qt::QueuedConnection);
  }
}

// Collects strong pointers under the lock and calls them after releasing it, so a delegate can't
// die during its call and may itself call addDelegate or remoteParticipants. mu_ isn't recursive,
// so callers must not hold it here.
template <class F>
void SocketRoom::each(F&& f) {
  std::vector<std::shared_ptr<RoomDelegate>> alive;
  {
    std::lock_guard lock(mu_);
    std::erase_if(delegates_, [](const auto& d) { return d.expired(); });
    for (const auto& d : delegates_)
      if (auto s = d.lock()) alive.push_back(std::move(s));
  }
  for (const auto& d : alive) f(*d);
}

void SocketRoom::addDelegate(std::weak_ptr<RoomDelegate> delegate) {
  std::lock_guard lock(mu_);
  delegates_.push_back(std::move(delegate));
}

// Returns a snapshot of who is present. Later arrivals don't appear in it, but the participants
// are shared, so their fields stay current.
std::map<std::string, std::shared_ptr<Participant>> SocketRoom::remoteParticipants() const {
  std::lock_guard lock(mu_);
  return {remotes_.begin(), remotes_.end()};
}

void SocketRoom::run(Operation op, Done done, std::function<void(Done)> body) {
  std::weak_ptr<SocketRoom> weak = shared_from_this();
  thread_.post([weak, op, done = std::move(done), body = std::move(body)]() mutable {
    auto room = weak.lock();
    if (!room) return done(std::unexpected(kNotConnected));
    // The gate may hold its answer back for a while, so the room and its state are checked when
    // the answer comes, not before. A refusal by the gate is reported ahead of a lost connection.
    room->media_->gate(op, [weak, done = std::move(done), body = std::move(body)](Outcome go) {
      auto room = weak.lock();
      if (!go) return done(std::move(go));
      if (!room || room->state_ != ConnectionState::connected) {
        return done(std::unexpected(kNotConnected));
      }
      body(done);
    });
  });
}

void SocketRoom::connect(QString url, std::string token, Done done) {
  std::weak_ptr<SocketRoom> weak = shared_from_this();
  thread_.post(
      [weak, url = std::move(url), token = std::move(token), done = std::move(done)]() mutable {
        auto room = weak.lock();
        if (!room) return done(std::unexpected(kNotConnected));
        if (auto ok = checkRoomUrl(url); !ok) return done(ok);
        // A second connect is answered through its own done and leaves connecting_ alone, because
        // that belongs to the first.
        if (room->state_ != ConnectionState::disconnected) {
          return done(std::unexpected(std::string("The call is already connected.")));
        }
        // Numbers this connect so that a late gate answer can be recognised: if it started as 1
        // and a disconnect raised the count to 2, the answer for 1 is ignored. Its caller has been
        // told by then.
        const std::uint64_t attempt = ++room->attempt_;
        // Stored before the gate is asked, because the gate may answer at once and a refusal goes
        // through finishConnect.
        room->connecting_ = std::move(done);
        room->setState(ConnectionState::connecting);
        room->media_->gate(Operation::connect, [weak, attempt, url, token](Outcome go) {
          auto room = weak.lock();
          if (!room || room->attempt_ != attempt) return;  // stopped meanwhile
          if (!go) {
            room->setState(ConnectionState::disconnected);
            room->finishConnect(std::move(go));
            return;
          }
          room->token_ = token;
          room->media_->opening(url);
          auto* socket = new QWebSocket;
          room->socket_ = socket;
          // An open socket isn't yet a connected room: the token goes out first, and the state
          // stays connecting until the welcome arrives.
          QObject::connect(socket, &QWebSocket::connected, socket, [weak, socket] {
            auto room = weak.lock();
            if (!room || room->socket_ != socket) return;
            room->send(QJsonObject{{"token", QString::fromStdString(room->token_)}});
          });
          QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                           [weak, socket](const QString& text) {
                             auto room = weak.lock();
                             if (room && room->socket_ == socket) room->onText(text);
                           });
          // The deletion stands outside the check, so a socket that the room has already let go of
          // is still freed when it closes.
          QObject::connect(socket, &QWebSocket::disconnected, socket, [weak, socket] {
            auto room = weak.lock();
            if (room && room->socket_ == socket) room->onClosed();
            socket->deleteLater();
          });
          socket->open(QUrl(url));
        });
      });
}

void SocketRoom::disconnect() {
  std::weak_ptr<SocketRoom> weak = shared_from_this();
  thread_.post([weak] {
    auto room = weak.lock();
    if (!room) return;
    ++room->attempt_;
    if (QWebSocket* socket = room->socket_) {
      // Cleared before the close, so the socket's disconnected handler no longer matches and
      // onClosed doesn't repeat the teardown with a different error.
      room->socket_ = nullptr;
      socket->close();
    }
    room->dropRemotes();
    room->media_->closed();
    // A connect under way learns of its end once the room reads as disconnected.
    room->setState(ConnectionState::disconnected);
    room->finishConnect(std::unexpected(std::string("The connection was stopped.")));
  });
}

void SocketRoom::finishConnect(Outcome outcome) {
  if (!connecting_) return;
  // Moved out and cleared before the call, so the outcome is delivered once. An empty connecting_
  // also tells welcome and applyState that no connect is waiting.
  Done done = std::move(connecting_);
  connecting_ = nullptr;
  done(std::move(outcome));
}

void SocketRoom::setState(ConnectionState state) {
  // The exchange returns the previous state, so setting the same state twice tells the delegates
  // once.
  if (state_.exchange(state) == state) return;
  each([&](RoomDelegate& d) { d.connectionStateChanged(*this, state); });
}

void SocketRoom::onClosed() {
  // The call's server closes with codes of its own (4401) that lie outside Qt's enumeration,
  // where holding them as that enumeration is undefined: the code is read as its number.
  int code = QWebSocketProtocol::CloseCodeNormal;
  // The close code has to be read before socket_ is cleared below.
  if (socket_) {
    const auto returned = socket_->closeCode();
    static_assert(sizeof returned == sizeof code);
    std::memcpy(&code, &returned, sizeof code);
  }
  socket_ = nullptr;
  ++attempt_;
  dropRemotes();
  media_->closed();
  setState(ConnectionState::disconnected);
  // Reaches a caller whose connect is still waiting. If the call was already up, connecting_ is
  // empty and the delegates learn of the end from the state change alone.
  finishConnect(std::unexpected(code == kRefusedCode
                                    ? std::string("The call refused this access token.")
                                    : std::string("Couldn't reach the call's server.")));
}

void SocketRoom::dropRemotes() {
  std::map<std::string, std::shared_ptr<RemotePeer>> gone;
  {
    std::lock_guard lock(mu_);
    // Emptied in one step under the lock, so while delegates hear of each departure,
    // remoteParticipants() is already empty.
    gone.swap(remotes_);
  }
  for (const auto& [id, peer] : gone) {
    std::shared_ptr<Participant> p = peer;
    each([&](RoomDelegate& d) { d.participantDisconnected(*this, p); });
  }
}

void SocketRoom::send(const QJsonObject& frame) {
  // Without a socket the frame is silently dropped, not queued.
  if (socket_)
    socket_->sendTextMessage(
        QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void SocketRoom::sendSignal(const std::string& to, QJsonObject frame) {
  frame.insert("to", QString::fromStdString(to));
  send(frame);
}

// Sends the full local state, not a difference, because applyState replaces what it held. One
// read() gives flags and tracks from the same moment.
void SocketRoom::sendState() {
  const ParticipantFields f = local_->read();
  QJsonObject attributes;
  for (const auto& [k, v] : f.attributes)
    attributes.insert(QString::fromStdString(k), QString::fromStdString(v));
  // No track, or a track without an id, becomes JSON null, which the receiver reads as no track.
  auto trackId = [](const std::shared_ptr<VideoTrack>& t) -> QJsonValue {
    auto id = t ? t->id() : std::nullopt;
    return id ? QJsonValue(QString::fromStdString(*id)) : QJsonValue(QJsonValue::Null);
  };
  send(QJsonObject{
      {"type", "state"},
      {"attributes", attributes},
      {"flags", QJsonObject{{"mic", f.mic}, {"camera", f.camera}, {"screen", f.screen}}},
      {"tracks",
       QJsonObject{{"camera", trackId(f.cameraTrack)}, {"screen", trackId(f.screenTrack)}}},
      {"speaking", f.speaking},
  });
}

void SocketRoom::setLocalSpeaking(bool speaking) {
  bool changed = false;
  local_->write([&](ParticipantFields& f) {
    changed = f.speaking != speaking;
    f.speaking = speaking;
  });
  // Repeated reports of the same value send nothing: true, true, false makes two frames. A change
  // before the room is connected is kept and goes out with the state that welcome sends.
  if (!changed || state_ != ConnectionState::connected) return;
  sendState();
  each([&](RoomDelegate& d) { d.speakersChanged(*this); });
}

void SocketRoom::onText(const QString& text) {
  // Text that isn't a JSON object gives an empty object, whose type matches no branch, so it is
  // ignored like an unknown type.
  const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
  const QString type = frame.value("type").toString();
  if (type == QLatin1String("welcome")) {
    welcome(frame);
  } else if (type == QLatin1String("state")) {
    applyState(frame);
  } else if (type == QLatin1String("left")) {
    // The qualified name is needed because the parameter text hides the function.
    if (auto id = vusk::media::text(frame.value("identity"))) left(*id);
  } else if (type == QLatin1String("data")) {
    data(frame);
  } else if (type == QLatin1String("offer") || type == QLatin1String("answer") ||
             type == QLatin1String("candidate")) {
    if (auto from = vusk::media::text(frame.value("from"))) media_->signal(*from, frame);
  }
}

void SocketRoom::welcome(const QJsonObject& frame) {
  // A welcome counts only while a connect is waiting; a repeated one is ignored.
  if (!connecting_) return;
  local_->write([&](ParticipantFields& f) {
    f.identity = vusk::media::text(frame.value("identity"));
    f.name = vusk::media::text(frame.value("name"));
  });
  // Set without telling anyone, so delegates called from applyState already read the room as
  // connected. It then goes back to connecting because setState stays silent unless the value
  // changes.
  state_ = ConnectionState::connected;
  for (const QJsonValue& peer : frame.value("peers").toArray()) applyState(peer.toObject());
  // Told last, so that what the room reports once connected already holds everybody.
  state_ = ConnectionState::connecting;
  setState(ConnectionState::connected);
  // The newcomer offers to everyone there; those already in wait for offers.
  for (const QJsonValue& peer : frame.value("peers").toArray()) {
    const QJsonObject p = peer.toObject();
    // applyState didn't announce these peers to the media half, since connecting_ is still set, so
    // they are announced here with this side making the offer.
    if (auto id = vusk::media::text(p.value("identity")))
      media_->peerJoined(*id, p.value("player").toBool(), true);
  }
  sendState();
  finishConnect({});
}

void SocketRoom::applyState(const QJsonObject& frame) {
  auto id = vusk::media::text(frame.value("identity"));
  // Our own state is skipped, which relies on welcome having stored the local identity first.
  if (!id || id == local_->identity()) return;
  std::shared_ptr<RemotePeer> peer;
  bool fresh = false;
  {
    std::lock_guard lock(mu_);
    // Indexing creates an empty slot, which is filled before the lock is released, so other
    // threads never find a null peer. The peer's own lock is taken inside mu_; don't nest them the
    // other way round.
    auto& slot = remotes_[*id];
    if (!slot) {
      slot = std::make_shared<RemotePeer>();
      slot->write([&](ParticipantFields& f) { f.identity = id; });
      fresh = true;
    }
    peer = slot;
  }
  const ParticipantFields before = peer->read();
  // The new fields are built on a copy and written in one go, so a reader never sees half a frame,
  // and before remains for comparison.
  ParticipantFields after = before;
  after.name = vusk::media::text(frame.value("name"));
  after.speaking = frame.value("speaking").toBool();
  after.attributes.clear();
  const QJsonObject attributes = frame.value("attributes").toObject();
  for (auto it = attributes.begin(); it != attributes.end(); ++it) {
    if (it.value().isString())
      after.attributes[it.key().toStdString()] = it.value().toString().toStdString();
  }
  const QJsonObject flags = frame.value("flags").toObject();
  after.mic = flags.value("mic").toBool();
  after.camera = flags.value("camera").toBool();
  after.screen = flags.value("screen").toBool();
  const QJsonObject tracks = frame.value("tracks").toObject();
  auto track = [&](const char* kind,
                   const std::shared_ptr<VideoTrack>& had) -> std::shared_ptr<VideoTrack> {
    auto tid = vusk::media::text(tracks.value(kind));
    if (!tid) return nullptr;
    // The same id keeps the same track object, so whatever is attached to it stays attached. If t1
    // becomes t2, the media half is asked for a new one.
    if (had && had->id() == tid) return had;
    return media_->remoteTrack(*id, *tid, std::string_view(kind) == "screen");
  };
  after.cameraTrack = track("camera", before.cameraTrack);
  after.screenTrack = track("screen", before.screenTrack);
  peer->write([&](ParticipantFields& f) { f = after; });

  std::shared_ptr<Participant> p = peer;
  // True for someone who arrives after our connect has finished. That peer makes the offer, hence
  // the false passed as weOffer below.
  const bool newcomer = fresh && state_ == ConnectionState::connected && connecting_ == nullptr;
  if (fresh) {
    each([&](RoomDelegate& d) { d.participantConnected(*this, p); });
    if (newcomer) media_->peerJoined(*id, frame.value("player").toBool(), false);
  }
  // A fresh peer's name is covered by participantConnected. Its other fields are compared with the
  // defaults, so someone arriving with the microphone on also causes muteChanged.
  if (before.name != after.name && !fresh) each([&](RoomDelegate& d) { d.nameChanged(*this, p); });
  if (before.attributes != after.attributes)
    each([&](RoomDelegate& d) { d.attributesChanged(*this, p); });
  if (before.speaking != after.speaking) each([&](RoomDelegate& d) { d.speakersChanged(*this); });
  if (before.mic != after.mic) each([&](RoomDelegate& d) { d.muteChanged(*this, p); });
  auto tracksOf = [](const std::shared_ptr<VideoTrack>& t) { return t ? t->id() : std::nullopt; };
  for (auto [had, has] : {std::pair{tracksOf(before.cameraTrack), tracksOf(after.cameraTrack)},
                          std::pair{tracksOf(before.screenTrack), tracksOf(after.screenTrack)}}) {
    // Ids are compared, not pointers. A change from a to b reports unpublished and unsubscribed,
    // then subscribed.
    if (had == has) continue;
    if (had) {
      each([&](RoomDelegate& d) {
        d.trackUnpublished(*this, p);
        d.trackUnsubscribed(*this, p);
      });
    }
    if (has) each([&](RoomDelegate& d) { d.trackSubscribed(*this, p); });
  }
  if ((before.camera != after.camera || before.screen != after.screen))
    each([&](RoomDelegate& d) { d.muteChanged(*this, p); });
}

void SocketRoom::left(const std::string& identity) {
  std::shared_ptr<RemotePeer> peer;
  {
    std::lock_guard lock(mu_);
    auto it = remotes_.find(identity);
    // An unknown identity, such as one already removed, causes no callbacks.
    if (it == remotes_.end()) return;
    peer = it->second;
    remotes_.erase(it);
  }
  media_->peerLeft(identity);
  std::shared_ptr<Participant> p = peer;
  each([&](RoomDelegate& d) { d.participantDisconnected(*this, p); });
}

void SocketRoom::data(const QJsonObject& frame) {
  auto decoded = QByteArray::fromBase64Encoding(frame.value("payload").toString().toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
  // A payload that isn't valid base64 drops the whole message.
  if (!decoded) return;
  std::shared_ptr<Participant> sender;
  if (auto from = vusk::media::text(frame.value("from"))) {
    // This lock ends with the if block, before each takes the same mutex. A sender who isn't among
    // the remotes is passed as null.
    std::lock_guard lock(mu_);
    if (auto it = remotes_.find(*from); it != remotes_.end()) sender = it->second;
  }
  const std::string topic = frame.value("topic").toString().toStdString();
  each([&](RoomDelegate& d) { d.dataReceived(*this, *decoded, topic, sender); });
}

}  // namespace vusk::media
