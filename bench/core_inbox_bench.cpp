// The inbox of a busy workspace: 50,000 inbox events of the last 30 days (task activity, task,
// doc and update comments, thread replies, events, missed calls, access requests) over 2,000
// tasks, 2,000 members and 200 channels, beside 100,000 older messages. Loading the snapshot and
// computing the feed are measured apart, then the two reads, the recent-message read, the pings
// of a batch with nothing new, and the decisions for a page of 500 new mentions.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/seeded_cache.h"
#include "core/engine/credentials.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/inbox.h"
#include "core/inbox_p.h"
#include "core/notify_p.h"

namespace vusk {
namespace {

// Measures the stages of building an inbox, then the checks that decide whether a change should
// notify the person. workspace_changes generates the whole workspace as a list of changes, World
// signs the person in and applies that list to the store in pages, and world() keeps the one
// client for all benchmarks. Time is fixed: the generated records, the client's clock and the
// direct calls all use kNow, so the same records fall inside the 30-day window on every run.
// Person 0 is the signed-in one, and the formulas with a remainder decide which records concern
// them. BM_InboxPingsNothingNew also writes a watermark into the shared store.
constexpr std::int64_t kNow = 1'741'822'200;
constexpr std::int64_t kDay = 86'400;
constexpr int kMembers = 2'000;
constexpr int kChannels = 200;
constexpr int kTasks = 2'000;
constexpr int kPages = 500;
constexpr int kUpdates = 100;

using bench::numbered;
using bench::TempDir;
// Doesn't wrap, so callers keep n below kMembers themselves. Number 0 is the signed-in person;
// formulas of the form 1 + i % k pick somebody else.
Uuid user(int n) { return numbered(static_cast<std::uint64_t>(n), 1); }
const Uuid kWorkspace = numbered(1, 0);
const Uuid kMe = user(0);

// Spread over the last 30 days, newest `i` first.
DateTime recent(int i, int of) {
  // The hour taken off keeps the oldest record inside the 30 days. With 1,000 records, number 0 is
  // 60 seconds old and number 999 is 60 + 2,588,400 * 999 / 1000 = 2,585,871 seconds old, against
  // a limit of 2,592,000.
  const std::int64_t span = 30 * kDay - 3600;
  // The product is formed in 64 bits, since span * i passes the 32-bit range for large i, and
  // dividing last keeps the spacing even.
  return DateTime{kNow - 60 - span * i / of, 0};
}

using bench::Changes;

// The workspace as the server would send it.
std::vector<Change> workspace_changes(int old_messages) {
  Changes out;
  for (int i = 0; i < kMembers; ++i) {
    out.add(Member{.id = numbered(static_cast<std::uint64_t>(i), 2),
                   .workspace_id = kWorkspace,
                   .user_id = user(i),
                   .name = fmt::format("Person {}", i)});
  }
  for (int i = 0; i < kChannels; ++i) {
    // The first 100 channels are public and the other 100 private; the calls further down count on
    // that split.
    Channel c{.id = numbered(static_cast<std::uint64_t>(i), 3),
              .workspace_id = kWorkspace,
              .name = fmt::format("channel-{}", i),
              .kind = i < kChannels / 2 ? ChannelKind::public_ : ChannelKind::private_};
    // The person belongs to every channel. The ten others come in consecutive runs, so channel 3
    // has people 31 to 40.
    c.member_ids.push_back(kMe);
    for (int m = 1; m <= 10; ++m) c.member_ids.push_back(user((i * 10 + m) % kMembers));
    out.add(c);
  }
  for (int i = 0; i < 5; ++i) {
    out.add(WorkflowState{.id = numbered(static_cast<std::uint64_t>(i), 4),
                          .workspace_id = kWorkspace,
                          .name = fmt::format("State {}", i)});
  }
  for (int i = 0; i < 20; ++i) {
    out.add(Project{.id = numbered(static_cast<std::uint64_t>(i), 5),
                    .workspace_id = kWorkspace,
                    .name = fmt::format("Project {}", i),
                    .key = fmt::format("P{}", i)});
  }
  for (int i = 0; i < kTasks; ++i) {
    // Even tasks are created by the person and every third is assigned to them, so four of every
    // six concern them. Task 1 is neither: person 2 created it and nobody is assigned.
    Issue t{.id = numbered(static_cast<std::uint64_t>(i), 6),
            .workspace_id = kWorkspace,
            .number = i + 1,
            .title = fmt::format("Task number {}", i),
            .state_id = numbered(static_cast<std::uint64_t>(i % 5), 4),
            .creator_id = user(i % 2 == 0 ? 0 : 1 + i % 50),
            .project_id = numbered(static_cast<std::uint64_t>(i % 20), 5)};
    if (i % 3 == 0) t.assignee_id = kMe;
    out.add(t);
  }
  for (int i = 0; i < kPages; ++i) {
    // Half of the docs belong to the person, the other half to person 7. The project updates below
    // are split the same way, with person 9.
    out.add(WikiPage{.id = numbered(static_cast<std::uint64_t>(i), 7),
                     .workspace_id = kWorkspace,
                     .title = fmt::format("Page {}", i),
                     .owner_id = user(i % 2 == 0 ? 0 : 7)});
  }
  for (int i = 0; i < kUpdates; ++i) {
    out.add(ProjectUpdate{.id = numbered(static_cast<std::uint64_t>(i), 8),
                          .workspace_id = kWorkspace,
                          .project_id = numbered(static_cast<std::uint64_t>(i % 20), 5),
                          .author_id = user(i % 2 == 0 ? 0 : 9),
                          .body = fmt::format("Week {} went well.\nDetails follow.", i)});
  }

  // 50,000 events of the last 30 days.
  constexpr int kActivities = 15'000, kTaskComments = 10'000, kPageComments = 5'000,
                kUpdateComments = 5'000, kReplies = 10'000, kEvents = 3'000, kCalls = 1'000,
                kRequests = 1'000;
  const ActivityKind kinds[] = {ActivityKind::moved, ActivityKind::assigned,
                                ActivityKind::completed, ActivityKind::created};
  for (int i = 0; i < kActivities; ++i) {
    const auto task = static_cast<std::uint64_t>(i % kTasks);
    // The actor is never the person. The reference is rebuilt from the task's own formulas:
    // activity 2,041 falls on task 41, in project 1 with number 42, so it reads P1-42. A change to
    // the tasks' project or number has to be repeated here.
    Activity a{.id = numbered(static_cast<std::uint64_t>(i), 9),
               .workspace_id = kWorkspace,
               .project_id = numbered(task % 20, 5),
               .actor_id = user(1 + i % 100),
               .kind = kinds[i % 4],
               .issue_id = numbered(task, 6),
               .issue_ref = fmt::format("P{}-{}", task % 20, task + 1),
               .state_id = numbered(static_cast<std::uint64_t>(i % 5), 4),
               .created_at = recent(i, kActivities)};
    // Only assignments name an assignee, and every seventh of them falls to the person. Activity
    // 21 is one: 21 % 4 is 1, which selects assigned, and 21 % 7 is 0.
    if (a.kind == ActivityKind::assigned) a.assignee_id = user(i % 7 == 0 ? 0 : 1 + i % 30);
    out.add(a);
  }
  for (int i = 0; i < kTaskComments; ++i) {
    // One comment in ten is the person's own. The body holds a link, so the text isn't plain
    // throughout.
    IssueComment c{.id = numbered(static_cast<std::uint64_t>(i), 10),
                   .workspace_id = kWorkspace,
                   .issue_id = numbered(static_cast<std::uint64_t>(i % kTasks), 6),
                   .author_id = user(i % 10 == 0 ? 0 : 1 + i % 60),
                   .body = fmt::format("A comment with [a link](vusk://task/{}) and text {}",
                                       numbered(1, 6).str(), i),
                   .created_at = recent(i, kTaskComments)};
    // Mentions follow a step of 13 and authorship a step of 10, so the two mostly fall on
    // different comments; they meet at multiples of 130.
    if (i % 13 == 0) c.mentions = {kMe};
    out.add(c);
  }
  for (int i = 0; i < kPageComments; ++i) {
    // The person writes every eighth doc comment; people 1 to 40 write the rest.
    PageComment c{.id = numbered(static_cast<std::uint64_t>(i), 11),
                  .workspace_id = kWorkspace,
                  .page_id = numbered(static_cast<std::uint64_t>(i % kPages), 7),
                  .author_id = user(i % 8 == 0 ? 0 : 1 + i % 40),
                  .body = fmt::format("Doc comment {}", i),
                  .created_at = recent(i, kPageComments)};
    if (i % 2 == 1) c.thread_id = numbered(static_cast<std::uint64_t>(i - 1), 11);
    out.add(c);
  }
  for (int i = 0; i < kUpdateComments; ++i) {
    // 5,000 comments over 100 updates give 50 each, one in nine written by the person.
    UpdateComment c{.id = numbered(static_cast<std::uint64_t>(i), 12),
                    .workspace_id = kWorkspace,
                    .update_id = numbered(static_cast<std::uint64_t>(i % kUpdates), 8),
                    .author_id = user(i % 9 == 0 ? 0 : 1 + i % 40),
                    .body = fmt::format("Update comment {}", i),
                    .created_at = recent(i, kUpdateComments)};
    out.add(c);
  }
  // Threads started by the person, answered by others.
  for (int i = 0; i < kReplies; ++i) {
    const auto channel = numbered(static_cast<std::uint64_t>(i % kChannels), 3);
    Message m{.id = numbered(static_cast<std::uint64_t>(i), 13),
              .workspace_id = kWorkspace,
              .channel_id = channel,
              .author_id = user(1 + i % 80),
              .author_name = fmt::format("Person {}", 1 + i % 80),
              .body = fmt::format("Reply number {} in a thread", i),
              .created_at = recent(i, kReplies)};
    // Every tenth message is the person's and opens a thread, 1,000 in all. The nine after it take
    // its number by dropping the last digit: message 47 has parent 47 - 7 = 40. Their authors are
    // people 1 to 80, so no reply is the person's own.
    if (i % 10 == 0) {
      m.author_id = kMe;
      m.author_name = "Person 0";
    } else {
      m.parent_id = numbered(static_cast<std::uint64_t>(i - i % 10), 13);
    }
    out.add(m);
  }
  for (int i = 0; i < kEvents; ++i) {
    const DateTime invited = recent(i, kEvents);
    // The owner has accepted, while the person is a guest with an invitation time and no answer
    // filled in. The meetings start at kNow or later, ten minutes apart, but the invitations lie
    // in the past 30 days.
    out.add(Event{.id = numbered(static_cast<std::uint64_t>(i), 14),
                  .workspace_id = kWorkspace,
                  .owner_id = user(1 + i % 50),
                  .title = fmt::format("Meeting {}", i),
                  .starts_at = DateTime{kNow + i * 600, 0},
                  .ends_at = DateTime{kNow + i * 600 + 1800, 0},
                  .guests = {{.user_id = user(1 + i % 50), .response = Rsvp::yes},
                             {.user_id = kMe, .invited_at = invited}},
                  .created_at = invited});
  }
  for (int i = 0; i < kCalls; ++i) {
    const DateTime started = recent(i, kCalls);
    // Calls use channels 100 to 199, the private ones. The person is a member there but isn't in
    // joined_ids, which holds only the one who started the call; that makes it a missed call.
    out.add(Call{.id = numbered(static_cast<std::uint64_t>(i), 15),
                 .workspace_id = kWorkspace,
                 .channel_id = numbered(static_cast<std::uint64_t>(kChannels / 2 + i % 100), 3),
                 .started_by = user(1 + i % 10),
                 .started_at = started,
                 .ended_at = DateTime{started.seconds + 600, 0},
                 .joined_ids = {user(1 + i % 10)}});
  }
  for (int i = 0; i < kRequests; ++i) {
    // Requests come from people 1 to 30 and go round the 20 projects; target_name has to match the
    // project's name above.
    out.add(AccessRequest{.id = numbered(static_cast<std::uint64_t>(i), 16),
                          .workspace_id = kWorkspace,
                          .requester_id = user(1 + i % 30),
                          .email = fmt::format("guest{}@example.com", i),
                          .target_kind = "project",
                          .target_id = numbered(static_cast<std::uint64_t>(i % 20), 5),
                          .target_name = fmt::format("Project {}", i % 20),
                          .created_at = recent(i, kRequests)});
  }
  // Older chat, outside the window.
  for (int i = 0; i < old_messages; ++i) {
    // The newest is 31 days old, a full day beyond the window, and each further one is 40 seconds
    // older. They make the message table large without adding to the feed. Their ids use a kind of
    // their own, so they can't collide with the thread messages.
    out.add(Message{.id = numbered(static_cast<std::uint64_t>(i), 17),
                    .workspace_id = kWorkspace,
                    .channel_id = numbered(static_cast<std::uint64_t>(i % kChannels), 3),
                    .author_id = user(1 + i % 80),
                    .author_name = "Someone else",
                    .body = fmt::format("An older message {}", i),
                    .created_at = DateTime{kNow - 31 * kDay - i * 40, 0}});
  }
  // The list is moved out of the local builder, which isn't used again, so 154,825 changes aren't
  // copied.
  return std::move(out.all());
}

// One client with the workspace cached and the person signed in, made once.
struct World {
  // Destroyed after client, so the folder outlives the client's own reference to its files.
  TempDir dir;
  std::shared_ptr<VuskClient> client;

  World() {
    ClientOptions options;
    options.credentials = std::make_shared<MemoryCredentialStore>();
    // Without a fixed clock, the reads that take no time argument would use the real one, and the
    // records would sooner or later leave the window.
    options.clock = [] { return DateTime{kNow, 0}; };
    options.zone = Zone::utc();
    auto made = VuskClient::create("http://127.0.0.1:9", dir.file("data"), options);
    if (!made) throw std::runtime_error(made.error().text());
    client = *made;
    SessionResponse session;
    session.token = "t";
    session.user.id = kMe;
    // The benchmarks read the person's id back from the client, so the session has to be stored
    // before they run.
    if (!session::save_session(*inner_of(*client), session)) throw std::runtime_error("session");
    const auto changes = workspace_changes(100'000);
    CacheLock store = inner_of(*client)->lock_store();
    constexpr std::size_t kPage = 5000;
    for (std::size_t first = 0; first < changes.size(); first += kPage) {
      const std::size_t n = std::min(kPage, changes.size() - first);
      // The range comes from the changes' own sequence numbers. With 154,825 changes there are 31
      // pages, and the last holds 4,825.
      auto applied = store->apply(kWorkspace.str(), changes[first].seq, changes[first + n - 1].seq,
                                  std::span(changes).subspan(first, n));
      if (!applied) throw std::runtime_error(applied.error().text());
    }
  }
};

World& world() {
  static World w;
  return w;
}

void BM_InboxLoad(benchmark::State& state) {
  Inner& inner = *inner_of(*world().client);
  const Uuid me = *inner.user_id();
  for (auto _ : state) {
    // Loaded afresh each time, as after any change (a read with nothing changed keeps the last).
    CacheLock store = inner.lock_store();
    // Calls the loader directly with the time passed in, so the client's own read path isn't part
    // of the measurement.
    auto data = inbox::Data::load(*store, kWorkspace.str(), me, DateTime{kNow, 0});
    if (!data) throw std::runtime_error(data.error().text());
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_InboxLoad)->Unit(benchmark::kMillisecond);

void BM_InboxFeed(benchmark::State& state) {
  // The data is loaded once outside the loop, so only the work of turning it into items is timed.
  // Together with BM_InboxLoad this splits the cost of a full read in two.
  auto data = inbox::data_of(*inner_of(*world().client), kWorkspace.str(), DateTime{kNow, 0});
  if (!data) throw std::runtime_error(data.error().text());
  std::size_t items = 0;
  for (auto _ : state) {
    auto feed = (*data)->items(DateTime{kNow, 0});
    items = feed.size();
    benchmark::DoNotOptimize(feed);
  }
  // Reports the length of the feed beside the time, which shows when a change in the generated
  // data has altered the amount of work.
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_InboxFeed)->Unit(benchmark::kMillisecond);

// The read through the public client call. Nothing is written between iterations, so it shows a
// repeated read, whereas BM_InboxLoad loads everything each time.
void BM_InboxItems(benchmark::State& state) {
  for (auto _ : state) {
    auto items = world().client->inboxItems(kWorkspace.str(), InboxBox::inbox);
    if (!items) throw std::runtime_error(items.error().text());
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(BM_InboxItems)->Unit(benchmark::kMillisecond);

// Same conditions as BM_InboxItems, but it asks for the counts only.
void BM_InboxCounts(benchmark::State& state) {
  for (auto _ : state) {
    auto counts = world().client->inboxCounts(kWorkspace.str());
    if (!counts) throw std::runtime_error(counts.error().text());
    benchmark::DoNotOptimize(counts);
  }
}
BENCHMARK(BM_InboxCounts)->Unit(benchmark::kMillisecond);

void BM_InboxRecentMessages(benchmark::State& state) {
  Inner& inner = *inner_of(*world().client);
  std::size_t n = 0;
  for (auto _ : state) {
    CacheLock store = inner.lock_store();
    // The cutoff is given in microseconds. It lets the 10,000 thread messages through and leaves
    // out the 100,000 older ones, so the time shows how well the read avoids the old rows.
    auto messages = store->workspace_messages_since(kWorkspace.str(),
                                                    DateTime{kNow - 30 * kDay, 0}.unix_micros());
    if (!messages) throw std::runtime_error(messages.error().text());
    n = messages->size();
    benchmark::DoNotOptimize(messages);
  }
  // n is the row count of the last iteration; the data doesn't change, so it holds for all of
  // them.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_InboxRecentMessages)->Unit(benchmark::kMillisecond);

// A batch of 500 task activities, none newer than the watermark: the pings' part of applying it.
void BM_InboxPingsNothingNew(benchmark::State& state) {
  Inner& inner = *inner_of(*world().client);
  {
    CacheLock store = inner.lock_store();
    // The watermark is in whole seconds and stands at kNow, while the newest generated activity is
    // 60 seconds older. The block releases the lock before the loop takes it again.
    if (!store->set_kv("inbox.notified." + kWorkspace.str(), std::to_string(kNow))) {
      throw std::runtime_error("kv");
    }
  }
  for (auto _ : state) {
    CacheLock store = inner.lock_store();
    // Built anew in each iteration, so its construction is timed and nothing it gathered carries
    // over to the next one.
    notify::Batch batch(*store, kWorkspace.str(), kMe, DateTime{kNow, 0}, Zone::utc());
    auto pings = notify::inbox_pings(batch);
    // A ping here would mean that the watermark or the generated times are off, and the benchmark
    // would be measuring another case.
    if (!pings.empty()) throw std::runtime_error("unexpected pings");
    benchmark::DoNotOptimize(pings);
  }
}
BENCHMARK(BM_InboxPingsNothingNew)->Unit(benchmark::kMillisecond);

// What the same batch would cost if the feed were built to find out.
void BM_InboxPingsWholeFeed(benchmark::State& state) {
  Inner& inner = *inner_of(*world().client);
  for (auto _ : state) {
    CacheLock store = inner.lock_store();
    // Gets the watermark as an argument, so it doesn't depend on the stored value that
    // BM_InboxPingsNothingNew sets and can run alone.
    auto pings = inbox::pings(*store, kWorkspace.str(), kMe, kNow, DateTime{kNow, 0});
    if (!pings || !pings->empty()) throw std::runtime_error("unexpected pings");
    benchmark::DoNotOptimize(pings);
  }
}
BENCHMARK(BM_InboxPingsWholeFeed)->Unit(benchmark::kMillisecond);

// 500 new messages mentioning the person, decided under one batch.
void BM_NotifyEvaluate500Mentions(benchmark::State& state) {
  Inner& inner = *inner_of(*world().client);
  std::vector<Message> fresh;
  for (int i = 0; i < 500; ++i) {
    // These messages stay in memory and are never applied to the store. Their ids have an unused
    // kind, the authors are people 1 to 80, and each message names the person both in mentions and
    // in its body.
    fresh.push_back(Message{.id = numbered(static_cast<std::uint64_t>(i), 18),
                            .workspace_id = kWorkspace,
                            .channel_id = numbered(static_cast<std::uint64_t>(i % kChannels), 3),
                            .author_id = user(1 + i % 80),
                            .author_name = "Person",
                            .body = fmt::format("Hey [Person 0](vusk://person/{}) look", kMe.str()),
                            .mentions = {kMe},
                            .created_at = DateTime{kNow - 5, 0}});
  }
  std::size_t notified = 0;
  for (auto _ : state) {
    CacheLock store = inner.lock_store();
    // One batch serves all 500 messages, so whatever it keeps is shared between them; the next
    // iteration starts with a new one.
    notify::Batch batch(*store, kWorkspace.str(), kMe, DateTime{kNow, 0}, Zone::utc());
    notified = 0;
    // Adds 1 for each message that yields a notification.
    for (const Message& m : fresh) notified += notify::evaluate(batch, m).has_value();
  }
  // Checks the last iteration's count: all 500 must notify, otherwise the time would include
  // messages that were dropped early.
  if (notified != fresh.size()) throw std::runtime_error("not every mention notified");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fresh.size()));
}
BENCHMARK(BM_NotifyEvaluate500Mentions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

BENCHMARK_MAIN();
