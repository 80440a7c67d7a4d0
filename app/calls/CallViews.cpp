/*
 * Works out how a call looks and runs the two windows it appears in. Free functions turn counts,
 * sizes and times into tile sizes, positions and text, and CallRules passes them on to QML. The
 * window half shares one static WindowSlots: makeWindow() builds a window from QML, CallWindow and
 * MiniPlayerWindow keep theirs in a slot, and retire() hides a window at once and deletes it a
 * second later. setEngine() has to come before a show, since no window is made without an engine;
 * installCallWindows() hooks this half up to CallsState.
 */
#include "app/calls/CallViews.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/calls/CallSession.h"
#include "app/calls/CallsState.h"
#include "app/calls/TrackSink.h"
#include "app/kit/Presence.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"

namespace vusk::calls {

// ------------------------------------------------------------------------------------------------
// Rules

QSizeF CallStage::tileSize(int count, QSizeF area, double gap) {
  // A count below one is laid out as one tile, which keeps the divisions valid. With 4 tiles in
  // 1000 by 600 and a gap of 10, two columns give min(524.4, 495), so 495 by 278, ahead of one
  // column (253), three (326) and four (242).
  const int n = std::max(count, 1);
  double best = 0;
  QSizeF result(0, 0);
  for (int c = 1; c <= n; ++c) {
    const int r = (n + c - 1) / c;
    const double wc = (area.width() - gap * (c - 1)) / c;
    const double wr = (area.height() - gap * (r - 1)) / r * 16.0 / 9.0;
    const double w = std::min(wr, wc);
    // The unrounded width against the best's rounded one, as the search is defined.
    if (w > best) {
      result = QSizeF(std::floor(w), std::floor(w * 9.0 / 16.0));
      best = std::floor(w);
    }
  }
  return result;
}

CallStage::Choice CallStage::choice(const CallSession& session) {
  // The order of the tests is the priority: a shared screen wins over the chosen layout, and the
  // speaker layout falls back to the grid while there is no speaker or just one tile.
  if (session.sharer()) return Choice::share;
  if (session.layout() == CallLayout::speaker && session.speaker() && session.tiles().size() > 1)
    return Choice::speaker;
  return Choice::grid;
}

std::vector<QPointF> FlowGrid::place(QRectF bounds, double width, QSizeF tile, double gap,
                                     int count) {
  std::vector<QPointF> out;
  if (tile.width() <= 0 || count <= 0) return out;
  // A row of n tiles has n - 1 gaps, so one gap is added to the width before dividing: 1000 wide
  // with tiles of 495 and a gap of 10 gives 1010 / 505 = 2. The minimum of one covers a tile wider
  // than the space and keeps the row count from dividing by zero.
  const int perRow = std::max(1, int(std::floor((width + gap) / (tile.width() + gap))));
  const int rows = (count + perRow - 1) / perRow;
  // A block taller than the bounds starts above their top, so it runs over equally at both ends.
  double y = bounds.top() + (bounds.height() - (tile.height() * rows + gap * (rows - 1))) / 2;
  for (int k = 0; k < rows; ++k) {
    const int first = k * perRow;
    // The last row takes what is left: 5 tiles at 2 a row give min(6, 5) - 4 = 1, and that tile is
    // centred alone.
    const int m = std::min((k + 1) * perRow, count) - first;
    double x = bounds.left() + (bounds.width() - (tile.width() * m + gap * (m - 1))) / 2;
    for (int i = 0; i < m; ++i) {
      out.emplace_back(x, y);
      x += tile.width() + gap;
    }
    y += tile.height() + gap;
  }
  return out;
}

QString CallText::elapsed(double seconds) {
  // Fractions are dropped, not rounded: 59.9 reads 0:59, and 3725 reads 1:02:05.
  const auto t = static_cast<long long>(std::trunc(seconds));
  const long long s = std::max(t, 0LL);
  if (s < 3600) return QString::asprintf("%lld:%02lld", s / 60, s % 60);
  return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

QString callInitials(const QString& name) { return kit::initials(name); }

QString tileAccessibility(const QString& name, bool micOn, bool speaking, bool handRaised) {
  QStringList parts{name};
  if (!micOn) parts << QStringLiteral("muted");
  if (speaking) parts << QStringLiteral("talking");
  if (handRaised) parts << QStringLiteral("hand raised");
  return parts.join(QStringLiteral(", "));
}

namespace {

// A snapshot of the tile for QML, so a view has to ask again to see a change. A missing camera or
// screen becomes an invalid QVariant, which QML reads as undefined; a missing reaction becomes an
// empty string.
QVariantMap tileMap(const CallTile* t) {
  if (!t) return {};
  return {{QStringLiteral("tileId"), app::qs(t->id)},
          {QStringLiteral("name"), app::qs(t->name)},
          {QStringLiteral("me"), t->me},
          {QStringLiteral("speaking"), t->speaking},
          {QStringLiteral("micOn"), t->micOn},
          {QStringLiteral("camera"), t->camera ? QVariant::fromValue(t->camera) : QVariant()},
          {QStringLiteral("screen"), t->screen ? QVariant::fromValue(t->screen) : QVariant()},
          {QStringLiteral("handRaised"), t->handRaised},
          {QStringLiteral("reaction"), t->reaction ? app::qs(*t->reaction) : QString()}};
}

}  // namespace

QVariantList CallRules::place(double boundsWidth, double boundsHeight, double width,
                              double tileWidth, double tileHeight, double gap, int count) const {
  QVariantList out;
  // The bounds start at 0,0, so the points are relative to the corner of the area the view passes
  // in.
  for (const QPointF& p : FlowGrid::place({0, 0, boundsWidth, boundsHeight}, width,
                                          {tileWidth, tileHeight}, gap, count))
    out.append(p);
  return out;
}

QString CallRules::stage(QObject* session) const {
  const auto* s = qobject_cast<CallSession*>(session);
  // A null session, or an object of another type, gets the grid.
  if (!s) return QStringLiteral("grid");
  switch (CallStage::choice(*s)) {
    case CallStage::Choice::share:
      return QStringLiteral("share");
    case CallStage::Choice::speaker:
      return QStringLiteral("speaker");
    case CallStage::Choice::grid:
      break;
  }
  return QStringLiteral("grid");
}

double CallRules::badgeSide(double height, double scale) const {
  // At scale 1 the fixed 63 applies from a height of about 166; a tile 100 tall gets 38.
  return std::min(std::round(63 * scale), 0.38 * height);
}

double CallRules::reactionSize(double height) const { return std::min(0.3 * height, 56.0); }

QString CallRules::overflow(int count) const {
  return count > 4 ? QStringLiteral("+%1").arg(count - 4) : QString();
}

QVariantMap CallRules::speaker(QObject* session) const {
  const auto* s = qobject_cast<CallSession*>(session);
  return s ? tileMap(s->speaker()) : QVariantMap();
}

QVariantMap CallRules::sharer(QObject* session) const {
  const auto* s = qobject_cast<CallSession*>(session);
  return s ? tileMap(s->sharer()) : QVariantMap();
}

void CallRules::shrink() const { CallWindow::shrink(); }

// ------------------------------------------------------------------------------------------------
// Windows

namespace {

// The state both window classes share. The QPointers turn null when their object is destroyed
// elsewhere, so a slot can be tested before use; `closing` is kept so that a deliberate retire can
// cut the handler that opens the mini player.
struct WindowSlots {
  QPointer<QQmlEngine> engine;
  CallWindow::FrameKeeper keeper;
  QPointer<QQuickWindow> call;
  QPointer<CallsState> owner;  // whose call the window shows
  QMetaObject::Connection closing;
  QPointer<QQuickWindow> mini;
};

WindowSlots& windowSlots() {
  static WindowSlots s;
  return s;
}

std::string profileOf(const CallsState& calls) {
  return calls.core().env().info.profile.value_or("");
}

// Under X11 the panel shows on every desktop: the window manager reads _NET_WM_DESKTOP
// 0xFFFFFFFF as "all of them". Elsewhere the platform decides.
void onEveryDesktop(QWindow& window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* c = x11->connection();
  static constexpr char kName[] = "_NET_WM_DESKTOP";
  // The 0 has the server create the atom if it does not exist yet, and the length leaves out the
  // terminating null. Reading the reply waits for the server.
  const auto cookie = xcb_intern_atom(c, 0, sizeof kName - 1, kName);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  if (reply == nullptr) return;
  const std::uint32_t all = 0xFFFFFFFF;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      reply->atom, XCB_ATOM_CARDINAL, 32, 1, &all);
  // The caller owns an xcb reply, which is allocated with malloc, so it is freed with free and not
  // delete.
  std::free(reply);
  // xcb buffers requests; without the flush the property could reach the server late.
  xcb_flush(c);
}

QQuickWindow* makeWindow(const QString& file, CallsState& calls) {
  QQmlEngine* engine = windowSlots().engine;
  if (!engine) return nullptr;
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Vusk/Calls/") + file));
  if (!component.isReady()) {
    qWarning("call window: %s", qPrintable(component.errorString()));
    return nullptr;
  }
  // Set as an initial property so that `calls` is there when the QML bindings are first evaluated.
  QObject* made = component.createWithInitialProperties(
      {{QStringLiteral("calls"), QVariant::fromValue(&calls)}});
  auto* window = qobject_cast<QQuickWindow*>(made);
  if (!window) {
    qWarning("call window: %s", qPrintable(component.errorString()));
    delete made;
    return nullptr;
  }
  // Keeps the QML garbage collector from deleting a window that the slots and retire() still
  // manage.
  QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
  return window;
}

// A call's pictures pass through many large buffers, which the allocator keeps as free memory
// once the call is over and seldom hands back: with no call left on screen it gives them back.
void returnFreedMemory() {
#if defined(__GLIBC__)
  const auto& s = windowSlots();
  // Tested when the timer fires, since another call may have opened in the second after the window
  // was retired.
  if (s.call || s.mini || (s.owner && s.owner->session())) return;
  malloc_trim(0);
#endif
}

}  // namespace

void retire(QQuickWindow* window) {
  if (!window) return;
  // Until it goes it would build its views again for the next call's session, hidden: a join
  // soon after a leave paid for every window still waiting here.
  window->setProperty("calls", QVariant::fromValue<CallsState*>(nullptr));
  window->hide();
  window->close();
  QPointer<QQuickWindow> held(window);
  // The delay matters because shrink() can be called from QML inside the very window being
  // retired, and deleting it there would destroy an object whose handler is still running. With
  // qApp as context the timer is dropped once the application object is gone.
  QTimer::singleShot(1000, qApp, [held] {
    if (held) delete held.data();
    returnFreedMemory();
  });
}

// Each profile gets a frame of its own: "VuskMini" with "work" gives "window.frame.VuskMini-work".
std::string CallWindow::frameKey(const std::string& base, const std::string& profile) {
  std::string key = "window.frame." + base;
  if (!profile.empty()) key += "-" + profile;
  return key;
}

void CallWindow::setEngine(QQmlEngine* engine) {
  windowSlots().engine = engine;
  if (!engine) return;
  // The windows' QML loads in the background a moment after start, so the first join does not
  // wait for it; the engine holds it from then on.
  QTimer::singleShot(2000, engine, [engine] {
    // The components are children of the engine and are freed with it; the engine is also the
    // timer's context, so nothing runs if it goes first.
    for (const char* file : {"CallView.qml", "MiniPlayer.qml"})
      new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/Vusk/Calls/") + QLatin1String(file)),
                        QQmlComponent::Asynchronous, engine);
  });
}
QQmlEngine* CallWindow::engine() { return windowSlots().engine; }
void CallWindow::setFrameKeeper(FrameKeeper keeper) { windowSlots().keeper = std::move(keeper); }
const CallWindow::FrameKeeper& CallWindow::frameKeeper() { return windowSlots().keeper; }
QQuickWindow* CallWindow::window() { return windowSlots().call; }
QQuickWindow* MiniPlayerWindow::window() { return windowSlots().mini; }

void CallWindow::show(CallsState& calls) {
  auto& s = windowSlots();
  MiniPlayerWindow::retire();
  if (s.call) {
    s.call->show();
    s.call->raise();
    s.call->requestActivate();
    return;
  }
  QQuickWindow* window = makeWindow(QStringLiteral("CallView.qml"), calls);
  if (!window) return;
  const CallSession* session = calls.session();
  window->setTitle(session ? session->title() : QStringLiteral("Call"));
  if (s.keeper) s.keeper(*window, frameKey("VuskCall", profileOf(calls)), true);
  s.call = window;
  s.owner = &calls;
  // Closed by the person: the call goes on in the mini player.
  s.closing = QObject::connect(window, &QWindow::visibleChanged, window, [window](bool shown) {
    if (shown) return;
    auto& sl = windowSlots();
    // Cut first: a second hide during teardown would otherwise run this again and empty the slot
    // of a newer window.
    QObject::disconnect(sl.closing);
    QPointer<CallsState> owner = sl.owner;
    sl.call = nullptr;
    // The window is still emitting the signal that led here, so its deletion waits for the event
    // loop.
    window->deleteLater();
    if (owner && owner->session()) MiniPlayerWindow::show(*owner);
  });
  window->show();
  window->raise();
  window->requestActivate();
}

void CallWindow::retireQuietly() {
  auto& s = windowSlots();
  // Has to come before retire(), whose hide() would otherwise count as the person closing the
  // window and open the mini player.
  QObject::disconnect(s.closing);
  QQuickWindow* window = s.call;
  s.call = nullptr;
  calls::retire(window);
}

void CallWindow::shrink() {
  auto& s = windowSlots();
  QPointer<CallsState> owner = s.owner;
  if (!owner || !s.call) return;
  retireQuietly();
  MiniPlayerWindow::show(*owner);
}

void MiniPlayerWindow::show(CallsState& calls) {
  auto& s = windowSlots();
  if (s.mini) {
    s.mini->show();
    s.mini->raise();
    return;
  }
  QQuickWindow* window = makeWindow(QStringLiteral("MiniPlayer.qml"), calls);
  if (!window) return;
  // The panel floats above other windows without taking the keyboard from them, which is also why
  // show() does not request activation here.
  window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
  s.owner = &calls;
  // QRect::right() and bottom() lie one pixel inside the edge, hence the + 1. On a 1920 by 1040
  // area at 0,0, a 300 by 170 panel lands at 1596, 846. The keeper runs after this, so a frame it
  // sets replaces the corner position.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window->setPosition(area.right() + 1 - window->width() - 24,
                        area.bottom() + 1 - window->height() - 24);
  }
  if (s.keeper) s.keeper(*window, CallWindow::frameKey("VuskMini", profileOf(calls)), false);
  s.mini = window;
  // The native window has to exist before its desktop property can be set, and the property has to
  // be there before the window is shown, when the window manager reads it.
  window->create();
  onEveryDesktop(*window);
  window->show();
}

void MiniPlayerWindow::retire() {
  auto& s = windowSlots();
  QQuickWindow* window = s.mini;
  // Emptied at once, so a show within the next second makes a new window instead of reviving the
  // one about to be deleted.
  s.mini = nullptr;
  calls::retire(window);
}

void installCallWindows() {
  auto& w = callWindows();
  w.showCall = [](CallsState& calls) { CallWindow::show(calls); };
  w.retireCall = [] {
    CallWindow::retireQuietly();
    MiniPlayerWindow::retire();
  };
}

}  // namespace vusk::calls
