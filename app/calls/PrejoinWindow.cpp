/*
 * Keeps at most one current pre-join window in a single static record, which attach() fills and
 * the calls reach through the callWindows() slots. show() builds a PrejoinLogic, hands it to the
 * QML scene and makes it a child of the window, so the two are deleted together. join() ends the
 * media before it asks CallsState to join. A window that is replaced or closed goes through
 * retire(), which ends its media, hides it and deletes it later.
 */
#include "app/calls/PrejoinWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QTimer>

#include "app/calls/CallsState.h"
#include "app/calls/PrejoinRules.h"
#include "app/kit/Days.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"

namespace vusk::calls {

namespace {

// Null without a model, or when the state under that key is not a CallsState; callers then skip
// their work.
CallsState* prejoinCalls(const app::SessionCore* m) {
  return m ? qobject_cast<CallsState*>(m->stateAt(app::StateKey::calls)) : nullptr;
}

// The record owns none of these objects: each QPointer turns null when its object is deleted
// elsewhere, so a stale window is never reused.
struct PrejoinSlots {
  QPointer<QQmlEngine> engine;
  QPointer<QWindow> main;
  PrejoinWindow::MediaMaker makeMedia;
  QPointer<QQuickWindow> window;
  QPointer<PrejoinLogic> logic;
  // Event id and start time of the occurrence last asked for; it stays set even when show() could
  // build no window, so it does not prove that one exists.
  std::optional<std::pair<std::string, std::int64_t>> shown;
};

PrejoinSlots& prejoinSlots() {
  static PrejoinSlots s;
  return s;
}

}  // namespace

PrejoinLogic::PrejoinLogic(app::SessionCore& model, MeetingTarget target,
                           std::unique_ptr<PrejoinMediaLogic> media, QObject* parent)
    : QObject(parent), model_(&model), target_(std::move(target)), media_(std::move(media)) {
  // Handed to QML, which must never collect it: the logic owns it.
  QQmlEngine::setObjectOwnership(media_.get(), QQmlEngine::CppOwnership);
  if (auto* calls = prejoinCalls(&model))
    connect(calls, &CallsState::liveCallsChanged, this, &PrejoinLogic::readPeople);
  // The signal tells only of later changes, so the people already in the call are read here.
  readPeople();
}

PrejoinLogic::~PrejoinLogic() = default;

QString PrejoinLogic::title() const { return app::qs(target_.title); }

QString PrejoinLogic::when() const {
  return prejoinWhen(kit::Days::shared(), target_.startsAt, target_.endsAt);
}

QString PrejoinLogic::subtitle() const {
  return prejoinSubtitle(std::vector<QString>(people_.begin(), people_.end()), QLocale());
}

QString PrejoinLogic::guestCount() const {
  // Qualified because the member of the same name hides the free function.
  return calls::guestCount(people_.size(), target_.guests);
}

QString PrejoinLogic::channelTitle() const {
  return calls::channelTitle(app::qs(target_.channelName));
}

QString PrejoinLogic::projectName() const { return app::qs(target_.projectName); }

QString PrejoinLogic::projectColor() const {
  return target_.projectColor ? app::qs(*target_.projectColor) : QStringLiteral("#888888");
}

void PrejoinLogic::readPeople() {
  QStringList names;
  if (const auto* calls = prejoinCalls(model_)) {
    for (const CallInfo& call : calls->liveCalls()) {
      // Id and start must both match, so another occurrence of the same event is passed over; the
      // first match ends the search.
      if (call.eventId != target_.eventId || call.eventStartsAt != target_.startsAt) continue;
      for (const CallPerson& p : call.people) names.push_back(app::qs(p.name));
      break;
    }
  }
  // The order counts too: the same names in another order are a change.
  if (names == people_) return;
  people_ = std::move(names);
  emit peopleChanged();
}

void PrejoinLogic::join(bool audioOnly) {
  JoinChoices choices = media_->choices();
  // Changes only the copy handed to the join; the camera switch itself stays as it was.
  if (audioOnly) choices.camera = false;
  media_->end();
  // The join closes this window, and with it this logic: nothing of it is used after.
  const std::string eventId = target_.eventId;
  const std::int64_t startsAt = target_.startsAt;
  if (auto* calls = prejoinCalls(model_)) calls->joinMeeting(eventId, startsAt, choices);
}

void PrejoinLogic::copyLink() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(app::qs(target_.link()));
  // `copied_` never goes back to false, so the signal fires once, while every call still writes
  // the clipboard.
  if (copied_) return;
  copied_ = true;
  emit copiedChanged();
}

void PrejoinLogic::openChannel() {
  if (!model_ || !hasChannel()) return;
  // hasChannel() has checked the id, so it can be dereferenced. The selection is made even when no
  // main window is found to raise.
  model_->setSelection(app::Destination::channel(*target_.channelId));
  if (QWindow* main = PrejoinWindow::mainWindow()) {
    main->show();
    main->raise();
    main->requestActivate();
  }
}

void PrejoinLogic::openProject() {
  if (!model_ || !hasProject()) return;
  model_->setSelection(app::Destination::project(*target_.projectId));
}

void PrejoinWindow::attach(QQmlEngine* engine, QWindow* mainWindow, MediaMaker makeMedia) {
  auto& s = prejoinSlots();
  s.engine = engine;
  s.main = mainWindow;
  s.makeMedia = std::move(makeMedia);
  // The calls open and close this window through their window slots.
  callWindows().showPrejoin = [](CallsState& state, const MeetingTarget& target) {
    show(state.core(), target);
  };
  callWindows().closePrejoin = [] { close(); };
}

void PrejoinWindow::detach() {
  close();
  auto& s = prejoinSlots();
  s.engine = nullptr;
  s.main = nullptr;
  s.makeMedia = nullptr;
  callWindows().showPrejoin = nullptr;
  callWindows().closePrejoin = nullptr;
}

void PrejoinWindow::show(app::SessionCore& model, const MeetingTarget& target) {
  auto& s = prejoinSlots();
  const std::pair<std::string, std::int64_t> occurrence{target.eventId, target.startsAt};
  // A window hidden by its close button still exists, so it returns here with the same logic.
  if (s.window && s.shown == occurrence) {
    s.window->show();
    s.window->raise();
    s.window->requestActivate();
    return;
  }
  // The old window's media are told to end before the new media logic is made.
  retire(s.window);
  s.window = nullptr;
  s.logic = nullptr;
  s.shown = occurrence;
  if (!s.engine || !s.makeMedia) return;

  auto media = s.makeMedia();
  if (!media) return;
  auto* logic = new PrejoinLogic(model, target, std::move(media));
  QQmlComponent scene(s.engine, QUrl(QStringLiteral("qrc:/Vusk/Calls/PrejoinScene.qml")));
  QObject* made =
      scene.createWithInitialProperties({{QStringLiteral("logic"), QVariant::fromValue(logic)},
                                         {QStringLiteral("title"), app::qs(target.title)}});
  auto* window = qobject_cast<QQuickWindow*>(made);
  if (window == nullptr) {
    qWarning("pre-join window: %s", qPrintable(scene.errorString()));
    // `made` is null when creation failed, or a root that is no window; it goes before the logic
    // its bindings may read.
    delete made;
    delete logic;
    return;
  }
  QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
  // Besides tying the lifetimes, this lets retire() find the logic among the window's children.
  logic->setParent(window);
  // Every new window starts centred; its frame is not kept.
  if (QScreen* screen = s.main ? s.main->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // On an area of 1920 × 1040 at 0,0 the centre is 959,519, so an 800 × 600 window lands at
    // 559,219.
    window->setPosition(area.center() - QPoint(window->width() / 2, window->height() / 2));
  }
  s.window = window;
  s.logic = logic;
  window->show();
  window->raise();
  window->requestActivate();
}

void PrejoinWindow::close() {
  auto& s = prejoinSlots();
  retire(s.window);
  s.window = nullptr;
  s.logic = nullptr;
  s.shown.reset();
}

QQuickWindow* PrejoinWindow::window() { return prejoinSlots().window; }
PrejoinLogic* PrejoinWindow::logic() { return prejoinSlots().logic; }

std::optional<std::pair<std::string, std::int64_t>> PrejoinWindow::shown() {
  return prejoinSlots().shown;
}

QWindow* PrejoinWindow::mainWindow() {
  auto& s = prejoinSlots();
  // Without an attached main window, the first visible top-level window that is neither the
  // pre-join window nor transient for another stands in.
  if (s.main) return s.main;
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w != s.window && w->isVisible() && w->transientParent() == nullptr) return w;
  return nullptr;
}

void PrejoinWindow::retire(QQuickWindow* window) {
  if (window == nullptr) return;
  // The media stop first: a hidden window's view may not be told in time.
  for (auto* logic : window->findChildren<PrejoinLogic*>())
    if (logic->media()) logic->media()->end();
  window->hide();
  window->close();
  // Guards against the window being deleted by something else within the second; deleting it here
  // also deletes its logic and media logic.
  QPointer<QQuickWindow> held(window);
  QTimer::singleShot(1000, [held] {
    if (held) delete held.data();
  });
}

}  // namespace vusk::calls
