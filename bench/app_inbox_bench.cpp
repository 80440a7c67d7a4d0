// The inbox of a busy workspace: 5,000 rows of every kind in the Inbox box, 300 more snoozed and
// 1,000 done, made of about 12,000 events, with 2,000 members. A reload reads the feed once; its
// parts are measured apart: the one feed read, the five single reads it replaces, and the app's
// share (the kind filter and the row model's diff with its day and time texts). Under an X display
// (Xvfb, see bench/frame_scene.h) the views are timed too: a frame of the 5,000 rows scrolling,
// a stored detail of 40 events with its reply box to its first frame, and the detail's history
// lines, painted and as the items they replaced, made and scrolled.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimeZone>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/calendar/CalendarState.h"
#include "app/calls/CallsState.h"
#include "app/inbox/InboxGadgets.h"
#include "app/inbox/InboxRowModel.h"
#include "app/inbox/InboxState.h"
#include "app/kit/Days.h"
#include "app/plugins.h"
#include "app/richtext/RichTextState.h"
#include "app/tasks/IssueDetailRules.h"
#include "app/tasks/TasksState.h"
#include "bench/bench_support.h"
#include "bench/frame_scene.h"
#include "bench/seeded_cache.h"
#include "core/engine/client_p.h"
#include "core/engine/credentials.h"
#include "core/engine/inner.h"
#include "core/engine/session.h"
#include "core/inbox_feed.h"
#include "core/issues.h"
#include "core/lib.h"
#include "core/options.h"
#include "core/task_comments.h"

namespace vusk {
namespace {

constexpr std::int64_t kNow = 1'741'822'200;
constexpr std::int64_t kDay = 86'400;
constexpr int kMembers = 2'000;
constexpr int kChannels = 100;
// 1,800 tasks (300 snoozed, 500 done), 1,800 threads (500 done) and the rest in the Inbox box:
// 5,000 rows there.
constexpr int kTasks = 1'800, kThreads = 1'800, kPages = 700, kUpdates = 150, kEvents = 1'100,
              kCalls = 400, kRequests = 350;
constexpr int kSnoozed = 300, kDoneTasks = 500, kDoneThreads = 500;

using bench::numbered;
using bench::TempDir;
Uuid user(int n) { return numbered(static_cast<std::uint64_t>(n), 1); }
Uuid id(int n, unsigned kind) { return numbered(static_cast<std::uint64_t>(n), kind); }
const Uuid kWorkspace = numbered(1, 0);
const Uuid kMe = user(0);

DateTime recent(int i, int of) {
  const std::int64_t span = 30 * kDay - 3600;
  return DateTime{kNow - 60 - span * i / of, 0};
}

using bench::Changes;

std::vector<Change> workspace() {
  Changes out;
  for (int i = 0; i < kMembers; ++i) {
    out.add(Member{.id = id(i, 2),
                   .workspace_id = kWorkspace,
                   .user_id = user(i),
                   .name = fmt::format("Person {}", i)});
  }
  for (int i = 0; i < kChannels; ++i) {
    Channel c{.id = id(i, 3), .workspace_id = kWorkspace, .name = fmt::format("channel-{}", i)};
    c.member_ids = {kMe, user(1 + i)};
    c.kind = ChannelKind::private_;  // a huddle missed in a public channel is no row
    out.add(c);
  }
  out.add(WorkflowState{.id = id(0, 4), .workspace_id = kWorkspace, .name = "Todo"});
  out.add(Project{.id = id(0, 5), .workspace_id = kWorkspace, .name = "Engine", .key = "EN"});
  // Tasks: a status change and a comment each.
  for (int i = 0; i < kTasks; ++i) {
    out.add(Issue{.id = id(i, 6),
                  .workspace_id = kWorkspace,
                  .number = i + 1,
                  .title = fmt::format("Task number {}", i),
                  .state_id = id(0, 4),
                  .creator_id = kMe,
                  .project_id = id(0, 5)});
    for (int k = 0; k < 1; ++k) {
      out.add(Activity{.id = id(i * 2 + k, 9),
                       .workspace_id = kWorkspace,
                       .project_id = id(0, 5),
                       .actor_id = user(1 + i % 100),
                       .kind = ActivityKind::moved,
                       .issue_id = id(i, 6),
                       .state_id = id(0, 4),
                       .created_at = recent(i * 2 + k, kTasks * 2)});
    }
    out.add(IssueComment{.id = id(i, 10),
                         .workspace_id = kWorkspace,
                         .issue_id = id(i, 6),
                         .author_id = user(1 + i % 60),
                         .body = fmt::format("Comment {}", i),
                         .created_at = recent(i * 2 + 1, kTasks * 2)});
  }
  // Threads the person started, with one or two replies each.
  for (int i = 0; i < kThreads; ++i) {
    for (int k = 0; k < 2 + i % 2; ++k) {
      Message m{.id = id(i * 4 + k, 13),
                .workspace_id = kWorkspace,
                .channel_id = id(i % kChannels, 3),
                .author_id = k == 0 ? kMe : user(1 + (i + k) % 80),
                .author_name = "Someone",
                .body = fmt::format("Message {} of thread {}", k, i),
                .created_at = recent(i * 4 + 3 - k, kThreads * 4)};
      if (k > 0) m.parent_id = id(i * 4, 13);
      out.add(m);
    }
  }
  for (int i = 0; i < kPages; ++i) {
    out.add(WikiPage{.id = id(i, 7),
                     .workspace_id = kWorkspace,
                     .title = fmt::format("Page {}", i),
                     .owner_id = kMe});
    for (int k = 0; k < 2; ++k) {
      out.add(PageComment{.id = id(i * 2 + k, 11),
                          .workspace_id = kWorkspace,
                          .page_id = id(i, 7),
                          .author_id = user(1 + i % 40),
                          .body = fmt::format("Doc comment {}", k),
                          .created_at = recent(i * 2 + k, kPages * 2)});
    }
  }
  for (int i = 0; i < kUpdates; ++i) {
    out.add(ProjectUpdate{.id = id(i, 8),
                          .workspace_id = kWorkspace,
                          .project_id = id(0, 5),
                          .author_id = kMe,
                          .body = fmt::format("Week {}", i)});
    for (int k = 0; k < 5; ++k) {
      out.add(UpdateComment{.id = id(i * 5 + k, 12),
                            .workspace_id = kWorkspace,
                            .update_id = id(i, 8),
                            .author_id = user(1 + k),
                            .body = "Nice",
                            .created_at = recent(i * 5 + k, kUpdates * 5)});
    }
  }
  for (int i = 0; i < kEvents; ++i) {
    const DateTime invited = recent(i, kEvents);
    out.add(Event{.id = id(i, 14),
                  .workspace_id = kWorkspace,
                  .owner_id = user(1 + i % 50),
                  .title = fmt::format("Meeting {}", i),
                  .starts_at = DateTime{kNow + i * 600, 0},
                  .ends_at = DateTime{kNow + i * 600 + 1800, 0},
                  .guests = {{.user_id = kMe, .invited_at = invited}},
                  .created_at = invited});
  }
  for (int i = 0; i < kCalls; ++i) {
    const DateTime started = recent(i, kCalls);
    out.add(Call{.id = id(i, 15),
                 .workspace_id = kWorkspace,
                 .channel_id = id(i % kChannels, 3),
                 .started_by = user(1 + i % 10),
                 .started_at = started,
                 .ended_at = DateTime{started.seconds + 600, 0},
                 .joined_ids = {user(1 + i % 10)}});
  }
  for (int i = 0; i < kRequests; ++i) {
    out.add(AccessRequest{.id = id(i, 16),
                          .workspace_id = kWorkspace,
                          .requester_id = user(1 + i % 30),
                          .email = fmt::format("guest{}@example.com", i),
                          .target_kind = "project",
                          .target_id = id(0, 5),
                          .target_name = "Engine",
                          .created_at = recent(i, kRequests)});
  }
  // The person's own states: tasks snoozed, tasks and threads done.
  for (int i = 0; i < kSnoozed; ++i) {
    out.add(InboxState{.id = id(i, 6),
                       .workspace_id = kWorkspace,
                       .user_id = kMe,
                       .snoozed_at = DateTime{kNow - 10, 0},
                       .snoozed_until = DateTime{kNow + (i + 1) * 3600, 0}});
  }
  for (int i = 0; i < kDoneTasks + kDoneThreads; ++i) {
    out.add(InboxState{.id = i < kDoneTasks ? id(kSnoozed + i, 6) : id((i - kDoneTasks) * 4, 13),
                       .workspace_id = kWorkspace,
                       .user_id = kMe,
                       .done_at = DateTime{kNow - 5, 0}});
  }
  return std::move(out.all());
}

struct World {
  TempDir dir;
  std::shared_ptr<VuskClient> client;
  std::vector<std::string> held;  // the open row and two held ones

  World() {
    ClientOptions options;
    options.credentials = std::make_shared<MemoryCredentialStore>();
    options.clock = [] { return DateTime{kNow, 0}; };
    auto made = VuskClient::create("http://127.0.0.1:9", dir.file("data"), options);
    if (!made) throw std::runtime_error(made.error().text());
    client = *made;
    SessionResponse session;
    session.token = "t";
    session.user.id = kMe;
    if (!session::save_session(*inner_of(*client), session)) throw std::runtime_error("session");
    const auto changes = workspace();
    {
      CacheLock store = inner_of(*client)->lock_store();
      constexpr std::size_t kPage = 5000;
      for (std::size_t first = 0; first < changes.size(); first += kPage) {
        const std::size_t n = std::min(kPage, changes.size() - first);
        auto applied =
            store->apply(kWorkspace.str(), changes[first].seq, changes[first + n - 1].seq,
                         std::span(changes).subspan(first, n));
        if (!applied) throw std::runtime_error(applied.error().text());
      }
    }
    held = {id(0, 14).str(), id(1, 14).str(), id(40, 13).str()};
  }
};

World& world() {
  static World w;
  return w;
}

// With 0 and 1 nothing changed since the last read, so the feed kept from it serves (with 1 the
// app holds the items of the reload before, as it does from the second reload on); with 2 one
// row's state changes between rounds, as a sync or a mark-read writes it, so each round reads
// that kind of row again and makes the feed afresh, handing over the held items that stand.
void BM_ReloadFeed(benchmark::State& state) {
  std::size_t rows = 0;
  std::vector<SharedInboxItem> held;
  if (state.range(0) != 0)
    held = inboxFeed(*world().client, kWorkspace.str(), InboxBox::inbox, {}).value().items;
  bool unread = false;
  for (auto _ : state) {
    if (state.range(0) == 2) {
      state.PauseTiming();
      unread = !unread;
      const InboxState row{.id = id(kSnoozed + kDoneTasks + 5, 6),
                           .workspace_id = kWorkspace,
                           .user_id = kMe,
                           .unread = unread};
      CacheLock store = inner_of(*world().client)->lock_store();
      if (!store->write(kWorkspace.str(), EntityKind::inbox_state, row.id.str(),
                        json::to_value(row), false))
        throw std::runtime_error("state write");
      state.ResumeTiming();
    }
    auto feed = inboxFeed(*world().client, kWorkspace.str(), InboxBox::inbox, world().held, held);
    if (!feed) throw std::runtime_error(feed.error().text());
    rows = feed->items.size();
    benchmark::DoNotOptimize(feed);
  }
  state.counters["rows"] = static_cast<double>(rows);
  {
    // The box's rows by kind, so a change to the generator that drops a kind shows.
    static const char* const kinds[] = {"",       "tasks", "threads", "docs",
                                        "events", "calls", "updates", "requests"};
    const auto f = inboxFeed(*world().client, kWorkspace.str(), InboxBox::inbox, {}).value();
    int per[8] = {};
    for (const auto& i : f.items) ++per[static_cast<int>(i->kind)];
    for (int k = 1; k < 8; ++k) state.counters[kinds[k]] = per[k];
  }
  const auto counts = world().client->inboxCounts(kWorkspace.str());
  if (counts) state.counters["snoozed"] = static_cast<double>(counts->snoozed);
  state.counters["done"] = static_cast<double>(
      world().client->inboxItems(kWorkspace.str(), InboxBox::done).value().size());
}
BENCHMARK(BM_ReloadFeed)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A row clicked: the reload's one feed read with the opened row's detail, nothing changed since
// the reload before (the mark-read it sends comes back after the detail is shown). With the app's
// part (BM_ReloadAppPart) and the detail's first frame (BM_InboxDetailFirstFrame) it makes the
// click's time to its detail on the screen.
void BM_OpenRowFeed(benchmark::State& state) {
  const std::vector<std::string> opened = {id(40, 13).str()};
  const std::vector<SharedInboxItem> held =
      inboxFeed(*world().client, kWorkspace.str(), InboxBox::inbox, {}).value().items;
  for (auto _ : state) {
    auto feed = inboxFeed(*world().client, kWorkspace.str(), InboxBox::inbox, opened, held);
    if (!feed || !feed->details.back()) throw std::runtime_error("no detail of the opened row");
    benchmark::DoNotOptimize(feed);
  }
}
BENCHMARK(BM_OpenRowFeed)->Unit(benchmark::kMillisecond);

// What the reload read before: counts, next wake, the box, and one detail per held row.
void BM_ReloadSingleReads(benchmark::State& state) {
  const VuskClient& c = *world().client;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.inboxCounts(kWorkspace.str()));
    benchmark::DoNotOptimize(c.inboxNextWake(kWorkspace.str()));
    benchmark::DoNotOptimize(c.inboxItems(kWorkspace.str(), InboxBox::inbox));
    for (const auto& h : world().held) benchmark::DoNotOptimize(c.inboxDetail(kWorkspace.str(), h));
  }
}
BENCHMARK(BM_ReloadSingleReads)->Unit(benchmark::kMillisecond);

// The app's part of a reload, as the inbox state takes it: rows of the box filtered, then put in
// the field and the row model, with their texts, where they differ; one row changes between
// rounds, as after a mark-read. The feed hands over the items the state holds again where they
// are unchanged (its part, measured in BM_ReloadFeed), and a fresh one for the changed row; making
// that hand-over is not timed.
void BM_ReloadAppPart(benchmark::State& state) {
  bench::FrameScene scene;
  kit::Days::pinShared(QDateTime::fromSecsSinceEpoch(kNow, QTimeZone::utc()));
  auto& inbox = scene.keep(std::make_unique<inbox::InboxState>(scene.core()));
  inbox.showItems(inboxFeed(*world().client, kWorkspace.str(), InboxBox::inbox, {}).value().items);
  // With 1, something in QML has read the field, so its list follows every change.
  if (state.range(0) != 0) benchmark::DoNotOptimize(inbox.qml_inboxItems());
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<SharedInboxItem> fresh;
    fresh.reserve(static_cast<std::size_t>(inbox.rows()->count()));
    for (int i = 0; i < inbox.rows()->count(); ++i) fresh.push_back(inbox.rows()->row(i).item);
    InboxItem changed = *fresh[7];
    changed.unread = !changed.unread;
    fresh[7] = std::make_shared<const InboxItem>(std::move(changed));
    state.ResumeTiming();
    // The reload's kind filter moves the rows it keeps.
    std::vector<SharedInboxItem> shown;
    shown.reserve(fresh.size());
    for (auto& i : fresh) shown.push_back(std::move(i));
    inbox.showItems(std::move(shown));
  }
  state.counters["rows"] = static_cast<double>(inbox.rows()->count());
  kit::Days::pinShared(std::nullopt);
}
BENCHMARK(BM_ReloadAppPart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

bool windowed() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The inbox screen as the app shows it, over the bench workspace's feed put into the inbox state
// as a reload would.
const char kScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Inbox
Window {
    width: 1200; height: 900
    color: Env.theme.window
    Env.theme: SessionCore.theme
    InboxView { anchors.fill: parent }
}
)";

struct InboxScene {
  bench::FrameScene scene;
  // The states the inbox's views reach, kept until the window is gone.
  tasks::TasksState& tasks = scene.keep(std::make_unique<tasks::TasksState>(scene.core()));
  calendar::CalendarState& calendar =
      scene.keep(std::make_unique<calendar::CalendarState>(scene.core()));
  calls::CallsState& calls = scene.keep(std::make_unique<calls::CallsState>(scene.core()));
  richtext::RichTextState& richtext =
      scene.keep(std::make_unique<richtext::RichTextState>(scene.core()));
  inbox::InboxState& inbox = scene.keep(std::make_unique<inbox::InboxState>(scene.core()));
  InboxFeed feed = inboxFeed(*world().client, kWorkspace.str(), InboxBox::inbox, {}).value();

  InboxScene() {
    kit::Days::pinShared(QDateTime::fromSecsSinceEpoch(kNow, QTimeZone::utc()));
    scene.core().setSelection(app::Destination::inbox());
    inbox.showItems(feed.items);
    scene.show(kScene);
  }
  ~InboxScene() { kit::Days::pinShared(std::nullopt); }
};

// One step of the given number of pixels per frame, down the 5,000 rows and back up.
void BM_InboxScroll(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  InboxScene s;
  bench::scrollFrames(state, s.scene, s.scene.item(QStringLiteral("rows")));
}
BENCHMARK(BM_InboxScroll)
    ->Arg(12)
    ->Arg(40)
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond);

// A thread of 40 stored messages opened, to its first frame, with the reply box: two such rows
// in turn, so each round builds the detail view afresh.
void BM_InboxDetailFirstFrame(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  InboxScene s;
  std::vector<vusk::InboxDetail> details;
  for (int k = 0; k < 2; ++k) {
    vusk::InboxDetail d;
    d.item = *s.feed.items[static_cast<std::size_t>(k)];
    d.item.kind = InboxKind::thread;
    d.item.replyToName = "Person 1";
    for (int e = 0; e < 40; ++e) {
      InboxEvent ev;
      ev.kind = e % 4 == 3 ? InboxEventKind::moved : InboxEventKind::message;
      ev.actorName = fmt::format("Person {}", 1 + e % 7);
      ev.at = kNow - 3600 + e * 60;
      ev.body = fmt::format("Message {} about @Person 2 and the gear train's second stage", e);
      (e < 10 ? d.earlier : d.events).push_back(std::move(ev));
    }
    details.push_back(std::move(d));
  }
  auto& inbox = s.inbox;
  bench::FrameTimes times;
  std::size_t k = 0;
  for (auto _ : state) {
    const auto& d = details[k++ % details.size()];
    const double spent = times.time([&] {
      inbox.setInboxDetail(d);
      return s.scene.waitForFrame();
    });
    // What the app does after the frame (the view gone out torn down, the lines below the
    // first screenful made) is done before the next click, untimed.
    s.scene.settle();
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_InboxDetailFirstFrame)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// Four workflow statuses, from the backlog to completed.
std::vector<WorkflowStateRecord> taskStatuses() {
  std::vector<WorkflowStateRecord> out;
  const StateKindRecord kinds[] = {StateKindRecord::backlog, StateKindRecord::unstarted,
                                   StateKindRecord::started, StateKindRecord::completed};
  for (int i = 0; i < 4; ++i)
    out.push_back({fmt::format("s{}", i), fmt::format("Status {}", i), kinds[i], "#5e6ad2"});
  return out;
}

// A task row opened once its task is read: the detail with the task's activity section (inbox
// flag: history rows, folds and threads, no composer in the section) and the comment box pinned
// below. 40 history entries over the statuses and four threads of three replies; two such tasks
// in turn, so each round builds the detail afresh. Timed to the first frame, and to the frame that
// shows the section's last row (the section hands its rows out over a few frames).
void BM_InboxTaskDetail(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  InboxScene s;
  const std::vector<WorkflowStateRecord> statuses = taskStatuses();
  s.tasks.setWorkflowStates(statuses);
  struct Opened {
    vusk::InboxDetail detail;
    IssueDetail issue;
    TaskActivity activity;
  };
  std::vector<Opened> tasks;
  for (int k = 0; k < 2; ++k) {
    Opened o;
    o.detail.item = *s.feed.items[static_cast<std::size_t>(k)];
    o.detail.item.kind = InboxKind::task;
    o.issue.issue.id = o.detail.item.id;
    o.issue.issue.identifier = fmt::format("EN-{}", k + 1);
    o.issue.issue.title = o.detail.item.title;
    o.issue.issue.state = statuses[2];
    o.issue.issue.project = {id(0, 5).str(), "Engine", "#c2410c"};
    for (int e = 0; e < 40; ++e) {
      TaskEvent ev;
      ev.id = fmt::format("e{}-{}", k, e);
      ev.kind = e == 0  ? TaskEventKind::created
                : e % 2 ? TaskEventKind::moved
                        : TaskEventKind::assigned;
      ev.actorName = fmt::format("Person {}", 1 + e % 7);
      ev.at = kNow - 7200 + e * 120;
      ev.stateId = statuses[static_cast<std::size_t>(e % 4)].id;
      ev.fromStateId = statuses[static_cast<std::size_t>((e + 1) % 4)].id;
      ev.assigneeName = "Person 3";
      o.activity.events.push_back(ev);
      if (e % 10 == 9) {
        TaskEvent c;
        c.id = fmt::format("c{}-{}", k, e);
        c.kind = TaskEventKind::comment;
        c.actorName = "Person 2";
        c.at = ev.at + 1;
        TaskThread t;
        t.comment = {.id = c.id, .authorName = "Person 2", .body = "Is the second stage in?"};
        for (int r = 0; r < 3; ++r)
          t.replies.push_back({.id = fmt::format("{}-r{}", c.id, r),
                               .authorName = "Person 3",
                               .body = "Yes, with the gear train's new ratio."});
        c.thread = std::move(t);
        o.activity.events.push_back(std::move(c));
      }
    }
    tasks.push_back(std::move(o));
  }
  bench::FrameTimes first;
  std::vector<double> whole;
  std::vector<double> frames;
  std::size_t k = 0;
  for (auto _ : state) {
    const Opened& o = tasks[k++ % tasks.size()];
    QElapsedTimer timer;
    timer.start();
    const double spent = first.time([&] {
      s.tasks.setTaskActivity(o.activity);
      s.inbox.setInboxIssue(o.issue);
      s.inbox.setInboxDetail(o.detail);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
    // The section's rows still to come, frame by frame.
    QQuickItem* root = s.scene.item(QStringLiteral("rows"))->window()->contentItem();
    QQuickItem* section = bench::findItem(root, QStringLiteral("taskActivity"));
    if (!section) return state.SkipWithError("no activity section in the detail");
    auto* feed = qvariant_cast<QObject*>(section->property("feed"));
    const int total = static_cast<int>(tasks::activityItems(o.activity.events, true, {}).size());
    int n = 1;
    while (feed && feed->property("count").toInt() < total && n < 100) {
      s.scene.waitForFrame();
      ++n;
    }
    whole.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    frames.push_back(n);
  }
  first.report(state);
  state.counters["all_rows_median_ms"] = bench::percentile(whole, 0.5);
  state.counters["frames_to_all_rows"] = bench::percentile(frames, 0.5);
}
BENCHMARK(BM_InboxTaskDetail)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// The avatars of a stored detail's lines on their own: 40 plain ones (no photo, no badge, as the
// event lines show them) made at once, to their first frame, then taken away again.
const char kAvatars[] = R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
Window {
    width: 400; height: 900
    color: Env.theme.window
    Column {
        Repeater {
            objectName: "faces"
            model: 0
            Avatar { size: 24; name: "Person " + (index % 7) }
        }
    }
}
)";

void BM_InboxPlainAvatars(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  bench::FrameScene scene;
  scene.show(kAvatars);
  QQuickItem* faces = scene.item(QStringLiteral("faces"));
  bench::FrameTimes times;
  for (auto _ : state) {
    const double spent = times.time([&] {
      faces->setProperty("model", 40);
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
    faces->setProperty("model", 0);
    scene.waitForFrame();
  }
  times.report(state);
}
BENCHMARK(BM_InboxPlainAvatars)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The open row's history lines as the painted item the detail draws (0) and as the row of items
// it replaced (1), the reference the painted one has to beat: 120 lines of moves between two
// statuses, assignments and the other kinds, stacked a gap apart in a detail's width, made to
// their first frame, then scrolled a few lines a frame.
const char kLineDelegates[2][2600] = {
    R"(HistoryLineItem {
        required property int index
        readonly property var entry: lines.entries[index % lines.entries.length]
        width: lines.width
        height: implicitHeight
        name: entry.name
        eventLine: entry.line
        age: InboxTime.ago(entry.at)
    })",
    R"(Item {
        id: line
        required property int index
        readonly property var entry: lines.entries[index % lines.entries.length]
        readonly property var face: entry.line
        width: lines.width
        height: form.implicitHeight
        HistoryRow {
            id: form
            width: line.width
            at: line.entry.at
            time: CommentKit.Inline
            icon: line.face.icon ? statusIcon : avatarIcon
            content: lineContent
        }
        Component {
            id: lineContent
            Row {
                spacing: Kit.r(5)
                HistoryName {
                    anchors.verticalCenter: parent.verticalCenter
                    name: line.entry.name
                }
                Repeater {
                    model: line.face.pieces
                    Loader {
                        required property var modelData
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        sourceComponent: modelData.status ? chip : phrase
                    }
                }
            }
        }
        Component {
            id: phrase
            VText { text: parent ? parent.modelData.text : "" }
        }
        Component {
            id: chip
            HistoryStatus { state: parent ? parent.modelData.status : undefined }
        }
        Component {
            id: statusIcon
            StatusIcon { status: line.face.icon; size: 14 }
        }
        Component {
            id: avatarIcon
            Avatar { size: 16; name: line.entry.name }
        }
    })"};

constexpr int kLines = 120;

struct LinesScene {
  bench::FrameScene scene;
  tasks::TasksState& tasks = scene.keep(std::make_unique<tasks::TasksState>(scene.core()));
  inbox::InboxState& inbox = scene.keep(std::make_unique<inbox::InboxState>(scene.core()));

  explicit LinesScene(int kind) {
    kit::Days::pinShared(QDateTime::fromSecsSinceEpoch(kNow, QTimeZone::utc()));
    const auto statuses = taskStatuses();
    tasks.setWorkflowStates(statuses);
    scene.show((std::string(R"(
import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Inbox
import Vusk.RichText
Window {
    width: 1200; height: 900
    color: Env.theme.window
    Flickable {
        id: lines
        objectName: "lines"
        width: 720; height: parent.height
        contentHeight: column.height
        property var entries: []
        Column {
            id: column
            width: lines.width
            spacing: Kit.r(16)
            Repeater { objectName: "repeater"; model: 0; delegate: )") +
                kLineDelegates[kind] + "\n    }\n    }\n    }\n}\n")
                   .c_str());
    InboxItem item;
    item.kind = InboxKind::task;
    item.title = "Task number 1";
    const InboxEventKind kinds[] = {InboxEventKind::moved,    InboxEventKind::assigned,
                                    InboxEventKind::moved,    InboxEventKind::created,
                                    InboxEventKind::assigned, InboxEventKind::cancelled};
    QVariantList entries;
    for (int e = 0; e < 12; ++e) {
      InboxEvent ev;
      ev.kind = kinds[e % 6];
      ev.actorName = fmt::format("Person {}", 1 + e % 7);
      ev.at = kNow - 7200 + e * 120;
      ev.stateId = statuses[static_cast<std::size_t>(e % 4)].id;
      ev.fromStateId = statuses[static_cast<std::size_t>((e + 1) % 4)].id;
      if (e % 4 != 1) ev.toName = "Person 3";
      entries.push_back(QVariantMap{{QStringLiteral("name"), QString::fromStdString(ev.actorName)},
                                    {QStringLiteral("line"), inbox.eventLineOf(ev, item)},
                                    {QStringLiteral("at"), QVariant::fromValue(ev.at)}});
    }
    scene.item(QStringLiteral("lines"))->setProperty("entries", entries);
  }
  ~LinesScene() { kit::Days::pinShared(std::nullopt); }
  LinesScene(const LinesScene&) = delete;
  LinesScene& operator=(const LinesScene&) = delete;

  [[nodiscard]] QQuickItem* repeater() const { return scene.item(QStringLiteral("repeater")); }
};

void BM_HistoryLinesMade(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  LinesScene s(static_cast<int>(state.range(0)));
  bench::rowsMadeFrames(state, s.scene, s.repeater(), kLines);
}
BENCHMARK(BM_HistoryLinesMade)
    ->ArgName("qml")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_HistoryLinesScroll(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  LinesScene s(static_cast<int>(state.range(1)));
  state.SetLabel(bench::rendererName(s.repeater()));
  s.repeater()->setProperty("model", kLines);
  s.scene.waitForFrame();
  bench::scrollFrames(state, s.scene, s.scene.item(QStringLiteral("lines")));
}
BENCHMARK(BM_HistoryLinesScroll)
    ->ArgNames({"step", "qml"})
    ->Args({40, 0})
    ->Args({40, 1})
    ->UseManualTime()
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

// With an X display the views are timed too (software frames, drawn at once); without one only the
// reload's parts run.
int main(int argc, char** argv) {
  const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  vusk::world();  // the cache is filled before anything is timed
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
