// The calendar of a busy workspace: 5,000 events (2,000 of the person's own, 800 of them
// repeating, and 150 for each of 20 teammates), 200 members and 1,000 tasks due, so that a month
// shows about 3,000 items with the teammates overlaid. A reload is measured in its parts: the
// core's read of a week and of a month, and the app's share (the compare, the visible list's diff
// and the month's cells). Under an X display (Xvfb, see bench/frame_scene.h) the views are timed
// too, software-rendered at 1400x900: the month grid to its first frame, a step to the next month,
// a switch between month and week (each way apart), an item's card opened, the memory the month
// takes and what it holds kept hidden through the week. A
// crowded week stands apart: 800 timed items in clusters of up to 12 and 60 all-day ones, as with
// 20 teammates laid over the person's own, for the day layout, the all-day lanes, the week grid's
// first frame, scrolling, a block's drag, a clock tick and a step; and the sidebar with 200
// teammates, to its first frame and through a teammate's toggle. The event sheet with 20 guests
// over the month: to its first frame, a guest's toggle (the core's read apart), a picked time to
// its frame, and 100 typed title characters, which must read no calendar.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/calendar/BlockColumnItem.h"
#include "app/calendar/CalendarState.h"
#include "app/calendar/EventDraft.h"
#include "app/calendar/MonthGridLogic.h"
#include "app/calendar/WeekGridLogic.h"
#include "app/calls/CallsState.h"
#include "app/kit/Days.h"
#include "app/model/SessionCore.h"
#include "app/model/SharedRecords.h"
#include "app/plugins.h"
#include "app/services/AppEnv.h"
#include "app/services/VuskApp.h"
#include "bench/bench_support.h"
#include "bench/frame_scene.h"
#include "bench/seeded_cache.h"
#include "core/calendar.h"
#include "core/calendar_feed.h"
#include "core/chat.h"
#include "core/engine/credentials.h"
#include "core/engine/inner.h"
#include "core/engine/session.h"
#include "core/lib.h"
#include "core/options.h"
#include "protocol/sync/session_info.h"

namespace vusk {
namespace {

// Tuesday 2026-03-10 12:00 UTC; the month grid runs from Monday 23 February to Sunday 5 April.
constexpr std::int64_t kNow = 1'773'144'000;
constexpr std::int64_t kDay = 86'400;
constexpr int kMembers = 200;
constexpr int kTeammates = 20, kTeammateEvents = 150;
constexpr int kSingle = 1'200, kMonthly = 770, kWeekly = 30;  // 2,000 of the person's own
constexpr int kTasks = 1'000;
// The person's events lie within 45 days either side of now, the teammates' within 60.
constexpr int kOwnSpan = 90, kTeamSpan = 120;

using bench::numbered;
using bench::TempDir;
Uuid user(int n) { return numbered(static_cast<std::uint64_t>(n), 1); }
Uuid id(int n, unsigned kind) { return numbered(static_cast<std::uint64_t>(n), kind); }
const Uuid kWorkspace = numbered(1, 0);
const Uuid kMe = user(0);

using bench::Changes;

// An event of `hours` hours from the start of day `day` (counted from now's day) plus `minutes`.
Event timed(int n, const Uuid& owner, int day, int minutes, int length) {
  const std::int64_t midnight = kNow - kNow % kDay;
  const std::int64_t start = midnight + day * kDay + minutes * 60;
  return Event{.id = id(n, 14),
               .workspace_id = kWorkspace,
               .owner_id = owner,
               .title = fmt::format("Meeting {}", n),
               .starts_at = DateTime{start, 0},
               .ends_at = DateTime{start + length * 60, 0},
               .guests = {{.user_id = owner, .response = Rsvp::yes}},
               .created_at = DateTime{kNow - 30 * kDay, 0}};
}

std::vector<Change> workspace() {
  Changes out;
  for (int i = 0; i < kMembers; ++i) {
    out.add(Member{.id = id(i, 2),
                   .workspace_id = kWorkspace,
                   .user_id = user(i),
                   .name = fmt::format("Person {}", i)});
  }
  for (int i = 0; i < 10; ++i) {
    Channel c{.id = id(i, 3), .workspace_id = kWorkspace, .name = fmt::format("channel-{}", i)};
    c.member_ids = {kMe, user(1 + i)};
    out.add(c);
  }
  out.add(WorkflowState{
      .id = id(0, 4), .workspace_id = kWorkspace, .name = "Todo", .kind = StateKind::unstarted});
  Project project{.id = id(0, 5), .workspace_id = kWorkspace, .name = "Engine", .key = "EN"};
  project.color = "#5b5bd6";
  project.lead_id = kMe;
  out.add(project);

  int n = 0;
  // The person's single events, two in five with a guest, a channel and the project.
  for (int i = 0; i < kSingle; ++i, ++n) {
    Event e = timed(n, kMe, i % kOwnSpan - kOwnSpan / 2, 8 * 60 + (i * 37) % 600, 30 + i % 3 * 30);
    if (i % 5 < 2) {
      e.guests.push_back({.user_id = user(1 + i % 50)});
      e.channel_id = id(i % 10, 3);
      e.project_id = id(0, 5);
      e.notes = "Agree the order of work for the next two weeks.";
    }
    if (i % 4 == 0) e.calendar = EventCalendar::workspace;
    out.add(e);
  }
  // Repeating ones, begun before the shown months: monthly and weekly.
  for (int i = 0; i < kMonthly + kWeekly; ++i, ++n) {
    Event e = timed(n, kMe, -60 - i % 31, 9 * 60 + (i * 13) % 480, 45);
    e.repeat = i < kMonthly ? Repeat::monthly : Repeat::weekly;
    out.add(e);
  }
  // Each teammate's own events, seen as busy time.
  for (int t = 0; t < kTeammates; ++t) {
    for (int k = 0; k < kTeammateEvents; ++k, ++n) {
      const int day = (k * kTeamSpan) / kTeammateEvents - kTeamSpan / 2;
      out.add(timed(n, user(1 + t), day, 8 * 60 + (k * 53 + t * 17) % 540, 60));
    }
  }
  // Tasks due on the person, spread over the same days as the own events.
  const std::int64_t today = kNow / kDay;
  for (int i = 0; i < kTasks; ++i) {
    out.add(Issue{.id = id(i, 6),
                  .workspace_id = kWorkspace,
                  .number = i + 1,
                  .title = fmt::format("Task number {}", i),
                  .state_id = id(0, 4),
                  .assignee_id = kMe,
                  .creator_id = kMe,
                  .due_date = Date::from_days(today + i % kOwnSpan - kOwnSpan / 2),
                  .project_id = id(0, 5)});
  }
  return std::move(out.all());
}

struct World {
  TempDir dir;
  std::shared_ptr<VuskClient> client;
  std::vector<std::string> teammates;

  World() {
    ClientOptions options;
    options.credentials = std::make_shared<MemoryCredentialStore>();
    options.clock = [] { return DateTime{kNow, 0}; };
    options.zone = Zone::utc();
    auto made = VuskClient::create("http://127.0.0.1:9", dir.file("data"), options);
    if (!made) throw std::runtime_error(made.error().text());
    client = *made;
    SessionResponse session = bench::session_of(kMe);
    session.token = "t";
    const auto changes = workspace();
    bench::seed_cache(*client, kWorkspace, changes, 5000, session);
    for (int t = 0; t < kTeammates; ++t) teammates.push_back(user(1 + t).str());
  }

  // The items of [from, to) as the core reads them, teammates overlaid.
  [[nodiscard]] std::vector<CalendarItem> items(QDate from, QDate to) const {
    const auto at = [](QDate d) { return d.startOfDay(QTimeZone::utc()).toSecsSinceEpoch(); };
    auto read = client->calendarItems(kWorkspace.str(), at(from), at(to), teammates);
    if (!read) throw std::runtime_error(read.error().text());
    return std::move(*read);
  }
  // The same as a reload reads them: shared, an item equal to one held handed over as that one.
  [[nodiscard]] std::vector<SharedCalendarItem> shared(
      QDate from, QDate to, std::span<const SharedCalendarItem> held) const {
    const auto at = [](QDate d) { return d.startOfDay(QTimeZone::utc()).toSecsSinceEpoch(); };
    auto read = sharedCalendarItems(*client, kWorkspace.str(), at(from), at(to), teammates, held);
    if (!read) throw std::runtime_error(read.error().text());
    return std::move(*read);
  }
};

World& world() {
  static World w;
  return w;
}

const QDate kToday(2026, 3, 10);
const QDate kWeek(2026, 3, 9);
const QDate kMarchGrid(2026, 2, 23), kAprilGrid(2026, 3, 30);

// The session core at the bench's clock and zone, without a client: the bench hands the calendar
// the items the core read, as a reload would.
std::unique_ptr<app::SessionCore> benchModel(const QTemporaryDir& dir) {
  app::AppEnv env;
  env.prefs = std::make_shared<app::Prefs>(dir.filePath(QStringLiteral("Vusk.conf")));
  env.info.dataRoot = dir.path().toStdString();
  env.makeClient = [](const std::string&, const std::string&) {
    return Result<std::shared_ptr<VuskClient>>(
        std::unexpected(CoreError::Storage{"no client in this bench"}));
  };
  env.systemDark = [] { return false; };
  env.today = [] { return kToday; };
  env.now = [] { return kNow; };
  env.zoneId = [] { return std::string("UTC"); };
  auto model = std::make_unique<app::SessionCore>(std::move(env));
  SessionInfo session;
  session.userId = kMe.str();
  session.workspaces = {{kWorkspace.str(), "Big"}};
  model->setSession(session);
  model->setWorkspaceId(kWorkspace.str());
  model->setSelection(app::Destination::calendar());
  return model;
}

// The core's read of a reload: 0 and 1 the plain read (week, month), 2 and 3 the shared one a
// reload makes, handing over the items of the read before.
void BM_CoreRead(benchmark::State& state) {
  const bool month = state.range(0) % 2 == 1;
  const bool shared = state.range(0) >= 2;
  const QDate from = month ? kMarchGrid : kWeek;
  const QDate to = from.addDays(month ? 42 : 7);
  std::size_t items = 0;
  std::vector<SharedCalendarItem> held;
  for (auto _ : state) {
    if (shared) {
      held = world().shared(from, to, held);
      items = held.size();
    } else {
      auto read = world().items(from, to);
      items = read.size();
      benchmark::DoNotOptimize(read);
    }
  }
  state.counters["items"] = static_cast<double>(items);
  state.SetLabel(fmt::format("{}{}", month ? "month" : "week", shared ? ", shared" : ""));
}
BENCHMARK(BM_CoreRead)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The app's part of a reload: the fresh items taken in place of the held ones, the visible list
// diffed and, in month mode, the 42 cells rebuilt; one item's title changes between rounds, as
// after an edit. The core hands every item it reads unchanged over as the one held, so what
// stands for its fresh read (not timed) is the held items with the edited one made anew.
void BM_ReloadAppPart(benchmark::State& state) {
  const bool month = state.range(0) == 1;
  QTemporaryDir dir;
  auto model = benchModel(dir);
  calendar::CalendarState cal(*model);
  cal.setCalendarMode(month ? app::CalendarMode::month : app::CalendarMode::week);
  cal.setCalendarDay(kToday);
  const QDate from = month ? kMarchGrid : kWeek;
  std::vector<CalendarItem> items = world().items(from, from.addDays(month ? 42 : 7));
  const auto choices = world().client->projectChoices(kWorkspace.str()).value();
  std::unique_ptr<calendar::MonthGridLogic> cells;
  if (month) {
    cells = std::make_unique<calendar::MonthGridLogic>(&cal, nullptr);
    cells->setCellHeight(130);
  }
  cal.showCalendarItems(app::shareAll(items));
  cal.setProjectChoices(choices);

  int announced = 0;
  const auto count = [&announced] { ++announced; };
  QObject::connect(&cal, &calendar::CalendarState::itemsChanged, count);
  QObject::connect(&cal, &calendar::CalendarState::visibleChanged, count);
  QObject::connect(&cal, &calendar::CalendarState::projectChoicesChanged, count);
  QObject::connect(cal.visibleList(), &QAbstractItemModel::dataChanged, count);
  QObject::connect(cal.visibleList(), &QAbstractItemModel::rowsInserted, count);
  QObject::connect(cal.visibleList(), &QAbstractItemModel::rowsRemoved, count);
  if (cells) QObject::connect(cells->cells(), &QAbstractItemModel::dataChanged, count);
  {
    // An unchanged reload announces nothing, even with every item made anew.
    cal.showCalendarItems(app::shareAll(items));
    cal.setProjectChoices(choices);
  }
  state.counters["unchanged_signals"] = announced;

  const std::size_t edited = items.size() / 2;
  bool flip = false;
  for (auto _ : state) {
    state.PauseTiming();
    items[edited].title = (flip = !flip) ? "Meeting, moved" : "Meeting";
    std::vector<SharedCalendarItem> fresh = cal.heldCalendarItems();
    fresh[edited] = std::make_shared<const CalendarItem>(items[edited]);
    state.ResumeTiming();
    cal.showCalendarItems(std::move(fresh));
    cal.setProjectChoices(choices);
  }
  state.counters["items"] = static_cast<double>(cal.visibleCalendarItems().size());
  state.SetLabel(month ? "month" : "week");
}
BENCHMARK(BM_ReloadAppPart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A crowded week from its Monday: 800 timed items, each day's in clusters of 12 that all
// overlap, a third of them teammates' busy time; and 60 all-day items over one to three days.
// `salt` tells one week's items from another's.
std::vector<CalendarItem> crowdedWeek(QDate monday, int salt) {
  const auto at = [](QDate d, int minutes) {
    return d.startOfDay(QTimeZone::utc()).toSecsSinceEpoch() + std::int64_t(minutes) * 60;
  };
  std::vector<CalendarItem> out;
  for (int k = 0; k < 800; ++k) {
    const int day = k % 7, inDay = k / 7;
    CalendarItem i;
    i.id = fmt::format("w{}-{}", salt, k);
    i.eventId = i.id;
    i.kind = k % 3 == 0 ? "busy" : "event";
    i.title = k % 3 == 0 ? "Busy" : fmt::format("Meeting {}", k);
    i.calendar = k % 3 == 0 ? "busy" : k % 4 == 0 ? "workspace" : "mine";
    i.ownerName = "Person 1";
    i.canEdit = k % 3 != 0;
    i.startsAt = at(monday.addDays(day), 7 * 60 + (inDay / 12) * 75 + inDay % 12);
    i.endsAt = i.startsAt + (k % 2 ? 30 : 45) * 60;
    i.seriesStartsAt = i.startsAt;
    i.seriesEndsAt = i.endsAt;
    out.push_back(std::move(i));
  }
  for (int k = 0; k < 60; ++k) {
    CalendarItem i;
    i.id = fmt::format("a{}-{}", salt, k);
    i.eventId = i.id;
    i.kind = k % 2 ? "event" : "task";
    i.title = fmt::format("All day {}", k);
    i.calendar = k % 2 ? "workspace" : "tasks";
    i.allDay = true;
    const QDate first = monday.addDays(k % 7);
    i.startsAt = at(first, 0);
    i.endsAt = at(first.addDays(1 + k % 3), 0);
    out.push_back(std::move(i));
  }
  return out;
}

const kit::Days& benchDays() {
  static const kit::Days days(
      QTimeZone::utc(), [] { return QDateTime::fromSecsSinceEpoch(kNow); },
      QLocale(QLocale::English, QLocale::UnitedStates));
  return days;
}

// One day of 150 timed items laid out in overlap columns.
void BM_DayLayout(benchmark::State& state) {
  const auto week = crowdedWeek(kWeek, 0);
  std::vector<const CalendarItem*> day;
  for (const auto& i : week)
    if (!i.allDay && day.size() < 150) day.push_back(&i);
  // Every item of the first 150 onto one day: its clusters stay of 12.
  std::vector<CalendarItem> one;
  for (const CalendarItem* i : day) {
    CalendarItem c = *i;
    const std::int64_t shift =
        (c.startsAt - kWeek.startOfDay(QTimeZone::utc()).toSecsSinceEpoch()) / kDay;
    c.startsAt -= shift * kDay;
    c.endsAt -= shift * kDay;
    one.push_back(std::move(c));
  }
  std::vector<const CalendarItem*> items;
  for (const auto& i : one) items.push_back(&i);
  std::size_t placed = 0;
  for (auto _ : state) {
    auto layout = calendar::dayLayout(benchDays(), kWeek, items);
    placed = layout.size();
    benchmark::DoNotOptimize(layout);
  }
  state.counters["items"] = static_cast<double>(placed);
}
BENCHMARK(BM_DayLayout)->Unit(benchmark::kMicrosecond);

// The all-day lanes of 60 items over a week.
void BM_AllDayLanes(benchmark::State& state) {
  const auto week = crowdedWeek(kWeek, 0);
  std::vector<const CalendarItem*> items;
  for (const auto& i : week)
    if (i.allDay) items.push_back(&i);
  std::vector<QDate> days;
  for (int k = 0; k < 7; ++k) days.push_back(kWeek.addDays(k));
  int lanes = 0;
  for (auto _ : state) {
    auto placed = calendar::allDayLanes(benchDays(), days, items);
    lanes = placed.empty() ? 0
                           : std::max_element(
                                 placed.begin(), placed.end(),
                                 [](auto& a, auto& b) {
                                   return a.lane < b.lane;
                                 })->lane +
                                 1;
    benchmark::DoNotOptimize(placed);
  }
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["lanes"] = lanes;
}
BENCHMARK(BM_AllDayLanes)->Unit(benchmark::kMicrosecond);

bool windowed() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The calendar screen as the app shows it.
const char kScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Calendar
Window {
    id: root
    property bool sidebar: false
    width: 1400; height: 900
    color: Env.theme.window
    Env.theme: SessionCore.theme
    CalendarView { x: 240; width: parent.width - x; height: parent.height }
    Loader {
        id: side
        width: 240
        height: parent.height
        active: root.sidebar
        sourceComponent: CalendarSidebar {}
    }
}
)";

// The window over the bench model with the calendar and the calls it asks, torn down window first.
class CalendarScene {
 public:
  explicit CalendarScene(app::CalendarMode mode) {
    app::addModuleImportPath(engine_);
    app::SessionCore::install(model_.get());
    calendar_.setCalendarMode(mode);
    calendar_.setCalendarDay(kToday);
    march_ = world().items(kMarchGrid, kMarchGrid.addDays(42));
    april_ = world().items(kAprilGrid, kAprilGrid.addDays(42));
    calendar_.setCalendarItems(march_);
    QQmlComponent component(&engine_);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/Scene.qml")));
    window_.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (!window_) qFatal("%s", qPrintable(component.errorString()));
    QObject::connect(window_.get(), &QQuickWindow::frameSwapped, [this] { swapped_ = true; });
    window_->show();
    waitForFrame();
  }
  ~CalendarScene() {
    window_.reset();
    app::SessionCore::install(nullptr);
  }
  CalendarScene(const CalendarScene&) = delete;
  CalendarScene& operator=(const CalendarScene&) = delete;

  [[nodiscard]] calendar::CalendarState& calendar() { return calendar_; }
  [[nodiscard]] const std::vector<CalendarItem>& march() const { return march_; }
  [[nodiscard]] const std::vector<CalendarItem>& april() const { return april_; }
  [[nodiscard]] QQuickWindow& window() { return *window_; }
  [[nodiscard]] app::SessionCore& core() { return *model_; }

  bool waitForFrame() {
    swapped_ = false;
    QElapsedTimer waited;
    waited.start();
    while (!swapped_ && waited.elapsed() < 1000) turn();
    return swapped_;
  }
  // Runs events for `ms` milliseconds, drawing what they change.
  void idle(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) turn();
  }
  // One turn of the event loop. A grid left goes for good, as it does between two turns of the
  // app's event loop: kept, each would go on rebuilding its cells at every change.
  static void turn() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The items the month's cells show, of the shown month only.
  [[nodiscard]] std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    const auto* cells = window_->findChild<calendar::MonthGridLogic*>();
    if (!cells) return ids;
    for (const calendar::MonthCell& c : cells->shown()) {
      if (!c.inMonth) continue;
      for (const CalendarItem& i : c.shown) ids.push_back(i.id);
    }
    return ids;
  }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<app::SessionCore> model_ = benchModel(dir_);
  QQmlEngine engine_;
  calls::CallsState calls_{*model_};
  calendar::CalendarState calendar_{*model_};
  std::vector<CalendarItem> march_, april_;
  std::unique_ptr<QQuickWindow> window_;
  bool swapped_ = false;
};

// The month grid made from the week's header alone, to its first frame; the memory it takes is
// read after the first one. The screen keeps a grid once made, so each time back in the week
// the kept one is let go, and the next month is made anew.
void BM_MonthFirstFrame(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  CalendarScene s(app::CalendarMode::week);
  s.idle(300);
  const double before = bench::residentMb();
  double month = 0;
  double kept = -1;  // what the hidden month holds through the week
  bench::FrameTimes times;
  std::vector<double> made;  // the grid's objects made, before its frame is drawn
  for (auto _ : state) {
    const double spent = times.time([&] {
      QElapsedTimer making;
      making.start();
      s.calendar().setCalendarMode(app::CalendarMode::month);
      made.push_back(double(making.nsecsElapsed()) / 1e6);
      return s.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
    if (month == 0) {
      s.idle(300);
      month = bench::residentMb() - before;
    }
    s.calendar().setCalendarMode(app::CalendarMode::week);
    s.waitForFrame();
    // The kept month let go, the first time with the memory it held hidden read around it; the
    // heap's free pages are handed back before each read, so that what it let go shows.
    QQuickItem* loader = bench::findItem(s.window().contentItem(), "monthGridLoader");
    if (!loader) return state.SkipWithError("no month grid's loader");
    if (kept < 0) {
      s.idle(300);
      malloc_trim(0);
      const double withMonth = bench::residentMb();
      loader->setProperty("made", false);
      s.idle(300);
      malloc_trim(0);
      kept = withMonth - bench::residentMb();
    } else {
      loader->setProperty("made", false);
      s.idle(50);
    }
  }
  times.report(state);
  std::sort(made.begin(), made.end());
  state.counters["made_median_ms"] = made.empty() ? 0 : made[made.size() / 2];
  state.counters["month_mb"] = month;
  state.counters["kept_mb"] = kept;
  state.counters["items"] = static_cast<double>(s.march().size());
}
BENCHMARK(BM_MonthFirstFrame)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// A step to the next month and back, each with the new range's items handed over as the reload
// does, to the frame.
void BM_MonthStep(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  CalendarScene s(app::CalendarMode::month);
  s.idle(300);
  bench::FrameTimes times;
  bool forward = true;
  for (auto _ : state) {
    const double spent = times.time([&] {
      s.calendar().stepCalendar(forward ? 1 : -1);
      s.calendar().setCalendarItems(forward ? s.april() : s.march());
      return s.waitForFrame();
    });
    forward = !forward;
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_MonthStep)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// Month to week and back, each to its frame. Each grid is kept hidden once made: but for the
// first switch to the week, a switch shows a grid made before, as the app's does.
void BM_ModeSwitch(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  CalendarScene s(app::CalendarMode::month);
  s.idle(300);
  bench::FrameTimes times;
  std::vector<double> toWeekMs, toMonthMs;  // each direction apart, to show which half costs what
  bool toWeek = true;
  for (auto _ : state) {
    const double spent = times.time([&] {
      s.calendar().setCalendarMode(toWeek ? app::CalendarMode::week : app::CalendarMode::month);
      return s.waitForFrame();
    });
    (toWeek ? toWeekMs : toMonthMs).push_back(spent);
    toWeek = !toWeek;
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  state.counters["to_week_median_ms"] = bench::percentile(toWeekMs, 0.5);
  state.counters["to_month_median_ms"] = bench::percentile(toMonthMs, 0.5);
}
BENCHMARK(BM_ModeSwitch)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// A shown item's card opened to its first frame, then closed; different items in turn, with a
// pause between so each opens from rest.
void BM_CardOpen(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  CalendarScene s(app::CalendarMode::month);
  s.idle(300);
  const std::vector<std::string> ids = s.shownIds();
  if (ids.empty()) return state.SkipWithError("no item shown");
  bench::FrameTimes times;
  std::size_t k = 0;
  for (auto _ : state) {
    const QString shown = QString::fromStdString(ids[(k++ * 7) % ids.size()]);
    const double spent = times.time([&] {
      s.calendar().toggleCard(shown);
      return s.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
    s.calendar().closeCard();
    s.idle(300);
  }
  times.report(state);
  state.counters["shown_items"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_CardOpen)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The crowded week's scene: the week grid over the crowded week, 08:00 at the top.
struct WeekScene {
  CalendarScene s{app::CalendarMode::week};
  std::vector<CalendarItem> weekA = crowdedWeek(kWeek, 0), weekB = crowdedWeek(kWeek.addDays(7), 1);
  WeekScene() {
    s.calendar().setCalendarItems(weekA);
    s.idle(300);
  }
  [[nodiscard]] calendar::WeekGridLogic* cells() {
    return s.window().findChild<calendar::WeekGridLogic*>();
  }
  // Every delegate the grid's lists made or dropped since the last call.
  int made = 0;
  void count() {
    auto* c = cells();
    if (!c) return;
    const auto watch = [this](QAbstractItemModel* list) {
      QObject::connect(list, &QAbstractItemModel::rowsInserted, [this] { ++made; });
      QObject::connect(list, &QAbstractItemModel::rowsRemoved, [this] { ++made; });
    };
    watch(c->columns());
    watch(c->lanes());
    for (int k = 0; k < c->dayCount(); ++k) watch(c->blocksAt(std::size_t(k)));
  }
};

// From the month to the crowded week, to the first frame; the first time makes the grid, which
// is kept after it.
void BM_WeekFirstFrame(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  CalendarScene s(app::CalendarMode::month);
  s.calendar().setCalendarItems(crowdedWeek(kWeek, 0));
  s.idle(300);
  bench::FrameTimes times;
  double first = -1;
  for (auto _ : state) {
    const double spent = times.time([&] {
      s.calendar().setCalendarMode(app::CalendarMode::week);
      return s.waitForFrame();
    });
    if (first < 0) first = spent;
    state.SetIterationTime(spent / 1e3);
    s.calendar().setCalendarMode(app::CalendarMode::month);
    s.waitForFrame();
  }
  times.report(state);
  state.counters["made_first_ms"] = first;
}
BENCHMARK(BM_WeekFirstFrame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The week grid's first build alone, again and again: each round a fresh scene in the month over
// the crowded week, switched to the week, to its first frame. One sample of a first build is at
// the mercy of whatever else the machine does; the median of several is not. Each round's titles
// are new to the process, so no text shaped in a round before is drawn from what was kept.
[[gnu::noinline]] double weekFirstBuild(CalendarScene& s, bench::FrameTimes& times) {
  return times.time([&] {
    s.calendar().setCalendarMode(app::CalendarMode::week);
    return s.waitForFrame();
  });
}
void BM_WeekFirstBuild(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  bench::FrameTimes times;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CalendarItem> week = crowdedWeek(kWeek, 0);
    ++round;
    for (std::size_t k = 0; k < week.size(); ++k)
      if (week[k].kind != "busy")
        week[k].title =
            fmt::format("{} {}", week[k].allDay ? "All day" : "Meeting", 1000 * round + int(k));
    auto s = std::make_unique<CalendarScene>(app::CalendarMode::month);
    s->calendar().setCalendarItems(week);
    s->idle(300);
    state.ResumeTiming();
    state.SetIterationTime(weekFirstBuild(*s, times) / 1e3);
    state.PauseTiming();
    s.reset();
    CalendarScene::turn();
    state.ResumeTiming();
  }
  times.report(state);
}
BENCHMARK(BM_WeekFirstBuild)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// Scrolling the hours by 40 points a frame, down and back up.
void BM_WeekScroll(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  WeekScene w;
  auto* scroller = bench::findItem(w.s.window().contentItem(), QStringLiteral("timeScroller"));
  if (!scroller) return state.SkipWithError("no scroll view");
  const double most = scroller->property("contentHeight").toDouble() - scroller->height();
  double y = scroller->property("contentY").toDouble();
  double step = 40;
  bench::FrameTimes times;
  std::vector<double> frames;
  for (auto _ : state) {
    if (y + step > most || y + step < 0) step = -step;
    y += step;
    const double spent = times.time([&] {
      scroller->setProperty("contentY", y);
      return w.s.waitForFrame();
    });
    frames.push_back(spent);
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  std::sort(frames.begin(), frames.end());
  state.counters["p95_ms"] = frames.empty() ? 0 : frames[frames.size() * 95 / 100];
}
BENCHMARK(BM_WeekScroll)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A block carried a quarter hour a frame: no delegate is made or dropped.
void BM_WeekDrag(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  WeekScene w;
  w.count();
  // The first block its person may move, found through the item tree, held as a drag holds it.
  calendar::BlockColumnItem* column = nullptr;
  std::vector<QQuickItem*> open{w.s.window().contentItem()};
  while (!open.empty() && !column) {
    QQuickItem* item = open.back();
    open.pop_back();
    if (auto* c = qobject_cast<calendar::BlockColumnItem*>(item)) {
      for (int row = 0; row < c->count() && !column; ++row)
        if (c->block(row).value(QStringLiteral("draggable")).toBool() && c->carry(row)) column = c;
    }
    for (QQuickItem* child : item->childItems()) open.push_back(child);
  }
  if (!column) return state.SkipWithError("no block to drag");
  const double q = w.cells()->hour() / 4;
  bench::FrameTimes times;
  int k = 0;
  for (auto _ : state) {
    ++k;
    const double spent = times.time([&] {
      column->setDrag(QPointF(0, q * (k % 16)));
      return w.s.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  column->putDown();
  times.report(state);
  state.counters["delegates_made"] = w.made;
}
BENCHMARK(BM_WeekDrag)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// The minute timers firing: the pill and the line move, no column or block is touched.
void BM_ClockTick(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  WeekScene w;
  w.count();
  int touched = 0;
  auto* c = w.cells();
  QObject::connect(c->columns(), &QAbstractItemModel::dataChanged, [&] { ++touched; });
  for (int k = 0; k < c->dayCount(); ++k)
    QObject::connect(c->blocksAt(std::size_t(k)), &QAbstractItemModel::dataChanged,
                     [&] { ++touched; });
  std::vector<QObject*> timers;
  for (auto* o : w.s.window().findChildren<QObject*>())
    if (QByteArray(o->metaObject()->className()) == "QQmlTimer") timers.push_back(o);
  if (timers.empty()) return state.SkipWithError("no timer");
  bench::FrameTimes times;
  for (auto _ : state) {
    const double spent = times.time([&] {
      for (QObject* t : timers) QMetaObject::invokeMethod(t, "triggered");
      // Within the minute the pill and the line stay where they were: a frame all the same.
      w.s.window().update();
      return w.s.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  state.counters["timers"] = static_cast<double>(timers.size());
  state.counters["columns_touched"] = touched + w.made;
}
BENCHMARK(BM_ClockTick)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// A step to the next crowded week and back, with its items handed over, to the frame.
void BM_WeekStep(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  WeekScene w;
  bench::FrameTimes times;
  bool forward = true;
  for (auto _ : state) {
    const double spent = times.time([&] {
      w.s.calendar().stepCalendar(forward ? 1 : -1);
      w.s.calendar().setCalendarItems(forward ? w.weekB : w.weekA);
      return w.s.waitForFrame();
    });
    forward = !forward;
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_WeekStep)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The calendar sidebar with 200 teammates: made to its first frame, and a teammate's toggle (the
// core's read apart: this model has no client).
void BM_Sidebar(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  const bool toggle = state.range(0) == 1;
  CalendarScene s(app::CalendarMode::week);
  std::vector<MemberRecord> members;
  for (int i = 0; i <= kMembers; ++i) {
    MemberRecord r;
    r.userId = user(i).str();
    r.name = fmt::format("Person {}", i);
    r.isMe = i == 0;
    members.push_back(std::move(r));
  }
  s.core().setMembers(members);
  s.idle(300);
  if (toggle) {
    s.window().setProperty("sidebar", true);
    s.idle(300);
  }
  bench::FrameTimes times;
  int k = 0;
  for (auto _ : state) {
    const double spent = times.time([&] {
      if (toggle) {
        s.calendar().toggleTeammate(user(1 + (k++ / 2) % kMembers).str());
      } else {
        s.window().setProperty("sidebar", true);
      }
      return s.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
    if (!toggle) {
      s.window().setProperty("sidebar", false);
      s.waitForFrame();
    }
  }
  times.report(state);
  state.SetLabel(toggle ? "toggle" : "first frame");
}
BENCHMARK(BM_Sidebar)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// The event sheet over the month, its guests the first 20 teammates, reading the world's cache.
class SheetScene {
 public:
  SheetScene() {
    s_.core().setClient(world().client);
    std::vector<MemberRecord> members(kMembers);
    for (int i = 0; i < kMembers; ++i) {
      members[std::size_t(i)].userId = user(i).str();
      members[std::size_t(i)].name = fmt::format("Person {}", i);
      members[std::size_t(i)].isMe = i == 0;
    }
    s_.core().setMembers(std::move(members));
    for (int t = 0; t < 20; ++t) guests_.push_back(user(1 + t).str());
    const char holder[] =
        "import QtQuick\nLoader { anchors.centerIn: parent\n"
        "function show(item) { setSource(\"qrc:/Vusk/Calendar/EventSheet.qml\", {item: item}) } }";
    QQmlComponent component(qmlEngine(s_.window().contentItem()));
    component.setData(holder, QUrl(QStringLiteral("qrc:/bench/SheetHolder.qml")));
    loader_.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!loader_) qFatal("%s", qPrintable(component.errorString()));
    loader_->setParentItem(s_.window().contentItem());
    s_.idle(300);
  }
  SheetScene(const SheetScene&) = delete;
  SheetScene& operator=(const SheetScene&) = delete;
  ~SheetScene() { close(); }

  [[nodiscard]] CalendarScene& scene() { return s_; }
  [[nodiscard]] const std::vector<std::string>& guests() const { return guests_; }
  // Asks for the sheet of a new 10:00 meeting with the guests and shows it.
  void open() {
    app::EventContext c;
    c.id = QUuid::createUuid();
    c.start = kNow - 2 * 3600;
    c.end = c.start + 3600;
    c.guests = guests_;
    const QVariantMap item{{QStringLiteral("contextId"), c.id.toString(QUuid::WithoutBraces)}};
    s_.core().setRequest(app::AppRequest{std::move(c)});
    QMetaObject::invokeMethod(loader_.get(), "show", Q_ARG(QVariant, item));
  }
  void close() {
    if (loader_) loader_->setProperty("source", QUrl());
    s_.core().setRequest(std::nullopt);
  }
  // The sheet opened and drawn; its form.
  [[nodiscard]] calendar::EventDraft* shown() {
    open();
    s_.waitForFrame();
    return draft();
  }
  [[nodiscard]] calendar::EventDraft* draft() {
    return loader_ ? loader_->findChild<calendar::EventDraft*>() : nullptr;
  }

 private:
  CalendarScene s_{app::CalendarMode::month};
  std::unique_ptr<QQuickItem> loader_;
  std::vector<std::string> guests_;
};

void BM_SheetFirstFrame(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  SheetScene sheet;
  bench::FrameTimes times;
  for (auto _ : state) {
    const double spent = times.time([&] {
      sheet.open();
      return sheet.scene().waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
    sheet.close();
    sheet.scene().idle(200);
  }
  times.report(state);
}
BENCHMARK(BM_SheetFirstFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// A 21st guest added and removed: the chips, the Out tags and the line worked out again, with the
// core's read; the read alone apart.
void BM_SheetGuestToggle(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  SheetScene sheet;
  auto* d = sheet.shown();
  if (!d) return state.SkipWithError("no sheet");
  const QString extra = QString::fromStdString(user(30).str());
  std::vector<double> reads;
  const auto& calendar = sheet.scene().calendar();
  for (auto _ : state) {
    d->toggleGuest(extra);
    state.PauseTiming();
    QElapsedTimer read;
    read.start();
    benchmark::DoNotOptimize(calendar.items(d->guests(), d->start(), d->end()));
    reads.push_back(double(read.nsecsElapsed()) / 1e6);
    state.ResumeTiming();
  }
  std::sort(reads.begin(), reads.end());
  state.counters["core_read_median_ms"] = reads.empty() ? 0 : reads[reads.size() / 2];
  state.counters["busy_line"] = d->lineShown() ? 1 : 0;
}
BENCHMARK(BM_SheetGuestToggle)->Iterations(200)->Unit(benchmark::kMillisecond);

// A time picked in the date-time picker, as its Done reports it, to the sheet's frame.
void BM_SheetPickedTime(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  SheetScene sheet;
  auto* d = sheet.shown();
  if (!d) return state.SkipWithError("no sheet");
  bench::FrameTimes times;
  int k = 0;
  for (auto _ : state) {
    const int start = 8 * 60 + (k++ % 16) * 30;
    const double spent = times.time([&] {
      d->apply({d->value().day, start, start + 45});
      return sheet.scene().waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_SheetPickedTime)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// 100 title characters typed one at a time, each to its frame; the calendar reads they made.
void BM_SheetTyping(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  SheetScene sheet;
  auto* d = sheet.shown();
  if (!d) return state.SkipWithError("no sheet");
  const std::uint64_t before = sheet.scene().calendar().guestReads();
  bench::FrameTimes times;
  QString title;
  for (auto _ : state) {
    title.append(QChar(char16_t(u'a' + title.size() % 26)));
    const double spent = times.time([&] {
      d->setTitle(title);
      return sheet.scene().waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  state.counters["calendar_reads"] = double(sheet.scene().calendar().guestReads() - before);
}
BENCHMARK(BM_SheetTyping)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// The week's event blocks as the painted faces the grid draws (0) and as the rectangle and text
// items they replaced (1), the reference the painted ones have to beat: 420 blocks of a crowded
// week made to their first frame, then scrolled a few points a frame.
const char kBlockDelegates[2][1100] = {
    R"(BlockItem {
        required property int index
        x: (index % 7) * 190; y: Math.floor(index / 7) * 62; width: 180; height: 56
        fillColor: "#dbe7ff"; inkColor: "#1e3a8a"; borderColor: "#3b82f6"; corner: 4
        wrapped: true; inset: 6; textTop: 4; gap: 2
        heading: "Planning review " + index + " with the whole team"; detail: "9:00 – 10:30"
        headingFont: Qt.font({ family: "Inter", pixelSize: 12, weight: Font.DemiBold })
        detailFont: Qt.font({ family: "Inter", pixelSize: 11 })
    })",
    R"(Rectangle {
        required property int index
        x: (index % 7) * 190; y: Math.floor(index / 7) * 62; width: 180; height: 56
        color: "#dbe7ff"; border.color: "#3b82f6"; border.width: 1; radius: 4
        Text {
            id: heading
            x: 6; y: 4; width: parent.width - 12
            text: "Planning review " + parent.index + " with the whole team"
            textFormat: Text.PlainText; color: "#1e3a8a"
            font: Qt.font({ family: "Inter", pixelSize: 12, weight: Font.DemiBold })
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere; maximumLineCount: 2; elide: Text.ElideRight
        }
        Text {
            x: 6; y: heading.y + heading.height + 2; width: parent.width - 12
            text: "9:00 – 10:30"; textFormat: Text.PlainText; color: "#1e3a8a"
            font: Qt.font({ family: "Inter", pixelSize: 11 }); elide: Text.ElideRight
        }
    })"};

class BlocksScene {
 public:
  explicit BlocksScene(int kind) {
    app::addModuleImportPath(engine_);
    const std::string qml = std::string(R"(
import QtQuick
import QtQuick.Window
import Vusk.Calendar
Window {
    width: 1400; height: 900; color: "white"
    Flickable {
        objectName: "blocks"; anchors.fill: parent; contentHeight: 3800
        Repeater { objectName: "repeater"; model: 0; delegate: )") +
                            kBlockDelegates[kind] + "\n    }\n    }\n}\n";
    QQmlComponent component(&engine_);
    component.setData(qml.c_str(), QUrl(QStringLiteral("qrc:/bench/Blocks.qml")));
    window_.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (!window_) qFatal("%s", qPrintable(component.errorString()));
    QObject::connect(window_.get(), &QQuickWindow::frameSwapped, [this] { swapped_ = true; });
    window_->show();
    waitForFrame();
  }
  ~BlocksScene() { window_.reset(); }
  BlocksScene(const BlocksScene&) = delete;
  BlocksScene& operator=(const BlocksScene&) = delete;

  [[nodiscard]] QQuickItem* item(const char* name) const {
    return window_->findChild<QQuickItem*>(QLatin1String(name));
  }
  bool waitForFrame() {
    swapped_ = false;
    QElapsedTimer waited;
    waited.start();
    while (!swapped_ && waited.elapsed() < 1000) CalendarScene::turn();
    return swapped_;
  }

 private:
  QQmlEngine engine_;
  std::unique_ptr<QQuickWindow> window_;
  bool swapped_ = false;
};

void BM_BlocksMade(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  BlocksScene scene(int(state.range(0)));
  QQuickItem* repeater = scene.item("repeater");
  bench::FrameTimes times;
  for (auto _ : state) {
    repeater->setProperty("model", 0);
    scene.waitForFrame();
    const double spent = times.time([&] {
      repeater->setProperty("model", 420);
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_BlocksMade)
    ->ArgName("qml")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_BlocksScroll(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  BlocksScene scene(int(state.range(0)));
  scene.item("repeater")->setProperty("model", 420);
  scene.waitForFrame();
  QQuickItem* list = scene.item("blocks");
  double y = 0, direction = 1;
  bench::FrameTimes times;
  for (auto _ : state) {
    y += direction * 40;
    if (y > 2900 || y < 0) {
      direction = -direction;
      y = std::clamp(y, 0.0, 2900.0);
    }
    const double spent = times.time([&] {
      list->setProperty("contentY", y);
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_BlocksScroll)
    ->ArgName("qml")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  // The cache is filled before anything is timed.
  return vusk::bench::runBenchmarks(argc, argv, [] { vusk::world(); });
}
