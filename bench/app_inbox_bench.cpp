// The inbox of a busy workspace: 5,000 rows of every kind (300 of them snoozed, 1,000 done) made
// of about 12,000 events, with 2,000 members. A reload reads the feed once; its parts are
// measured apart: the one feed read, the five single reads it replaces, and the app's share (the
// kind filter and the row model's diff with its day and time texts).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QCoreApplication>
#include <QTimeZone>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/inbox/InboxRows.h"
#include "app/kit/Days.h"
#include "bench/bench_support.h"
#include "core/engine/credentials.h"
#include "core/engine/inner.h"
#include "core/engine/session.h"
#include "core/inbox_feed.h"
#include "core/lib.h"
#include "core/options.h"

namespace vusk {
namespace {

constexpr std::int64_t kNow = 1'741'822'200;
constexpr std::int64_t kDay = 86'400;
constexpr int kMembers = 2'000;
constexpr int kChannels = 100;
constexpr int kTasks = 1'500, kThreads = 1'500, kPages = 500, kUpdates = 100, kEvents = 900,
              kCalls = 300, kRequests = 200;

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

class Changes {
 public:
  template <class T>
  void add(const T& record) {
    Change c;
    c.seq = static_cast<std::int64_t>(changes_.size()) + 1;
    c.entity = entity_kind_of<T>;
    c.id = record.id;
    c.op = ChangeOp::upsert;
    c.data = json::to_value(record);
    changes_.push_back(std::move(c));
  }
  std::vector<Change>& all() { return changes_; }

 private:
  std::vector<Change> changes_;
};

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
    out.add(c);
  }
  out.add(WorkflowState{.id = id(0, 4), .workspace_id = kWorkspace, .name = "Todo"});
  out.add(Project{.id = id(0, 5), .workspace_id = kWorkspace, .name = "Engine", .key = "EN"});
  // Tasks: two status changes and a comment each.
  for (int i = 0; i < kTasks; ++i) {
    out.add(Issue{.id = id(i, 6),
                  .workspace_id = kWorkspace,
                  .number = i + 1,
                  .title = fmt::format("Task number {}", i),
                  .state_id = id(0, 4),
                  .creator_id = kMe,
                  .project_id = id(0, 5)});
    for (int k = 0; k < 2; ++k) {
      out.add(Activity{.id = id(i * 2 + k, 9),
                       .workspace_id = kWorkspace,
                       .project_id = id(0, 5),
                       .actor_id = user(1 + i % 100),
                       .kind = ActivityKind::moved,
                       .issue_id = id(i, 6),
                       .state_id = id(0, 4),
                       .created_at = recent(i * 3 + k, kTasks * 3)});
    }
    out.add(IssueComment{.id = id(i, 10),
                         .workspace_id = kWorkspace,
                         .issue_id = id(i, 6),
                         .author_id = user(1 + i % 60),
                         .body = fmt::format("Comment {}", i),
                         .created_at = recent(i * 3 + 2, kTasks * 3)});
  }
  // Threads the person started, with three replies each.
  for (int i = 0; i < kThreads; ++i) {
    for (int k = 0; k < 4; ++k) {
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
  // The person's own states: 300 tasks snoozed, 1,000 tasks and threads done.
  for (int i = 0; i < 300; ++i) {
    out.add(InboxState{.id = id(i, 6),
                       .workspace_id = kWorkspace,
                       .user_id = kMe,
                       .snoozed_at = DateTime{kNow - 10, 0},
                       .snoozed_until = DateTime{kNow + (i + 1) * 3600, 0}});
  }
  for (int i = 0; i < 1'000; ++i) {
    out.add(InboxState{.id = i < 500 ? id(300 + i, 6) : id((i - 500) * 4, 13),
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
    if (!session::save_session(*client->inner(), session)) throw std::runtime_error("session");
    const auto changes = workspace();
    {
      CacheLock store = client->inner()->lock_store();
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

void BM_ReloadFeed(benchmark::State& state) {
  std::size_t rows = 0;
  for (auto _ : state) {
    auto feed = inboxFeed(*world().client, kWorkspace.str(), InboxBox::inbox, world().held);
    if (!feed) throw std::runtime_error(feed.error().text());
    rows = feed->items.size();
    benchmark::DoNotOptimize(feed);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReloadFeed)->Unit(benchmark::kMillisecond);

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

// The app's part of a reload: rows of the box filtered, then diffed into the row model with
// their texts; one row changes between rounds, as after a mark-read.
void BM_ReloadAppPart(benchmark::State& state) {
  auto feed = inboxFeed(*world().client, kWorkspace.str(), InboxBox::inbox, {}).value();
  kit::Days days(
      QTimeZone("Europe/Berlin"),
      [] { return QDateTime::fromSecsSinceEpoch(kNow, QTimeZone::utc()); },
      QLocale(QLocale::English, QLocale::UnitedStates));
  inbox::InboxRows rows;
  rows.show(days, feed.items, std::nullopt);
  bool flip = false;
  for (auto _ : state) {
    feed.items[7].unread = (flip = !flip);
    std::vector<InboxItem> shown;
    shown.reserve(feed.items.size());
    for (const auto& i : feed.items) shown.push_back(i);
    rows.show(days, shown, feed.items[3].id);
  }
  state.counters["rows"] = static_cast<double>(rows.count());
}
BENCHMARK(BM_ReloadAppPart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  vusk::world();  // the cache is filled before anything is timed
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
