/*
 * Runs one call over a room of the media layer: connects, publishes the person's own devices, and
 * keeps a list of tiles in step with the room. Room callbacks and engine completions are queued to
 * the main thread, and most end in refresh, which rebuilds the tiles and announces them only if
 * they differ. The toggles change their own flag first, ask the engine next, and correct the flag
 * when a request is refused. Since a wait can outlast the session, the coroutines hold it through
 * a QPointer and check that and closed_ after each wait.
 */
#include "app/calls/CallSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <climits>
#include <coroutine>

#include "app/calls/TrackSink.h"
#include "app/model/QmlValue.h"
#include "app/platform/media/EngineLibrary.h"
#include "protocol/coroutine_frames.h"

namespace vusk::calls {

using app::qs;
using app::str;

namespace {

const std::string kCameraFailure =
    "Couldn't turn the camera on. Check Vusk's camera access in System Settings.";
const std::string kShareFailure =
    "Couldn't share your screen. Check Vusk's screen recording access in System Settings.";
constexpr qsizetype kMaxReactionBytes = 64;

std::optional<std::string> trackId(const TrackRef& track) {
  // No track and a track without an id both give nullopt, which is what makes them equal in the
  // tile comparison.
  return track ? track->id() : std::nullopt;
}

// Awaits one media operation: the completion resumes the coroutine on the main thread.
class MediaStep {
 public:
  // The operation is only stored here; it starts when the coroutine awaits the step. The state is
  // shared because the completion needs it apart from this object.
  explicit MediaStep(std::function<void(media::Done)> op) : state_(std::make_shared<State>()) {
    state_->op = std::move(op);
  }
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    auto state = state_;
    // The handle is stored before the operation starts, since the completion may come at once.
    state->handle = handle;
    // Moving the operation out lets go of what it captured when this function returns, not when
    // the last holder of the state does.
    auto op = std::move(state->op);
    op([state](media::Outcome outcome) {
      QObject* app = QCoreApplication::instance();
      // Without an application object there is no main thread loop to resume on, so the coroutine
      // stays suspended.
      if (app == nullptr) return;
      // The result is stored before the resume is queued, as await_resume reads it without a
      // check. Queuing also means that an operation completing inside its own call cannot resume
      // the coroutine before it has finished suspending.
      state->result.emplace(std::move(outcome));
      QMetaObject::invokeMethod(
          app, [state] { state->handle.resume(); }, Qt::QueuedConnection);
    });
  }
  media::Outcome await_resume() { return std::move(*state_->result); }

 private:
  struct State {
    std::function<void(media::Done)> op;
    std::optional<media::Outcome> result;
    std::coroutine_handle<> handle;
  };
  std::shared_ptr<State> state_;
};

}  // namespace

// Decides whether refresh replaces the list, so a new field that the views draw has to be compared
// here too, or its changes will not show.
bool operator==(const CallTile& a, const CallTile& b) {
  return a.id == b.id && a.name == b.name && a.speaking == b.speaking && a.micOn == b.micOn &&
         a.handRaised == b.handRaised && a.reaction == b.reaction &&
         trackId(a.camera) == trackId(b.camera) && trackId(a.screen) == trackId(b.screen);
}

std::string connectFailure(const std::string& why) {
  return "Couldn't connect to the call. " + why;
}

// ------------------------------------------------------------------------------------------------
// Room events

void RoomEvents::toSession(const std::weak_ptr<RoomEvents>& events,
                           std::function<void(CallSession&)> f) {
  QObject* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // Queued even when the caller is already on the main thread, so f runs after the current call
  // has returned and not in the middle of it. The weak pointer is locked inside the posted call
  // because the session may go while the call waits in the queue.
  QMetaObject::invokeMethod(
      app,
      [events, f = std::move(f)] {
        const auto self = events.lock();
        if (self && self->session_) f(*self->session_);
      },
      Qt::QueuedConnection);
}

void RoomEvents::changed() {
  toSession(weak_from_this(), [](CallSession& s) { s.refresh(); });
}

// The cheap checks on topic and size come before any decoding. For example, 👍 is four bytes and
// one grapheme and passes, while "abc" is short enough but has three graphemes and is refused.
std::optional<QString> RoomEvents::reactionOf(const QByteArray& data, const std::string& topic) {
  // One grapheme may carry any number of combining marks: a byte bound keeps a tile's text small.
  if (topic != "reaction" || data.isEmpty() || data.size() > kMaxReactionBytes) return std::nullopt;
  // Stateless decoding reports a sequence cut off at the end as an error, where a stateful decoder
  // would wait for more bytes.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(data);
  if (decoder.hasError()) return std::nullopt;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  // Counts graphemes and not code units, so an emoji made of several code points is one.
  // toNextBoundary gives -1 once the end is passed.
  int count = 0;
  while (graphemes.toNextBoundary() >= 0) ++count;
  if (count > 2) return std::nullopt;
  return text;
}

void RoomEvents::dataReceived(media::Room&, const QByteArray& data, const std::string& topic,
                              const std::shared_ptr<media::Participant>& sender) {
  // The data is checked on the calling thread, without touching the session. Only copies of the
  // emoji and the sender's identity go into the posted call; a sender without an identity has no
  // tile to match, so its reaction is dropped.
  auto text = reactionOf(data, topic);
  const auto identity = sender ? sender->identity() : std::nullopt;
  if (!text || !identity) return;
  toSession(weak_from_this(),
            [emoji = str(*text), who = *identity](CallSession& s) { s.show(emoji, who); });
}

// ------------------------------------------------------------------------------------------------
// Session

CallSession::CallSession(const JoinedCall& joined, std::shared_ptr<media::Engine> engine,
                         QObject* parent)
    : QObject(parent),
      info_(joined.call),
      engine_(std::move(engine)),
      room_(engine_->makeRoom()),
      tileList_(app::KeyedList::of<CallTile>(this)),
      joinedAtMs_(QDateTime::currentMSecsSinceEpoch()),
      events_(std::make_shared<RoomEvents>(this)) {
  room_->addDelegate(events_);
  // The session is the context object of the timer, so Qt drops the callback if the session is
  // destroyed first. setTimer can put another timer in its place.
  timer_ = [this](std::chrono::milliseconds after, std::function<void()> f) {
    QTimer::singleShot(after, this, std::move(f));
  };
}

CallSession::~CallSession() = default;

media::Done CallSession::onMain(std::function<void(CallSession&, media::Outcome)> f) const {
  // Holds the events weakly, so an unfinished engine request does not keep them alive; once the
  // session has released them, the completion does nothing.
  return [events = std::weak_ptr<RoomEvents>(events_), f = std::move(f)](media::Outcome o) {
    RoomEvents::toSession(events, [f, o = std::move(o)](CallSession& s) { f(s, o); });
  };
}

VUSK_COROUTINE_FRAMES_BEGIN
QCoro::Task<> CallSession::start(QString url, std::string token, JoinChoices choices) {
  // After each co_await the session may have been deleted, so from there on members are reached
  // through self and not through this. Self has to be tested before closed_ is read.
  QPointer<CallSession> self(this);
  // Shows the chosen microphone state while connecting. The flag is read again once connected, so
  // a toggle made during the wait decides whether the microphone is published.
  setMicOn(choices.mic);
  cameraDevice_ = choices.cameraDevice;
  blurWanted_ = choices.blur;
  const auto room = room_;
  MediaStep connecting(
      [room, url, token](media::Done done) { room->connect(url, token, std::move(done)); });
  const auto connected = co_await connecting;
  if (!self || self->closed_) co_return;
  if (!connected) {
    self->setError(connectFailure(connected.error()));
    self->refresh();
    co_return;
  }
  // The flag has to be set before refresh, which adds the person's own tile only when connected_
  // is true.
  self->setConnected(true);
  self->refresh();

  if (self->micOn_) {
    const auto local = self->room_->localParticipant();
    MediaStep mic([local](media::Done done) { local->setMicrophone(true, std::move(done)); });
    const auto micDone = co_await mic;
    if (!self || self->closed_) co_return;
    if (!micDone) {
      self->setError(connectFailure(micDone.error()));
      self->refresh();
      // A microphone failure ends the start here, so the camera is not tried, but the room stays
      // connected.
      co_return;
    }
  }
  if (choices.camera) {
    auto camera = self->setCamera(true);
    const auto cameraDone = co_await camera;
    if (!self || self->closed_) co_return;
    if (!cameraDone) {
      self->setError(connectFailure(cameraDone.error()));
      self->refresh();
      co_return;
    }
  }
  self->refresh();
}
VUSK_COROUTINE_FRAMES_END

void CallSession::close() {
  if (closed_) return;
  // Set before disconnecting, so whatever the disconnection sets off already finds the session
  // closed. A second close returns above without reaching the room.
  closed_ = true;
  room_->disconnect();
}

VUSK_COROUTINE_FRAMES_BEGIN
QCoro::Task<media::Outcome> CallSession::setCamera(bool on) {
  QPointer<CallSession> self(this);
  std::optional<media::CaptureOptions> options;
  // The options stay empty when turning off; a device matters only for starting a capture.
  if (on) options = media::CaptureOptions{.device = cameraDevice_};
  const auto local = room_->localParticipant();
  MediaStep setting(
      [local, on, options](media::Done done) { local->setCamera(on, options, std::move(done)); });
  auto done = co_await setting;
  // The caller gets the engine's outcome in every case, but the flag and blur are left alone if
  // the session is gone or closed, or the request failed.
  if (!self || self->closed_ || !done) co_return done;
  self->setCameraOn(on);
  if (on && self->blurWanted_) {
    // The cast gives null when there is no camera track or it is not a local one, and blur is then
    // skipped.
    if (auto track = std::dynamic_pointer_cast<media::LocalVideoTrack>(local->cameraTrack())) {
      // One processor is made at first need and used again each time the camera is turned on.
      if (!self->blur_) self->blur_ = media::makeBlur();
      track->setProcessor(self->blur_);
    }
  }
  co_return done;
}
VUSK_COROUTINE_FRAMES_END

void CallSession::toggleMic() {
  if (closed_) return;
  // The flag flips before the engine answers, so the button reacts at once. The new value is
  // copied into the completion because another toggle may change micOn_ before it runs.
  setMicOn(!micOn_);
  const bool on = micOn_;
  room_->localParticipant()->setMicrophone(
      on, onMain([on](CallSession& s, media::Outcome o) {
        // A refused mute must not show the microphone off while it still sends.
        if (!o && !on && !s.closed_) s.setMicOn(s.room_->localParticipant()->microphoneEnabled());
        s.refresh();
      }));
}

void CallSession::toggleCamera() {
  if (closed_) return;
  // Flipped first, so the coroutine below receives the new value: from off, cameraOn_ becomes true
  // and setCamera(true) is asked for.
  setCameraOn(!cameraOn_);
  // The lambda captures nothing and takes its values as parameters, which are copied into the
  // coroutine's frame. The lambda itself is a temporary that is gone after this statement, so
  // captures would dangle after the first wait.
  [](QPointer<CallSession> self, bool on) -> QCoro::Task<> {
    auto setting = self->setCamera(on);
    const auto done = co_await setting;
    if (!self || self->closed_) co_return;
    if (!done) {
      // A refused turn-off leaves the camera as the engine has it.
      self->setCameraOn(on ? false : self->room_->localParticipant()->cameraEnabled());
      self->setError(kCameraFailure);
    }
    self->refresh();
  }(this, cameraOn_);
}

void CallSession::toggleShare() {
  if (closed_) return;
  setSharing(!sharing_);
  const bool on = sharing_;
  room_->localParticipant()->setScreenShare(
      on, onMain([on](CallSession& s, media::Outcome o) {
        if (s.closed_) return;
        if (!o) {
          // A refused start means nothing is shared. After a refused stop the engine is asked,
          // because the screen may still be going out and the button must say so.
          s.setSharing(on ? false : s.room_->localParticipant()->screenShareEnabled());
          s.setError(kShareFailure);
        }
        s.refresh();
      }));
}

void CallSession::toggleHand() {
  if (closed_) return;
  setHandRaised(!handRaised_);
  // Other participants learn of the hand through this attribute, and tileOf reads it back. Only
  // "1" counts as raised, so the empty value lowers it. The tile follows the participant's
  // attribute while the button follows handRaised_.
  room_->localParticipant()->setAttributes(
      {{"hand", handRaised_ ? "1" : ""}},
      onMain([](CallSession& s, const media::Outcome&) { s.refresh(); }));
}

void CallSession::react(const QString& emoji) {
  if (closed_ || emoji.isEmpty()) return;
  const auto local = room_->localParticipant();
  // Shown locally without waiting for the room, under the same identity that tileOf looks up for
  // the person's own tile.
  show(str(emoji), local->identity().value_or(""));
  // The topic must be the one that reactionOf accepts, or receivers ignore the data.
  local->publishData(emoji.toUtf8(), "reaction", true, [](const media::Outcome&) {});
}

void CallSession::show(const std::string& emoji, const std::string& identity) {
  // Each identity has one reaction at a time, and a newer one replaces it.
  reactions_[identity] = emoji;
  refresh();
  timer_(kReactionLife, [self = QPointer<CallSession>(this), emoji, identity] {
    if (!self) return;
    const auto it = self->reactions_.find(identity);
    // The timer removes only the emoji it was set for. With 👍 at 0 s and 🎉 at 2 s, the first timer
    // fires at 3 s, finds 🎉 and leaves it; the second removes it at 5 s.
    if (it == self->reactions_.end() || it->second != emoji) return;
    self->reactions_.erase(it);
    self->refresh();
  });
}

CallTile CallSession::tileOf(const media::Participant& p, bool me,
                             const std::map<std::string, std::string>& names) const {
  CallTile t;
  const auto identity = p.identity();
  // The id is the row's key in the tile list, so participants without an identity get a random one
  // to keep them apart.
  t.id = identity ? *identity : str(QUuid::createUuid().toString(QUuid::WithoutBraces));
  t.userId = t.id;
  t.me = me;
  if (me) {
    // The person's own tile says "You". Others use the room's name if it is not empty, then the
    // name in the call's record, then "Someone".
    t.name = "You";
  } else if (auto name = p.name(); name && !name->empty()) {
    t.name = *name;
  } else if (auto listed = names.find(t.id); listed != names.end()) {
    t.name = listed->second;
  } else {
    t.name = "Someone";
  }
  t.speaking = p.speaking();
  t.micOn = p.microphoneEnabled();
  // A track is taken only while its source is enabled, so a camera that is off has a null track
  // here even if the participant still holds one.
  if (p.cameraEnabled()) t.camera = p.cameraTrack();
  if (p.screenShareEnabled()) t.screen = p.screenShareTrack();
  const auto attributes = p.attributes();
  const auto hand = attributes.find("hand");
  t.handRaised = hand != attributes.end() && hand->second == "1";
  if (auto r = reactions_.find(t.id); r != reactions_.end()) t.reaction = r->second;
  return t;
}

void CallSession::refresh() {
  std::map<std::string, std::string> names;
  std::map<std::string, std::size_t> order;
  for (std::size_t i = 0; i < info_.people.size(); ++i) {
    // try_emplace keeps the first entry when a user id appears twice in the record, for the name
    // and the position alike.
    names.try_emplace(info_.people[i].userId, info_.people[i].name);
    order.try_emplace(info_.people[i].userId, i);
  }
  std::vector<CallTile> next;
  if (connected_) next.push_back(tileOf(*room_->localParticipant(), true, names));
  std::vector<std::pair<std::size_t, std::shared_ptr<media::Participant>>> remotes;
  for (auto& [identity, p] : room_->remoteParticipants()) {
    const auto at = order.find(p->identity().value_or(""));
    // People missing from the record sort last. With Ana and Ben recorded at 0 and 1, remotes
    // found as Ben, a guest, Ana get the keys 1, SIZE_MAX, 0 and are drawn as Ana, Ben, guest.
    remotes.emplace_back(at == order.end() ? SIZE_MAX : at->second, p);
  }
  // The stable sort leaves people with equal keys, such as several missing from the record, in the
  // order the room gave them.
  std::ranges::stable_sort(remotes, {}, [](const auto& r) { return r.first; });
  for (const auto& [key, p] : remotes) next.push_back(tileOf(*p, false, names));
  if (next != tiles_) {
    tiles_ = std::move(next);
    // The members and the list are both updated before the signal, so a handler that reads either
    // sees the new tiles.
    tileList_->assign(tiles_);
    Q_EMIT tilesChanged();
  }
  if (!connected_ && room_->connectionState() == media::ConnectionState::connected)
    setConnected(true);
}

const CallTile* CallSession::sharer() const {
  // The pointer returned points into tiles_ and is valid only until a refresh replaces them; the
  // same holds for speaker.
  const auto it =
      std::ranges::find_if(tiles_, [](const CallTile& t) { return t.screen != nullptr; });
  return it == tiles_.end() ? nullptr : &*it;
}

const CallTile* CallSession::speaker() const {
  // Someone sharing a screen comes first, then another person who is speaking, then any other
  // person, and last the person's own tile. The result is null only when there are no tiles.
  if (const CallTile* s = sharer()) return s;
  auto it = std::ranges::find_if(tiles_, [](const CallTile& t) { return t.speaking && !t.me; });
  if (it != tiles_.end()) return &*it;
  it = std::ranges::find_if(tiles_, [](const CallTile& t) { return !t.me; });
  if (it != tiles_.end()) return &*it;
  return tiles_.empty() ? nullptr : &tiles_.front();
}

// ------------------------------------------------------------------------------------------------
// Fields

#define VUSK_SESSION_FLAG(setter, field, signal) \
  void CallSession::setter(bool on) {            \
    if (field == on) return;                     \
    field = on;                                  \
    Q_EMIT signal();                             \
  }
// Each setter writes the field before it signals, and an unchanged value sends no signal, so a
// refused toggle that puts the old value back signals again and the button follows.
VUSK_SESSION_FLAG(setMicOn, micOn_, micOnChanged)
VUSK_SESSION_FLAG(setCameraOn, cameraOn_, cameraOnChanged)
VUSK_SESSION_FLAG(setSharing, sharing_, sharingChanged)
VUSK_SESSION_FLAG(setHandRaised, handRaised_, handRaisedChanged)
VUSK_SESSION_FLAG(setConnected, connected_, connectedChanged)
#undef VUSK_SESSION_FLAG

void CallSession::setInfo(CallInfo info) {
  // Tiles are not rebuilt here; names and order from the new record reach them at the next
  // refresh.
  if (info == info_) return;
  info_ = std::move(info);
  Q_EMIT infoChanged();
}

void CallSession::setPanel(std::optional<CallPanel> panel) {
  if (panel == panel_) return;
  panel_ = panel;
  Q_EMIT panelChanged();
}

void CallSession::setLayout(CallLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Q_EMIT layoutChanged();
}

void CallSession::setError(std::optional<std::string> error) {
  if (error == error_) return;
  error_ = std::move(error);
  Q_EMIT errorChanged();
}

QVariantMap CallSession::qmlInfo() const {
  const auto opt = [](const std::optional<std::string>& s) {
    // A missing field becomes an invalid QVariant, which QML can tell from an empty string; the
    // typed getters below give "" for both.
    return s ? QVariant(qs(*s)) : QVariant();
  };
  return {{QStringLiteral("id"), qs(info_.id)},
          {QStringLiteral("kind"), qs(info_.kind)},
          {QStringLiteral("title"), qs(info_.title)},
          {QStringLiteral("channelId"), opt(info_.channelId)},
          {QStringLiteral("chatChannelId"), opt(info_.chatChannelId)},
          {QStringLiteral("chatChannelName"), opt(info_.chatChannelName)},
          {QStringLiteral("messageId"), opt(info_.messageId)},
          {QStringLiteral("startedAt"), qint64(info_.startedAt)}};
}

QString CallSession::heading() const { return qs(info_.title); }
QString CallSession::kind() const { return qs(info_.kind); }
QString CallSession::chatChannelId() const { return qs(info_.chatChannelId.value_or("")); }
QString CallSession::chatChannelName() const { return qs(info_.chatChannelName.value_or("")); }
QString CallSession::messageId() const { return qs(info_.messageId.value_or("")); }

QString CallSession::title() const {
  // Falls back to "Call" for an untitled record, while heading gives the bare title, even when
  // empty.
  return info_.title.empty() ? QStringLiteral("Call") : qs(info_.title);
}

QString CallSession::panelText() const {
  if (!panel_) return {};
  return *panel_ == CallPanel::chat ? QStringLiteral("chat") : QStringLiteral("people");
}

void CallSession::setPanelText(const QString& text) {
  if (text == QLatin1String("chat"))
    setPanel(CallPanel::chat);
  else if (text == QLatin1String("people"))
    setPanel(CallPanel::people);
  else
    setPanel(std::nullopt);
}

QString CallSession::layoutText() const {
  return layout_ == CallLayout::grid ? QStringLiteral("grid") : QStringLiteral("speaker");
}

void CallSession::setLayoutText(const QString& text) {
  // Unlike the panel, a layout cannot be empty, so unknown text leaves the current one in place.
  if (text == QLatin1String("grid")) setLayout(CallLayout::grid);
  if (text == QLatin1String("speaker")) setLayout(CallLayout::speaker);
}

QString CallSession::errorText() const { return error_ ? qs(*error_) : QString(); }

void CallSession::setErrorText(const QString& text) { setError(app::optStr(text)); }

}  // namespace vusk::calls

namespace vusk::app {

std::span<const RowRole<calls::CallTile>> RowTraits<calls::CallTile>::roles() {
  using T = calls::CallTile;
  // The table is static because the span returned only points at it. QML finds these roles by
  // name, so a rename here must be made in the views as well. A missing track gives an invalid
  // QVariant, but a missing reaction gives an empty string, so that role is always text.
  static const RowRole<T> table[] = {
      {"tileId", [](const T& t) { return QVariant(qs(t.id)); }},
      {"name", [](const T& t) { return QVariant(qs(t.name)); }},
      {"me", [](const T& t) { return QVariant(t.me); }},
      {"speaking", [](const T& t) { return QVariant(t.speaking); }},
      {"micOn", [](const T& t) { return QVariant(t.micOn); }},
      {"camera", [](const T& t) { return t.camera ? QVariant::fromValue(t.camera) : QVariant(); }},
      {"screen", [](const T& t) { return t.screen ? QVariant::fromValue(t.screen) : QVariant(); }},
      {"handRaised", [](const T& t) { return QVariant(t.handRaised); }},
      {"reaction",
       [](const T& t) { return t.reaction ? QVariant(qs(*t.reaction)) : QVariant(QString()); }},
  };
  return table;
}

}  // namespace vusk::app
