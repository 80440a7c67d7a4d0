// The reads behind the app's reload, each alone, over a large workspace: 50,000 cached objects
// (30,000 messages, 2,000 members, 10,000 tasks in 20 projects, 3,000 pages, 2,500 events and
// 2,500 inbox rows).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/calendar.h"
#include "core/chat.h"
#include "core/engine/credentials.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/inbox.h"
#include "core/issues.h"
#include "core/lib.h"
#include "core/options.h"
#include "core/projects.h"
#include "core/sidebar.h"

namespace vusk {
namespace {

constexpr int kMembers = 2'000;
constexpr int kChannels = 40;
constexpr int kMessages = 30'000;
constexpr int kOpenChannelMessages = 10'000;
constexpr int kProjects = 20;
constexpr int kTasks = 10'000;  // 500 per project
constexpr int kStates = 7;
constexpr int kLabels = 20;
constexpr int kPages = 3'000;
constexpr int kEvents = 2'500;
constexpr int kInboxRows = 2'500;
constexpr int kBatch = 1'000;

using bench::numbered;
using bench::TempDir;

const Uuid kWorkspace = numbered(1, 1);
Uuid user_id(int n) { return numbered(static_cast<std::uint64_t>(n), 5); }
const Uuid kMe = user_id(0);
Uuid channel_id(int n) { return numbered(static_cast<std::uint64_t>(n), 10); }
Uuid project_id(int n) { return numbered(static_cast<std::uint64_t>(n), 4); }
Uuid state_id(int n) { return numbered(static_cast<std::uint64_t>(n), 2); }
Uuid label_id(int n) { return numbered(static_cast<std::uint64_t>(n), 3); }

std::vector<Change> workspace_changes() {
  std::vector<Change> out;
  const auto add = [&out](EntityKind kind, const Uuid& id, json::Value data) {
    out.push_back(
        {static_cast<std::int64_t>(out.size()) + 1, kind, id, ChangeOp::upsert, std::move(data)});
  };
  Workspace w;
  w.id = kWorkspace;
  w.name = "Big";
  w.slug = "big";
  add(EntityKind::workspace, w.id, json::to_value(w));
  std::vector<Uuid> everyone;
  for (int i = 0; i < kMembers; ++i) {
    Member m;
    m.id = numbered(static_cast<std::uint64_t>(i), 9);
    m.workspace_id = kWorkspace;
    m.user_id = user_id(i);
    m.name = fmt::format("Person {}", i);
    m.role = i == 0 ? Role::owner : Role::member;
    m.time_zone = "UTC";
    add(EntityKind::member, m.id, json::to_value(m));
    if (i < 50) everyone.push_back(m.user_id);
  }
  for (int i = 0; i < kChannels; ++i) {
    Channel c;
    c.id = channel_id(i);
    c.workspace_id = kWorkspace;
    c.name = fmt::format("channel-{}", i);
    c.member_ids = everyone;
    add(EntityKind::channel, c.id, json::to_value(c));
  }
  for (int i = 0; i < kMessages; ++i) {
    Message m;
    m.id = numbered(static_cast<std::uint64_t>(i), 11);
    m.workspace_id = kWorkspace;
    const int ch = i < kOpenChannelMessages ? 0 : 1 + i % (kChannels - 1);
    m.channel_id = channel_id(ch);
    if (i % 10 == 9) m.parent_id = numbered(static_cast<std::uint64_t>(i - 1), 11);
    m.author_id = user_id(i % 50);
    m.author_name = fmt::format("Person {}", i % 50);
    m.body = "A message of ordinary length, a sentence or so.";
    m.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
    if (i % 500 == 0) {
      m.pinned_by = kMe;
      m.pinned_at = m.created_at;
    }
    add(EntityKind::message, m.id, json::to_value(m));
  }
  const StateKind kinds[kStates] = {StateKind::backlog, StateKind::unstarted, StateKind::started,
                                    StateKind::started, StateKind::started,   StateKind::completed,
                                    StateKind::canceled};
  for (int i = 0; i < kStates; ++i)
    add(EntityKind::workflow_state, state_id(i),
        json::to_value(WorkflowState{.id = state_id(i),
                                     .workspace_id = kWorkspace,
                                     .name = fmt::format("Status {}", i),
                                     .kind = kinds[i],
                                     .color = "#5e6ad2",
                                     .position = static_cast<double>(i),
                                     .description = ""}));
  for (int i = 0; i < kLabels; ++i)
    add(EntityKind::label, label_id(i),
        json::to_value(Label{label_id(i), kWorkspace, fmt::format("Label {}", i), "#eb5757", ""}));
  for (int i = 0; i < kProjects; ++i) {
    Project p;
    p.id = project_id(i);
    p.workspace_id = kWorkspace;
    p.name = fmt::format("Project {}", i);
    p.key = fmt::format("P{}", i);
    p.color = "#00f";
    add(EntityKind::project, p.id, json::to_value(p));
  }
  for (int i = 0; i < kTasks; ++i) {
    Issue t;
    t.id = numbered(static_cast<std::uint64_t>(i), 6);
    t.workspace_id = kWorkspace;
    t.number = i + 1;
    t.title = fmt::format("Task number {} with a title of usual length", i);
    t.state_id = state_id(i % kStates);
    t.priority = Priority::medium;
    t.assignee_id = user_id(i % kMembers);
    t.creator_id = user_id((i * 7) % kMembers);
    t.label_ids = {label_id(i % kLabels)};
    t.project_id = project_id(i % kProjects);
    t.sort_order = static_cast<double>(i);
    t.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
    t.updated_at = t.created_at;
    add(EntityKind::issue, t.id, json::to_value(t));
  }
  for (int i = 0; i < kPages; ++i) {
    WikiPage p;
    p.id = numbered(static_cast<std::uint64_t>(i), 12);
    p.workspace_id = kWorkspace;
    p.title = fmt::format("Page {}", i);
    p.sort_order = i;
    // Folders of ten pages, three levels deep in places.
    if (i % 10 != 0) p.parent_id = numbered(static_cast<std::uint64_t>(i - i % 10), 12);
    if (i % 10 == 0) p.kind = PageKind::folder;
    if (i % 100 == 0 && i > 0) p.parent_id = numbered(static_cast<std::uint64_t>(i - 100), 12);
    add(EntityKind::wiki_page, p.id, json::to_value(p));
  }
  for (int i = 0; i < kEvents; ++i) {
    Event e;
    e.id = numbered(static_cast<std::uint64_t>(i), 13);
    e.workspace_id = kWorkspace;
    e.owner_id = user_id(i % 50);
    e.title = fmt::format("Meeting {}", i);
    e.starts_at = DateTime::from_unix_seconds(1'700'000'000 + i * 3600);
    e.ends_at = DateTime::from_unix_seconds(1'700'001'800 + i * 3600);
    add(EntityKind::event, e.id, json::to_value(e));
  }
  for (int i = 0; i < kInboxRows; ++i) {
    InboxState s;
    s.id = numbered(static_cast<std::uint64_t>(i), 11);  // the state of a message's item
    s.workspace_id = kWorkspace;
    s.user_id = kMe;
    s.unread = i % 3 == 0;
    add(EntityKind::inbox_state, numbered(static_cast<std::uint64_t>(i), 14), json::to_value(s));
  }
  return out;
}

struct Fixture {
  TempDir dir;
  std::shared_ptr<VuskClient> client;
};

const VuskClient& client() {
  static Fixture f = [] {
    Fixture out;
    ClientOptions options;
    options.credentials = std::make_shared<MemoryCredentialStore>();
    out.client = VuskClient::create("http://127.0.0.1:9", out.dir.file("data"), options).value();
    const std::vector<Change> changes = workspace_changes();
    CacheLock store = out.client->inner()->lock_store();
    for (std::size_t first = 0; first < changes.size(); first += kBatch) {
      const std::size_t n = std::min<std::size_t>(kBatch, changes.size() - first);
      std::span<const Change> batch(changes.data() + first, n);
      auto applied =
          store->apply(kWorkspace.str(), changes[first].seq, changes[first + n - 1].seq, batch);
      if (!applied) throw std::runtime_error(applied.error().text());
    }
    SessionResponse session;
    session.user.id = kMe;
    if (!store->set_kv(session::kRecordKey, json::dump(json::to_value(session))))
      throw std::runtime_error("no session");
    return out;
  }();
  return *f.client;
}

// Each read fails the run instead of timing an error.
template <class F>
void run(benchmark::State& state, F read) {
  const VuskClient& c = client();
  if (!read(c)) throw std::runtime_error("the read failed");
  for (auto _ : state) benchmark::DoNotOptimize(read(c));
}

const std::string kWs = kWorkspace.str();
const std::string kChannel = channel_id(0).str();
const std::string kProject = project_id(0).str();

void BM_Sidebar(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.sidebar(kWs); });
}
BENCHMARK(BM_Sidebar)->Unit(benchmark::kMicrosecond);

void BM_MeetingReminders(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.meetingReminders(kWs); });
}
BENCHMARK(BM_MeetingReminders)->Unit(benchmark::kMicrosecond);

void BM_Pinned(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.pinned(kWs, kChannel); });
}
BENCHMARK(BM_Pinned)->Unit(benchmark::kMicrosecond);

void BM_Project(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.project(kWs, kProject); });
}
BENCHMARK(BM_Project)->Unit(benchmark::kMicrosecond);

void BM_ProjectActivity(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.projectActivity(kWs, kProject, 200); });
}
BENCHMARK(BM_ProjectActivity)->Unit(benchmark::kMicrosecond);

void BM_ProjectIssues(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.projectIssues(kWs, kProject, IssueFilter::all); });
}
BENCHMARK(BM_ProjectIssues)->Unit(benchmark::kMicrosecond);

void BM_WorkflowStates(benchmark::State& state) {
  run(state, [](const VuskClient& c) { return c.workflowStates(kWs); });
}
BENCHMARK(BM_WorkflowStates)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vusk

BENCHMARK_MAIN();
