// The sidebar's read over a workspace of 500 channels (100 of them conversations), 300 projects
// (30 favourites), 2,000 pages and 200 members: once without messages and once with 20 messages
// in every channel, half the channels read to the middle (7,500 unread messages). Before each
// read of the busy one a message changes.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QCoreApplication>
#include <QDate>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/model/SessionCore.h"
#include "app/sidebar/SidebarRowModel.h"
#include "bench/bench_support.h"
#include "bench/seeded_cache.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/lib.h"
#include "core/sidebar.h"

namespace vusk {
namespace {

// Builds a synthetic workspace as a list of upsert changes, seeds an offline client's cache with
// it, and times two things: reading the sidebar from that cache, and pushing a changed sidebar
// through the app's row model. Every id and timestamp is computed from an index, so a record can
// be rebuilt later and still match its seeded copy. The seeded clients are function-local statics
// shared by the benchmarks and their repetitions, so edits made in one run are still there in the
// next. Seeding happens before the timed loops.
constexpr int kChannels = 500;
constexpr int kConversations = 100;  // the last channels
constexpr int kMessagesPerChannel = 20;
constexpr int kProjects = 300;
constexpr int kFavorites = 30;
constexpr int kPages = 2'000;
constexpr int kMembers = 200;
constexpr int kBatch = 1'000;

using bench::apply_next;
using bench::numbered;
using bench::offline_client;
using bench::seed_cache;
using bench::session_of;
using bench::TempDir;

const Uuid kWorkspace = numbered(1, 1);
Uuid user_id(int n) { return numbered(static_cast<std::uint64_t>(n), 5); }
const Uuid kMe = user_id(0);
Uuid channel_id(int n) { return numbered(static_cast<std::uint64_t>(n), 10); }
// Channels lie 100 seconds apart, so their times stay disjoint while a channel has at most 100
// messages. Message 9 of channel 2 is at 1,700,000,209.
std::int64_t message_seconds(int channel, int n) { return 1'700'000'000 + channel * 100 + n; }

// The n-th message of a channel.
Message channel_message(int channel, int n) {
  Message m;
  // Unique as long as n stays below kMessagesPerChannel: message 4 of channel 3 gets number 64.
  m.id = numbered(static_cast<std::uint64_t>(channel * kMessagesPerChannel + n), 11);
  m.workspace_id = kWorkspace;
  m.channel_id = channel_id(channel);
  // The result runs from 1 to 199, so user 0, the reader, never writes a message.
  m.author_id = user_id(1 + (channel + n) % (kMembers - 1));
  m.author_name = "Someone";
  m.body = "A message of ordinary length, a sentence or so.";
  // Messages 3, 10 and 17 mention the reader. In a channel read through message 9, the last two of
  // them are still unread.
  if (n % 7 == 3) m.mentions = {kMe};
  m.reactions = {{"👍", {user_id(3), user_id(4)}}};
  m.created_at = DateTime::from_unix_seconds(message_seconds(channel, n));
  return m;
}

std::vector<Change> workspace_changes(bool with_messages) {
  std::vector<Change> out;
  const auto add = [&out](EntityKind kind, const Uuid& id, json::Value data) {
    // The sequence number is the list's size before the push plus one, so changes count up from 1
    // without gaps.
    out.push_back(
        {static_cast<std::int64_t>(out.size()) + 1, kind, id, ChangeOp::upsert, std::move(data)});
  };
  Workspace w;
  w.id = kWorkspace;
  w.name = "Big";
  w.slug = "big";
  add(EntityKind::workspace, w.id, json::to_value(w));
  for (int i = 0; i < kMembers; ++i) {
    Member m;
    m.id = numbered(static_cast<std::uint64_t>(i), 9);
    m.workspace_id = kWorkspace;
    m.user_id = user_id(i);
    m.name = fmt::format("Person {}", i);
    m.role = i == 0 ? Role::owner : Role::member;
    m.time_zone = "UTC";
    if (i % 7 == 0) m.status_emoji = ":palm_tree:";
    add(EntityKind::member, m.id, json::to_value(m));
  }
  for (int i = 0; i < kChannels; ++i) {
    Channel c;
    c.id = channel_id(i);
    c.workspace_id = kWorkspace;
    const bool direct = i >= kChannels - kConversations;
    c.kind =
        direct ? ChannelKind::direct : (i % 5 == 0 ? ChannelKind::private_ : ChannelKind::public_);
    if (!direct) c.name = fmt::format("channel-{}", i);
    // For channels 400 to 499 the partner works out as users 3 to 102, a different person in each
    // conversation.
    c.member_ids = direct ? std::vector<Uuid>{kMe, user_id(1 + i % (kMembers - 1))}
                          : std::vector<Uuid>{kMe, user_id(1), user_id(2)};
    add(EntityKind::channel, c.id, json::to_value(c));
    if (i % 10 == 0) {
      ChannelSettings s;
      s.id = numbered(static_cast<std::uint64_t>(i), 15);
      s.workspace_id = kWorkspace;
      s.user_id = kMe;
      s.channel_id = c.id;
      s.muted = true;
      add(EntityKind::channel_settings, s.id, json::to_value(s));
    }
    // Channel settings come before this line, so both workspaces have the muted channels; messages
    // and read states belong to the busy one.
    if (!with_messages) continue;
    for (int n = 0; n < kMessagesPerChannel; ++n) {
      const Message m = channel_message(i, n);
      add(EntityKind::message, m.id, json::to_value(m));
    }
    // Even channels are read through message 9, which leaves 10 unread; odd ones get no read
    // state, which leaves all 20. That is 250 × 10 + 250 × 20 = 7,500.
    if (i % 2 == 0) {
      ReadState r;
      r.id = numbered(static_cast<std::uint64_t>(i), 16);
      r.workspace_id = kWorkspace;
      r.user_id = kMe;
      r.channel_id = c.id;
      r.last_read_at = DateTime::from_unix_seconds(message_seconds(i, kMessagesPerChannel / 2 - 1));
      // This change goes in under the channel's id, where the other records go in under their own.
      add(EntityKind::read_state, c.id, json::to_value(r));
    }
  }
  for (int i = 0; i < kProjects; ++i) {
    Project p;
    p.id = numbered(static_cast<std::uint64_t>(i), 4);
    p.workspace_id = kWorkspace;
    p.name = fmt::format("Project {}", i);
    p.key = fmt::format("P{}", i);
    p.color = "#5e6ad2";
    add(EntityKind::project, p.id, json::to_value(p));
    // Every tenth project is a favourite. The count is exact only while kFavorites divides
    // kProjects, and more favourites than projects would make the divisor zero.
    if (i % (kProjects / kFavorites) == 0) {
      Favorite f;
      f.id = numbered(static_cast<std::uint64_t>(i), 17);
      f.workspace_id = kWorkspace;
      f.user_id = kMe;
      f.project_id = p.id;
      add(EntityKind::favorite, f.id, json::to_value(f));
    }
  }
  for (int i = 0; i < kPages; ++i) {
    WikiPage p;
    p.id = numbered(static_cast<std::uint64_t>(i), 12);
    p.workspace_id = kWorkspace;
    p.title = fmt::format("Page {}", i);
    p.sort_order = i;
    // Pages form groups of ten: page 30 is at the top level and pages 31 to 39 are its children. A
    // parent always precedes its children in the list.
    if (i % 10 != 0) p.parent_id = numbered(static_cast<std::uint64_t>(i - i % 10), 12);
    add(EntityKind::wiki_page, p.id, json::to_value(p));
  }
  return out;
}

// Members are destroyed in reverse order, so the fixture lets go of the client before the folder
// that holds its data.
struct Fixture {
  TempDir dir;
  std::shared_ptr<VuskClient> client;
};

Fixture make_fixture(bool with_messages) {
  Fixture out;
  out.client = offline_client(out.dir.file("data"));
  seed_cache(*out.client, kWorkspace, workspace_changes(with_messages), kBatch, session_of(kMe));
  return out;
}

Fixture& quiet() {
  static Fixture f = make_fixture(false);
  return f;
}
Fixture& busy() {
  static Fixture f = make_fixture(true);
  return f;
}

// Edits one message of a channel, each channel in turn, as a change from the server would, so
// no read finds the cache as the last one left it.
void touch_message(Fixture& f, int round) {
  // Round 1,234 edits message 2 of channel 234. After 10,000 rounds the same messages come round
  // again.
  const int channel = round % kChannels;
  // Rebuilding the message gives the seeded id and time, so the upsert replaces it in place and
  // adds no unread message.
  Message m = channel_message(channel, (round / kChannels) % kMessagesPerChannel);
  m.body = fmt::format("Edited, round {}.", round);
  apply_next(*f.client, kWorkspace, EntityKind::message, m.id, json::to_value(m));
}

void read_sidebar(benchmark::State& state, Fixture& f, bool edits) {
  const std::string ws = kWorkspace.str();
  // This untimed read makes a failure stop the run early, keeps first-read work out of the loop,
  // and supplies the counters below.
  auto first = f.client->sidebar(ws);
  if (!first) throw std::runtime_error(first.error().text());
  int round = 0;
  for (auto _ : state) {
    if (edits) {
      // The edit is kept out of the measured time, which covers the read alone.
      state.PauseTiming();
      touch_message(f, round++);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(f.client->sidebar(ws));
  }
  state.counters["channels"] = static_cast<double>(first->channels.size() + first->direct.size());
  state.counters["badge"] = first->badge;
  state.SetItemsProcessed(state.iterations());
}

void BM_SidebarWithoutMessages(benchmark::State& state) { read_sidebar(state, quiet(), false); }
BENCHMARK(BM_SidebarWithoutMessages)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_SidebarWithMessages(benchmark::State& state) { read_sidebar(state, busy(), true); }
BENCHMARK(BM_SidebarWithMessages)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The chat space's row model over the read sidebar: a rebuild and diff after one count changed,
// which redraws one row.
void BM_RowModelDiff(benchmark::State& state) {
  Fixture& f = busy();
  auto read = f.client->sidebar(kWorkspace.str());
  if (!read) throw std::runtime_error(read.error().text());
  TempDir dir;
  app::AppEnv env;
  env.prefs = std::make_shared<app::Prefs>(QString::fromStdString(dir.file("Vusk.conf")));
  env.info.dataRoot = dir.path();
  // No client is needed, because the sidebar is handed to the model directly.
  env.makeClient = [](const std::string&, const std::string&) {
    return Result<std::shared_ptr<VuskClient>>(std::unexpected(CoreError::Storage{"none"}));
  };
  env.systemDark = [] { return false; };
  env.today = [] { return QDate(2026, 3, 14); };
  app::SessionCore model(std::move(env));
  Sidebar shown = *read;
  model.setSidebar(shown);
  sidebar::SidebarRowModel rows(&model, nullptr);
  rows.setSpace("chat");
  int redrawn = 0;
  // Connected after the first fill, so only the loop's updates count. It counts signals, and one
  // signal may span several rows.
  QObject::connect(&rows, &QAbstractItemModel::dataChanged, [&] { ++redrawn; });
  std::uint32_t n = 0;
  for (auto _ : state) {
    // The count differs from the previous iteration's, so each diff has a change to find.
    shown.channels[7].unread = ++n;
    model.setSidebar(shown);
  }
  state.counters["rows"] = rows.count();
  // The average number of signals per iteration; the lower bound of 1 avoids dividing by zero.
  state.counters["redrawn"] = static_cast<double>(redrawn) /
                              static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowModelDiff)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
