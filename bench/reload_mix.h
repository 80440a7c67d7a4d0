/*
 * Builds a fixed, made-up workspace in memory, the same on each run because its values come from
 * loop indexes and constants. The small id helpers turn an index into an id, so a record can refer
 * to another without a lookup, and the message and task builders make one record from its index
 * alone. The last function walks over the kinds in turn, turns each record into JSON and appends
 * it as an upsert. A change's number is its place in the list, so the order of the loops fixes the
 * sequence.
 */
#pragma once
// The workspace both reload benchmarks read: 50,000 cached objects (30,000 messages, 2,000
// members, 10,000 tasks in 20 projects, 3,000 pages, 2,500 events and 2,500 inbox rows), made as
// one list of changes. Included by one source file of each benchmark.

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/engine/frame.h"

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

// Each kind of id passes its own second argument to numbered: 5 for users, 10 for channels, 11 for
// messages. A new kind needs an unused one, or its ids would repeat those of another kind with the
// same index.
const Uuid kWorkspace = numbered(1, 1);
Uuid user_id(int n) { return numbered(static_cast<std::uint64_t>(n), 5); }
const Uuid kMe = user_id(0);
Uuid channel_id(int n) { return numbered(static_cast<std::uint64_t>(n), 10); }
Uuid project_id(int n) { return numbered(static_cast<std::uint64_t>(n), 4); }
Uuid state_id(int n) { return numbered(static_cast<std::uint64_t>(n), 2); }
Uuid label_id(int n) { return numbered(static_cast<std::uint64_t>(n), 3); }

// The channel of the i-th message: the first channel holds the first 10,000.
int channel_of_message(int i) { return i < kOpenChannelMessages ? 0 : 1 + i % (kChannels - 1); }

// The i-th message of the mix; every tenth is a reply to the one before it.
Message mix_message(int i) {
  Message m;
  m.id = numbered(static_cast<std::uint64_t>(i), 11);
  m.workspace_id = kWorkspace;
  // Past the open channel, messages go round the other 39 channels: message 10,000 gives 1 +
  // 10,000 % 39 = 17.
  m.channel_id = channel_id(channel_of_message(i));
  // Message 9 answers message 8. A parent's index ends in 8, so no reply is itself answered.
  if (i % 10 == 9) m.parent_id = numbered(static_cast<std::uint64_t>(i - 1), 11);
  // Authors come from the first 50 users, the same ones workspace_changes puts in each channel.
  m.author_id = user_id(i % 50);
  m.author_name = fmt::format("Person {}", i % 50);
  m.body = "A message of ordinary length, a sentence or so.";
  m.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
  // This pins 60 of the 30,000 messages, 20 of them in the first channel.
  if (i % 500 == 0) {
    m.pinned_by = kMe;
    m.pinned_at = m.created_at;
  }
  return m;
}

// The i-th task of the mix; task i belongs to project i % kProjects.
Issue mix_task(int i) {
  Issue t;
  t.id = numbered(static_cast<std::uint64_t>(i), 6);
  t.workspace_id = kWorkspace;
  t.number = i + 1;
  t.title = fmt::format("Task number {} with a title of usual length", i);
  // The 7 statuses share no factor with the 20 projects, so each project has tasks in all of them.
  t.state_id = state_id(i % kStates);
  t.priority = Priority::medium;
  t.assignee_id = user_id(i % kMembers);
  // 7 shares no factor with 2,000, so created tasks spread evenly too, five to a member, but
  // mostly to someone other than the assignee.
  t.creator_id = user_id((i * 7) % kMembers);
  // There are as many labels as projects, so all tasks of one project carry the same label: task
  // 23 has label 3 and project 3.
  t.label_ids = {label_id(i % kLabels)};
  t.project_id = project_id(i % kProjects);
  t.sort_order = static_cast<double>(i);
  t.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
  t.updated_at = t.created_at;
  return t;
}

std::vector<Change> workspace_changes() {
  std::vector<Change> out;
  // Sequence numbers start at 1 and have no gaps, since each is the list's size before the append
  // plus one. With the present counts the last change is number 50,088.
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
    // The membership record has an id of its own; other records point at people through user_id.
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
    const Message m = mix_message(i);
    add(EntityKind::message, m.id, json::to_value(m));
  }
  // Indexed by the status number, so it needs kStates entries in the order of state_id.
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
    const Issue t = mix_task(i);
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
    // Folders at multiples of 100 form one chain: page 200 lies under 100, and 100 under 0. Page
    // 37 lies in folder 30, which has no parent. A parent has a lower index than its child, so its
    // change comes first.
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
    // Each event lasts 1,800 seconds and the next starts an hour after it, so no two overlap.
    e.ends_at = DateTime::from_unix_seconds(1'700'001'800 + i * 3600);
    add(EntityKind::event, e.id, json::to_value(e));
  }
  for (int i = 0; i < kInboxRows; ++i) {
    InboxState s;
    s.id = numbered(static_cast<std::uint64_t>(i), 11);  // the state of a message's item
    s.workspace_id = kWorkspace;
    s.user_id = kMe;
    s.unread = i % 3 == 0;
    // The change has its own id, while the record inside it carries the message's id.
    add(EntityKind::inbox_state, numbered(static_cast<std::uint64_t>(i), 14), json::to_value(s));
  }
  return out;
}

}  // namespace
}  // namespace vusk
