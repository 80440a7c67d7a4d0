/*
 * Builds the project records the app shows from the cache, and carries out the edits made to
 * projects, milestones and project updates. A read loads a World, read_beside() adds what is kept
 * outside it, such as favourites and comment threads, and ProjectRecords indexes both once and
 * assembles a record per project. Setters and creations check their input, store the new or
 * changed object as a pending local copy, and only then hand the mutation over for sending.
 * Deletions change nothing locally. New objects get their id on the device, so the local copy, the
 * mutation and the returned id agree.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <functional>
#include <limits>
#include <utility>

#include "core/engine/frame.h"
#include "core/engine/optimistic.h"
#include "core/engine/text.h"
#include "core/projects_p.h"
#include "core/update_comments_p.h"

namespace vusk {

namespace {

constexpr std::string_view kSomeone = "Someone";

// Throws rather than returning an error: a number outside the enum is a fault in the calling code,
// not input a person could correct.
[[noreturn]] void out_of_range(std::string_view parameter, std::string_view list) {
  throw InternalFault(fmt::format("{}: not a case of {}", parameter, list));
}

template <class Record, class Stored>
Record record_case(Stored value) {
  // The record enums count from 1 and the stored ones from 0, so stored case 0 becomes record case
  // 1. This holds only while both list their cases in the same order.
  return static_cast<Record>(static_cast<int>(value) + 1);
}

template <class Stored, class Record>
Stored stored_case(Record value, std::string_view parameter, std::string_view type) {
  // The way back from record_case(), with a range check first, since a cast accepts any number. If
  // the stored enum has 3 names, 1 to 3 become 0 to 2, while 0 and 4 throw.
  const int n = static_cast<int>(value);
  if (n < 1 || n > static_cast<int>(json::Describe<Stored>::names.size())) {
    out_of_range(parameter, type);
  }
  return static_cast<Stored>(n - 1);
}

bool ascii_alnum(char c) {
  // Written out by hand so that the locale plays no part. The bytes of a letter such as "é" in
  // UTF-8 lie outside all three ranges, so such letters do not count.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string name_of(const std::unordered_map<Uuid, std::string>& names, const Uuid& user,
                    std::string_view missing) {
  const auto it = names.find(user);
  // The caller chooses the fallback: an empty text for the author of an update, kSomeone for the
  // actor of an activity.
  return it == names.end() ? std::string(missing) : it->second;
}

std::vector<std::string> texts(const std::vector<Uuid>& ids) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (const Uuid& id : ids) out.push_back(id.str());
  return out;
}

std::optional<std::string> text_of(const std::optional<Uuid>& id) {
  return id ? std::optional<std::string>(id->str()) : std::nullopt;
}

template <class T>
Clearable<T> clearable(const std::optional<T>& value) {
  // An empty value turns into an explicit order to clear the field, which is not the same as a
  // patch that never mentions it.
  return value ? Clearable<T>(*value) : Clearable<T>(std::nullopt);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Values

std::optional<std::string> day(const std::optional<Date>& date) {
  return date ? std::optional<std::string>(date->str()) : std::nullopt;
}

ProjectStatusRecord to_record(ProjectStatus status) {
  return record_case<ProjectStatusRecord>(status);
}

ProjectStatus to_project_status(ProjectStatusRecord status, std::string_view parameter) {
  return stored_case<ProjectStatus>(status, parameter, "ProjectStatusRecord");
}

HealthRecord to_record(Health health) { return record_case<HealthRecord>(health); }

Health to_health(HealthRecord health, std::string_view parameter) {
  return stored_case<Health>(health, parameter, "HealthRecord");
}

ActivityKindRecord to_record(ActivityKind kind) { return record_case<ActivityKindRecord>(kind); }

// Takes the first three ASCII letters or digits of the name in capitals and adds a number from 2
// upwards until the key is free. "Web site" gives "WEB"; if "WEB" and "WEB2" are taken, it gives
// "WEB3".
std::string suggest_key(std::string_view name, const std::vector<std::string>& keys) {
  std::string base;
  for (char c : name) {
    if (!ascii_alnum(c)) continue;
    base.push_back(ascii_upper(c));
    if (base.size() == 3) break;
  }
  // A name without a single ASCII letter or digit still needs a key to start from.
  if (base.empty()) base = "P";
  const auto taken = [&keys](const std::string& key) {
    // An exact comparison, so a key stored in small letters would not count as taken.
    return std::ranges::find(keys, key) != keys.end();
  };
  std::string candidate = base;
  // Ends because the list is finite: some number is always unused.
  for (std::uint64_t n = 2; taken(candidate); ++n) candidate = base + std::to_string(n);
  return candidate;
}

Result<std::optional<std::string>> normalized_key(std::string_view key) {
  // Trimming and capitals come before the checks, so " ab1 " is accepted as "AB1".
  const std::string upper = uppercased(trim_white_space(key));
  // Blank input is an empty answer, not an error, because callers differ: createProject() then
  // suggests a key, while setProjectKey() refuses.
  if (upper.empty()) return std::optional<std::string>{};
  // The size is in bytes, which equals the number of characters for every key that passes, since
  // the second test lets only ASCII through.
  if (upper.size() > 7 || !std::ranges::all_of(upper, ascii_alnum)) {
    return std::unexpected(invalid("a project key is 1 to 7 letters or digits"));
  }
  return std::optional<std::string>(upper);
}

Progress Progress::of(const World& world, const std::vector<const Issue*>& tasks) {
  Progress p;
  for (const Issue* task : tasks) {
    const auto it = world.states.find(task->state_id);
    // A task whose status is not in the World is left out of the total as well, so it does not
    // pull the fraction down.
    if (it == world.states.end()) continue;
    // There is no default case, so a compiler that checks enum switches can point here when a
    // status kind is added.
    switch (it->second.kind) {
      case StateKind::completed:
        ++p.total;
        ++p.completed;
        break;
      case StateKind::started:
        ++p.total;
        ++p.started;
        break;
      // Cancelled tasks count nowhere, so cancelling one raises the fraction: 2 completed of 5 is
      // 0.4, and after an open task is cancelled it is 2 of 4, or 0.5.
      case StateKind::canceled:
        break;
      case StateKind::backlog:
      case StateKind::unstarted:
        ++p.total;
        break;
    }
  }
  // The test for zero avoids 0/0, which would be NaN; a project without counted tasks stands at
  // 0.0.
  p.fraction = p.total == 0 ? 0.0 : static_cast<double>(p.completed) / p.total;
  return p;
}

bool am_admin(const World& world, const std::optional<Uuid>& me) {
  // Without a session nobody is an admin.
  return me && world.admins.contains(*me);
}

// ---------------------------------------------------------------------------------------------
// Reads

Result<ProjectReads> read_beside(Inner& inner, std::string_view workspace_id, const World& world,
                                 const std::optional<Uuid>& me,
                                 const std::optional<Uuid>& project) {
  ProjectReads reads;
  std::vector<WithPending<Milestone>> milestones;
  {
    // Each list is read under its own short lock, so other work can use the cache in between. The
    // lists may therefore reflect slightly different moments, and joining them has to cope with
    // ids that one of them lacks.
    CacheLock store = inner.lock_store();
    VUSK_TRY(milestones, store->all_with_pending<Milestone>(workspace_id));
  }
  for (const auto& row : milestones) {
    // Only the ids of unconfirmed milestones are kept; their contents come from the World.
    if (row.pending) reads.pending_milestones.insert(row.record.id);
  }
  std::vector<WithPending<UpdateComment>> comments;
  {
    CacheLock store = inner.lock_store();
    VUSK_TRY(comments, store->all_with_pending<UpdateComment>(workspace_id));
  }
  // Runs after the lock is released. It takes over the comment rows and needs the member names of
  // the World, so the World has to be loaded first.
  reads.threads = threads(std::move(comments), world.member_names, me);
  {
    CacheLock store = inner.lock_store();
    VUSK_TRY(reads.channels, store->all<Channel>(workspace_id));
  }
  // For a single project one lookup by key is enough; the full list of favourites is read only
  // when all projects are wanted.
  if (project) {
    bool found = false;
    {
      CacheLock store = inner.lock_store();
      VUSK_TRY(found, store->has(EntityKind::favorite, project->str()));
    }
    if (found) reads.favorites.insert(*project);
  } else {
    std::vector<Favorite> favorites;
    {
      CacheLock store = inner.lock_store();
      VUSK_TRY(favorites, store->all<Favorite>(workspace_id));
    }
    // Stored under the project's id; the other fields say nothing.
    for (const Favorite& f : favorites) reads.favorites.insert(f.id);
  }
  return reads;
}

ProjectRecords::ProjectRecords(Inner& inner, const World& world, ProjectReads reads,
                               std::optional<Uuid> me, bool admin)
    : inner_(inner), world_(world), reads_(std::move(reads)), me_(me), admin_(admin) {
  // The indexes hold pointers to rows inside the caller's World and inside reads_. The World has
  // to outlive this object and stay unchanged meanwhile, or the pointers dangle.
  for (const auto& row : world.issues) tasks_[row.record.project_id].push_back(&row.record);
  for (const auto& row : world.project_updates) {
    updates_[row.record.project_id].push_back(&row);
  }
  for (auto& [project, list] : updates_) {
    // Newest first, which record() relies on when it takes the project's health from the first
    // update. Updates of the same time keep the order they were read in.
    std::ranges::stable_sort(list, [](const auto* a, const auto* b) {
      return a->record.created_at > b->record.created_at;
    });
  }
  // Walks the member, not the constructor's parameter: that one was moved from, and the pointers
  // have to refer to the channels this object owns.
  for (const Channel& c : reads_.channels) {
    // A channel linked to a project is indexed by that link alone, so it can't also be matched to
    // another project by name. One with neither link nor name is not indexed.
    if (c.project_id) {
      linked_[*c.project_id].push_back(&c);
    } else if (!c.name.empty()) {
      by_slug_[slug(c.name)].push_back(&c);
    }
  }
}

void ProjectRecords::channel_of(const Project& project, ProjectInfo& info) const {
  std::vector<const Channel*> chosen;
  if (const auto it = linked_.find(project.id); it != linked_.end()) {
    // A copy of the list, so that sorting it below leaves the shared index as it is. An explicit
    // link is enough to skip the search by name.
    chosen = it->second;
  } else {
    // The name as the cache holds it now; a failed read only leaves the slug empty.
    auto again = stored<Project>(inner_, EntityKind::project, project.id.str(), "project");
    const std::string key = again ? slug(again->name) : std::string();
    if (const auto named = by_slug_.find(key); named != by_slug_.end()) chosen = named->second;
  }
  if (chosen.empty()) return;
  // With several candidates the first by name wins, so the answer does not depend on the order in
  // which channels were read. Names are compared by bytes, capitals before small letters.
  std::ranges::stable_sort(chosen,
                           [](const Channel* a, const Channel* b) { return a->name < b->name; });
  info.channelId = chosen.front()->id.str();
  info.channelName = chosen.front()->name;
}

std::optional<ProjectInfo> ProjectRecords::record(const Uuid& id) const {
  const auto found = world_.projects.find(id);
  if (found == world_.projects.end()) return std::nullopt;
  const Project& p = found->second;
  // Gives the references below an object that lives as long as the program, so a project or
  // milestone without tasks needs no special path.
  static const std::vector<const Issue*> kNoTasks;
  const auto tasks_it = tasks_.find(id);
  // Both branches name existing const vectors, so the reference binds without copying the task
  // list.
  const std::vector<const Issue*>& tasks = tasks_it == tasks_.end() ? kNoTasks : tasks_it->second;

  ProjectInfo info;
  info.id = p.id.str();
  info.name = p.name;
  info.color = p.color;
  info.key = p.key;
  info.favorite = reads_.favorites.contains(id);
  info.status = to_record(p.status);
  if (p.lead_id) {
    info.leadId = p.lead_id->str();
    // The lead's id is reported even when the member is unknown; just the name stays unset then.
    if (const auto it = world_.member_names.find(*p.lead_id); it != world_.member_names.end()) {
      info.leadName = it->second;
    }
  }
  info.memberIds = texts(p.member_ids);
  info.startDate = day(p.start_date);
  info.targetDate = day(p.target_date);
  info.about = p.about;
  channel_of(p, info);
  info.labelIds = texts(p.label_ids);
  info.progress = Progress::of(world_, tasks);

  std::vector<const Milestone*> milestones;
  for (const auto& [mid, m] : world_.milestones) {
    // These pointers lead into the World, which does not change while the record is built.
    if (m.project_id == id) milestones.push_back(&m);
  }
  std::ranges::stable_sort(milestones, [](const Milestone* a, const Milestone* b) {
    // strong_order ranks every double, NaN included, whereas a plain "<" with NaN would break the
    // rules the sort depends on. Equal positions fall back to the id, so such milestones keep
    // their places from one read to the next.
    const auto order = std::strong_order(a->sort_order, b->sort_order);
    if (order != 0) return order < 0;
    return a->id < b->id;
  });
  // Groups the project's tasks once instead of scanning them for each milestone. Only tasks of
  // this project are in it, so a task elsewhere that names one of these milestones does not count.
  std::unordered_map<Uuid, std::vector<const Issue*>> by_milestone;
  for (const Issue* t : tasks) {
    if (t->milestone_id) by_milestone[*t->milestone_id].push_back(t);
  }
  info.milestones.reserve(milestones.size());
  for (const Milestone* m : milestones) {
    const auto own = by_milestone.find(m->id);
    info.milestones.push_back(MilestoneRecord{
        .id = m->id.str(),
        .name = m->name,
        .targetDate = day(m->target_date),
        .progress = Progress::of(world_, own == by_milestone.end() ? kNoTasks : own->second),
        .pending = reads_.pending_milestones.contains(m->id)});
  }

  if (const auto it = updates_.find(id); it != updates_.end()) {
    info.updates.reserve(it->second.size());
    for (const auto* row : it->second) {
      const ProjectUpdate& u = row->record;
      // Authors may delete their own updates and admins those of others. An author who is not
      // among the members gets an empty name, and the update is still shown.
      ProjectUpdateRecord r{.id = u.id.str(),
                            .authorId = u.author_id.str(),
                            .authorName = name_of(world_.member_names, u.author_id, ""),
                            .body = u.body,
                            .health = to_record(u.health),
                            .createdAt = u.created_at.seconds,
                            .canDelete = (me_ && *me_ == u.author_id) || admin_,
                            .pending = row->pending,
                            .comments = {},
                            .commentCount = 0};
      if (const auto t = reads_.threads.find(u.id); t != reads_.threads.end()) {
        r.comments = t->second;
        for (const TaskThread& thread : r.comments) {
          // Counts the opening comment of each thread plus its replies: two threads with 3 and 0
          // replies make 4 + 1 = 5.
          r.commentCount += 1 + static_cast<std::uint32_t>(thread.replies.size());
        }
      }
      info.updates.push_back(std::move(r));
    }
  }
  // The list starts with the newest update, so the project takes the health stated last. Without
  // updates the field keeps its initial value.
  if (!info.updates.empty()) info.health = info.updates.front().health;
  return info;
}

// ---------------------------------------------------------------------------------------------
// VuskClient: reads

Result<std::vector<ProjectInfo>> VuskClient::projects(std::string_view workspaceId) const {
  // Has to outlive the ProjectRecords made below, which points into it.
  VUSK_TRY(World w, world(workspaceId));
  const std::optional<Uuid> me = inner_->user_id();
  const bool admin = am_admin(w, me);
  VUSK_TRY(ProjectReads reads, read_beside(*inner_, workspaceId, w, me));
  const ProjectRecords records(*inner_, w, std::move(reads), me, admin);
  std::vector<std::pair<std::string, ProjectInfo>> keyed;
  keyed.reserve(w.projects.size());
  for (const auto& [id, p] : w.projects) {
    // The small-letter name is computed once per project here instead of in each comparison of the
    // sort.
    if (auto info = records.record(id)) keyed.emplace_back(lowercased(p.name), std::move(*info));
  }
  // Sorts without regard to case, so "alpha" comes before "Beta". Projects with equal names stay
  // in the order the World's map gave them.
  std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ProjectInfo> out;
  out.reserve(keyed.size());
  for (auto& [key, info] : keyed) out.push_back(std::move(info));
  return out;
}

Result<std::optional<ProjectInfo>> VuskClient::project(std::string_view workspaceId,
                                                       std::string_view projectId) const {
  VUSK_TRY(const Uuid id, parse_id(projectId));
  VUSK_TRY(World w, read_world(*inner_, workspaceId, id));
  // An unknown project is a successful empty answer, unlike a malformed id, which is an error.
  // Asked before the other reads, as they would be wasted.
  if (!w.projects.contains(id)) return std::optional<ProjectInfo>{};
  const std::optional<Uuid> me = inner_->user_id();
  // The id narrows only the lookup of the favourite; milestones, comments and channels are still
  // read for the whole workspace.
  VUSK_TRY(ProjectReads reads, read_beside(*inner_, workspaceId, w, me, id));
  return ProjectRecords(*inner_, w, std::move(reads), me, am_admin(w, me)).record(id);
}

Result<std::vector<ActivityRecord>> VuskClient::projectActivity(std::string_view workspaceId,
                                                                std::string_view projectId,
                                                                std::uint32_t limit) const {
  VUSK_TRY(const Uuid project, parse_id(projectId));
  const std::string ws(workspaceId);

  // One lock for the feed and what its kept entries name: the project's key, the members, the
  // statuses and the tasks they mention, each task read alone.
  std::vector<Activity> entries;
  std::string key;
  std::unordered_map<Uuid, std::string> member_names;
  std::unordered_map<Uuid, std::string> state_names;
  // An empty entry records a task that was looked for and not found, so that it is not read again
  // for each activity naming it.
  std::unordered_map<Uuid, std::optional<Issue>> tasks;
  {
    CacheLock store = inner_->lock_store();
    VUSK_TRY(entries, store->project_activities(ws, project.str()));
    // Entries of other projects go before the cut, or they would use up places within the limit.
    std::erase_if(entries, [&project](const Activity& a) { return a.project_id != project; });

    // The whole feed is ordered before it is cut, so the newest entries are the ones kept; only
    // those become records. Ids compare as their bytes, the order of their lower-case texts.
    const auto newer = [](const Activity& a, const Activity& b) {
      if (a.created_at.seconds != b.created_at.seconds)
        return a.created_at.seconds > b.created_at.seconds;
      return a.id > b.id;
    };
    // A limit above the number of entries keeps them all. A limit of 0 keeps none and leads to the
    // early return below.
    const std::size_t kept = std::min<std::size_t>(limit, entries.size());
    // Puts only the kept part in order: with a limit of 20 and 500 entries, the newest 20 come out
    // sorted and the rest stay unordered and are dropped next.
    std::ranges::partial_sort(entries, entries.begin() + static_cast<std::ptrdiff_t>(kept), newer);
    entries.resize(kept);
    if (entries.empty()) return std::vector<ActivityRecord>{};

    VUSK_TRY(auto stored_project, store->raw_in(ws, EntityKind::project, project.str()));
    if (stored_project) {
      auto p = json::from_text<Project>(*stored_project);
      // A stored text that can't be parsed ends the call with a storage error instead of a feed
      // with gaps.
      if (!p) return std::unexpected(CoreError::Storage{std::move(p.error().message)});
      key = std::move(p->key);
    }
    VUSK_TRY(auto members, store->all<Member>(ws));
    // Keyed by user id, not member id, because actors and assignees are named by user.
    for (Member& m : members) member_names.insert_or_assign(m.user_id, std::move(m.name));
    VUSK_TRY(auto states, store->all<WorkflowState>(ws));
    for (WorkflowState& s : states) state_names.insert_or_assign(s.id, std::move(s.name));
    for (const Activity& a : entries) {
      // Several entries often concern the same task; it is read once.
      if (!a.issue_id || tasks.contains(*a.issue_id)) continue;
      VUSK_TRY(auto text, store->raw_in(ws, EntityKind::issue, a.issue_id->str()));
      std::optional<Issue> task;
      if (text) {
        auto read = json::from_text<Issue>(*text);
        if (!read) return std::unexpected(CoreError::Storage{std::move(read.error().message)});
        // A task counts as found only while it is in this project.
        if (read->project_id == project) task = std::move(*read);
      }
      // Misses are stored too. The lookup with at() further down depends on it: each task id in
      // the kept entries has to have a place in this map.
      tasks.emplace(*a.issue_id, std::move(task));
    }
  }

  std::vector<ActivityRecord> out;
  out.reserve(entries.size());
  // Works on the collected values alone; the cache lock is already released.
  for (const Activity& a : entries) {
    ActivityRecord r;
    r.id = a.id.str();
    r.kind = to_record(a.kind);
    // An entry without an actor and one whose actor is no longer known look alike to the reader.
    r.actorName = a.actor_id ? name_of(member_names, *a.actor_id, kSomeone) : std::string(kSomeone);
    r.issueId = text_of(a.issue_id);
    const std::optional<Issue>* found = a.issue_id ? &tasks.at(*a.issue_id) : nullptr;
    // Two things can be absent: the entry may name no task, which makes the pointer null, or the
    // task was not found in this project, which leaves the optional empty.
    const Issue* task = found && *found ? &**found : nullptr;
    if (task) {
      // A task that was found shows its present number and title: key "WEB" and number 12 give
      // "WEB-12". Otherwise the reference and title written into the entry itself are used.
      r.issueRef = fmt::format("{}-{}", key, task->number);
      r.issueTitle = task->title;
    } else {
      r.issueRef = a.issue_ref;
      r.issueTitle = a.issue_title;
    }
    r.stateId = text_of(a.state_id);
    if (a.state_id) {
      // A status or assignee missing from the cache leaves only the name unset; the entry stays in
      // the feed.
      if (const auto s = state_names.find(*a.state_id); s != state_names.end()) {
        r.stateName = s->second;
      }
    }
    if (a.assignee_id) {
      if (const auto m = member_names.find(*a.assignee_id); m != member_names.end()) {
        r.assigneeName = m->second;
      }
    }
    r.createdAt = a.created_at.seconds;
    out.push_back(std::move(r));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// VuskClient: project writes

namespace {

// One property edit: the patch that names it and the same change made to the cached copy.
struct ProjectEdit {
  // Has to describe the same change as apply: this half goes to the server, the other is what the
  // cache shows until the server's copy arrives.
  ProjectPatch patch;
  std::function<void(Project&)> apply;
};

// The common body of the setters: the setter's value was checked already.
Step<void> patch_project(const VuskClient& self, std::string_view workspace_id,
                         std::string_view project_id, ProjectEdit edit) {
  VUSK_TRY(const Uuid ws, parse_id(workspace_id));
  VUSK_TRY(const Uuid id, parse_id(project_id));
  // The edit needs the project in the cache, since the complete object is written back. If it
  // can't be read, the operation ends here and nothing is sent.
  VUSK_TRY(Project project,
           stored<Project>(*inner_of(self), EntityKind::project, project_id, "project"));
  // Changes one property of the full copy, so the other properties go back as they were read.
  edit.apply(project);
  VUSK_TRY(json::Value value, ser(project));
  std::vector<ObjectWrite> writes;
  writes.push_back({EntityKind::project, id.str(), std::move(value)});
  // The local copy is written before anything is sent. If that fails, the mutation is not sent
  // either.
  VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
  std::vector<Mutation> mutations{ops::UpdateProject{.id = id, .patch = std::move(edit.patch)}};
  // The pending write travels with the mutation, so the sending step knows which local changes
  // belong to it.
  return run(self, optimistic_send, ws, std::move(mutations), std::move(pending));
}

// A setter: its own value is checked first, then everything patch_project checks.
template <class Check>
Op<void> edit_project(const VuskClient& client, std::string workspace_id, std::string project_id,
                      Check check) {
  return op<void>(client,
                  [workspace_id = std::move(workspace_id), project_id = std::move(project_id),
                   check = std::move(check)](const VuskClient& self) mutable -> Step<void> {
                    // Runs when the operation is started, not when the setter is called, so a
                    // refused value arrives as the operation's result.
                    VUSK_TRY(ProjectEdit edit, check());
                    return patch_project(self, workspace_id, project_id, std::move(edit));
                  });
}

Result<std::string> project_name(std::string_view name) {
  // The trimmed text is what callers store and send, so the cached name and the one in the
  // mutation can't differ by spaces.
  std::string cut(trim_white_space(name));
  if (cut.empty()) return std::unexpected(invalid("give the project a name"));
  return cut;
}

Result<std::string> milestone_name(std::string_view name) {
  std::string cut(trim_white_space(name));
  if (cut.empty()) return std::unexpected(invalid("give the milestone a name"));
  return cut;
}

}  // namespace

Op<std::string> VuskClient::createProject(std::string workspaceId, std::string name,
                                          std::optional<std::string> key, std::string color) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), name = std::move(name), key = std::move(key),
       color = std::move(color)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        const std::optional<Uuid> me = inner_of(self)->user_id();
        // The creator becomes lead and member below, so a project can't be made without a session.
        if (!me) return std::unexpected(CoreError::NotSignedIn{});
        VUSK_TRY(std::string trimmed, project_name(name));
        std::optional<std::string> given;
        // A key left out and a blank one end the same way, with nothing in "given"; a malformed
        // one stops the creation.
        if (key) {
          VUSK_TRY(given, normalized_key(*key));
        }
        // Read even when a key was given, though only the suggestion below uses it. The lock is
        // dropped before the project is built.
        std::vector<Project> cached;
        {
          CacheLock store = inner_of(self)->lock_store();
          VUSK_TRY(cached, store->all<Project>(workspaceId));
        }
        std::string local_key;
        if (given) {
          local_key = *given;
        } else {
          std::vector<std::string> keys;
          keys.reserve(cached.size());
          // The keys may be moved out because the cached projects are not used after this.
          for (Project& p : cached) keys.push_back(std::move(p.key));
          local_key = suggest_key(trimmed, keys);
        }

        // Made here so that the pending copy and the mutation name the same project, and so that
        // the caller gets the id as the result.
        const Uuid id = Uuid::new_v7();
        // A new project starts in the backlog status, with the creator as its lead and its only
        // member.
        const Project project{.id = id,
                              .workspace_id = ws,
                              .name = trimmed,
                              .key = local_key,
                              .color = color,
                              .status = ProjectStatus::backlog,
                              .lead_id = *me,
                              .member_ids = {*me},
                              .start_date = std::nullopt,
                              .target_date = std::nullopt,
                              .about = "",
                              .label_ids = {}};
        VUSK_TRY(json::Value value, ser(project));
        std::vector<ObjectWrite> writes;
        writes.push_back({EntityKind::project, id.str(), std::move(value)});
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
        // The suggestion stays local: the server picks its own for a project sent without a key.
        std::vector<Mutation> mutations{
            ops::CreateProject{.id = id, .name = trimmed, .key = given, .color = color}};
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<void> VuskClient::setProjectName(std::string workspaceId, std::string projectId,
                                    std::string name) const {
  return edit_project(*this, std::move(workspaceId), std::move(projectId),
                      [name = std::move(name)]() -> Result<ProjectEdit> {
                        VUSK_TRY(std::string cut, project_name(name));
                        // Both halves hold their own copy of the trimmed name, since they are used
                        // at different times: one on the cached project, the other on sending.
                        return ProjectEdit{.patch = {.name = cut},
                                           .apply = [cut](Project& p) { p.name = cut; }};
                      });
}

Op<void> VuskClient::setProjectAbout(std::string workspaceId, std::string projectId,
                                     std::string about) const {
  return edit_project(*this, std::move(workspaceId), std::move(projectId),
                      [about = std::move(about)]() -> Result<ProjectEdit> {
                        // Unlike a name, the description may be empty; that is how it is removed.
                        std::string cut(trim_white_space(about));
                        return ProjectEdit{.patch = {.about = cut},
                                           .apply = [cut](Project& p) { p.about = cut; }};
                      });
}

Op<void> VuskClient::setProjectKey(std::string workspaceId, std::string projectId,
                                   std::string key) const {
  return edit_project(
      *this, std::move(workspaceId), std::move(projectId),
      [key = std::move(key)]() -> Result<ProjectEdit> {
        VUSK_TRY(std::optional<std::string> cut, normalized_key(key));
        // Blank input passes normalized_key() but is refused here: an existing project is not
        // given a suggested key as a new one is.
        if (!cut) {
          return std::unexpected(invalid("a project key is 1 to 7 letters or digits"));
        }
        return ProjectEdit{.patch = {.key = *cut}, .apply = [k = *cut](Project& p) { p.key = k; }};
      });
}

Op<void> VuskClient::setProjectLabels(std::string workspaceId, std::string projectId,
                                      std::vector<std::string> labelIds) const {
  return edit_project(*this, std::move(workspaceId), std::move(projectId),
                      [labelIds = std::move(labelIds)]() -> Result<ProjectEdit> {
                        // The list replaces the labels as a whole, so an empty one removes them
                        // all. An id that doesn't parse fails the edit before the project is
                        // touched.
                        VUSK_TRY(std::vector<Uuid> ids, parse_ids(labelIds));
                        ProjectEdit edit;
                        edit.patch.label_ids = ids;
                        edit.apply = [ids](Project& p) { p.label_ids = ids; };
                        return edit;
                      });
}

Op<void> VuskClient::setProjectLead(std::string workspaceId, std::string projectId,
                                    std::optional<std::string> userId) const {
  return edit_project(*this, std::move(workspaceId), std::move(projectId),
                      [userId = std::move(userId)]() -> Result<ProjectEdit> {
                        VUSK_TRY(const std::optional<Uuid> lead, values::opt_id(userId));
                        // Without a user the patch clears the lead explicitly, and the cached copy
                        // loses it too.
                        return ProjectEdit{.patch = {.lead_id = clearable(lead)},
                                           .apply = [lead](Project& p) { p.lead_id = lead; }};
                      });
}

Op<void> VuskClient::setProjectMembers(std::string workspaceId, std::string projectId,
                                       std::vector<std::string> userIds) const {
  return edit_project(*this, std::move(workspaceId), std::move(projectId),
                      [userIds = std::move(userIds)]() -> Result<ProjectEdit> {
                        VUSK_TRY(std::vector<Uuid> ids, parse_ids(userIds));
                        ProjectEdit edit;
                        // Replaces the whole list of members, so a caller adding one person has to
                        // pass the others as well. The lead is a separate property and is not
                        // adjusted.
                        edit.patch.member_ids = ids;
                        edit.apply = [ids](Project& p) { p.member_ids = ids; };
                        return edit;
                      });
}

Op<void> VuskClient::setProjectStartDate(std::string workspaceId, std::string projectId,
                                         std::optional<std::string> day) const {
  return edit_project(*this, std::move(workspaceId), std::move(projectId),
                      [day = std::move(day)]() -> Result<ProjectEdit> {
                        VUSK_TRY(const std::optional<Date> d, values::date(day));
                        // No day clears the start date. It is not compared with the target date
                        // here.
                        return ProjectEdit{.patch = {.start_date = clearable(d)},
                                           .apply = [d](Project& p) { p.start_date = d; }};
                      });
}

Op<void> VuskClient::setProjectStatus(std::string workspaceId, std::string projectId,
                                      ProjectStatusRecord status) const {
  // Converted before the operation is built, so a number outside the enum throws straight out of
  // this call, not out of start().
  const ProjectStatus s = to_project_status(status, "status");
  return edit_project(
      *this, std::move(workspaceId), std::move(projectId), [s]() -> Result<ProjectEdit> {
        return ProjectEdit{.patch = {.status = s}, .apply = [s](Project& p) { p.status = s; }};
      });
}

Op<void> VuskClient::setProjectTargetDate(std::string workspaceId, std::string projectId,
                                          std::optional<std::string> day) const {
  return edit_project(*this, std::move(workspaceId), std::move(projectId),
                      [day = std::move(day)]() -> Result<ProjectEdit> {
                        VUSK_TRY(const std::optional<Date> d, values::date(day));
                        // As for the start date, no day means an explicit clearing, and the order
                        // of the two dates is not checked.
                        return ProjectEdit{.patch = {.target_date = clearable(d)},
                                           .apply = [d](Project& p) { p.target_date = d; }};
                      });
}

Op<void> VuskClient::toggleFavorite(std::string workspaceId, std::string projectId) const {
  return op<void>(*this,
                  [workspaceId = std::move(workspaceId),
                   projectId = std::move(projectId)](const VuskClient& self) -> Step<void> {
                    VUSK_TRY(const Uuid ws, parse_id(workspaceId));
                    VUSK_TRY(const Uuid project, parse_id(projectId));
                    const std::optional<Uuid> me = inner_of(self)->user_id();
                    if (!me) return std::unexpected(CoreError::NotSignedIn{});
                    // Under the canonical id, the one the server's favourite arrives under: another
                    // spelling would miss the cached mark and leave a pending one that never
                    // confirms.
                    const std::string key = project.str();
                    bool cached = false;
                    {
                      CacheLock store = inner_of(self)->lock_store();
                      VUSK_TRY(cached, store->has(EntityKind::favorite, key));
                    }
                    std::vector<ObjectWrite> writes;
                    // Only a new mark gets a pending copy; taking one away writes nothing locally.
                    if (!cached) {
                      // The project's id serves as the mark's own id as well, which is what lets
                      // read_beside() find it by project.
                      const Favorite mark{.id = project,
                                          .workspace_id = ws,
                                          .user_id = *me,
                                          .project_id = project,
                                          .created_at = inner_of(self)->now()};
                      VUSK_TRY(json::Value value, ser(mark));
                      writes.push_back({EntityKind::favorite, key, std::move(value)});
                    }
                    // A removed mark goes with the catch-up that brings the server's deletion.
                    VUSK_TRY(PendingWrite pending,
                             optimistic_local(*inner_of(self), ws, std::move(writes)));
                    // Names the project but not the wanted state, so starting the operation twice
                    // asks for two switches, not for one result.
                    std::vector<Mutation> mutations{ops::ToggleFavorite{.project_id = project}};
                    return run(self, optimistic_send, ws, std::move(mutations), std::move(pending));
                  });
}

// ---------------------------------------------------------------------------------------------
// VuskClient: milestones

Op<std::string> VuskClient::createMilestone(std::string workspaceId, std::string projectId,
                                            std::string name,
                                            std::optional<std::string> targetDate) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), projectId = std::move(projectId),
       name = std::move(name),
       targetDate = std::move(targetDate)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        VUSK_TRY(const Uuid project, parse_id(projectId));
        VUSK_TRY(std::string trimmed, milestone_name(name));
        VUSK_TRY(const std::optional<Date> target, values::date(targetDate));
        std::vector<Milestone> cached;
        {
          CacheLock store = inner_of(self)->lock_store();
          VUSK_TRY(cached, store->all<Milestone>(workspaceId));
        }
        // Minus infinity stands for "no milestone yet" and lies below any finite position,
        // negative ones included.
        double most = -std::numeric_limits<double>::infinity();
        for (const Milestone& m : cached) {
          if (m.project_id == project && m.sort_order > most) most = m.sort_order;
        }
        // Puts the milestone last: with positions 0, 1 and 4 it gets 5. The first one of a project
        // gets 0, as the maximum is not finite then.
        const double order = std::isfinite(most) ? most + 1.0 : 0.0;

        const Uuid id = Uuid::new_v7();
        const Milestone milestone{.id = id,
                                  .workspace_id = ws,
                                  .project_id = project,
                                  .name = trimmed,
                                  .target_date = target,
                                  .sort_order = order};
        VUSK_TRY(json::Value value, ser(milestone));
        std::vector<ObjectWrite> writes;
        writes.push_back({EntityKind::milestone, id.str(), std::move(value)});
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
        // The order stays local; the server's copy brings its own.
        std::vector<Mutation> mutations{ops::CreateMilestone{
            .id = id, .project_id = project, .name = trimmed, .target_date = target}};
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<void> VuskClient::updateMilestone(std::string workspaceId, std::string milestoneId,
                                     std::string name,
                                     std::optional<std::string> targetDate) const {
  // Copied before the text is moved into the array below; the cache lookup takes the id as text,
  // while the ids handed to the body are parsed.
  std::string key = milestoneId;
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(milestoneId)},
      [key = std::move(key), name = std::move(name), targetDate = std::move(targetDate)](
          const VuskClient& self, const auto& id) -> Result<frame::Write> {
        VUSK_TRY(std::string trimmed, milestone_name(name));
        VUSK_TRY(const std::optional<Date> target, values::date(targetDate));
        VUSK_TRY(Milestone milestone,
                 stored<Milestone>(*inner_of(self), EntityKind::milestone, key, "milestone"));
        // Name and date are both replaced each time. A caller changing only the name has to pass
        // the present date again, or it is cleared.
        milestone.name = trimmed;
        milestone.target_date = target;
        VUSK_TRY(json::Value value, ser(milestone));
        frame::Write write;
        // Stored under the parsed id's own spelling, whatever spelling the caller used.
        write.objects.push_back({EntityKind::milestone, id[1].str(), std::move(value)});
        // No day clears the target date.
        write.mutations.emplace_back(ops::UpdateMilestone{
            .id = id[1], .patch = {.name = trimmed, .target_date = clearable(target)}});
        return write;
      });
}

Op<void> VuskClient::deleteMilestone(std::string workspaceId, std::string milestoneId) const {
  // Nothing changes here first: the milestone goes with the catch-up that follows.
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(milestoneId)}, [](const auto& id) {
        // The ids arrive in the order of the array above: 0 is the workspace, 1 the milestone.
        return frame::Write{.objects = {}, .mutations = {ops::DeleteMilestone{.id = id[1]}}};
      });
}

// ---------------------------------------------------------------------------------------------
// VuskClient: project updates

Op<std::string> VuskClient::postProjectUpdate(std::string workspaceId, std::string projectId,
                                              std::string body, HealthRecord health) const {
  // Converted up front as in setProjectStatus(), so a number outside the enum throws before any
  // operation exists.
  const Health h = to_health(health, "health");
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), projectId = std::move(projectId),
       body = std::move(body), h](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid ws, parse_id(workspaceId));
        VUSK_TRY(const Uuid project, parse_id(projectId));
        const std::optional<Uuid> me = inner_of(self)->user_id();
        if (!me) return std::unexpected(CoreError::NotSignedIn{});
        const std::string text(trim_white_space(body));
        // An update of nothing but white space is refused, even though it carries a health value.
        if (text.empty()) return std::unexpected(invalid("say how the project is going"));

        const Uuid id = Uuid::new_v7();
        // The time comes from the client's clock and stays in the local copy; the mutation below
        // doesn't carry it.
        const ProjectUpdate update{.id = id,
                                   .workspace_id = ws,
                                   .project_id = project,
                                   .author_id = *me,
                                   .body = text,
                                   .health = h,
                                   .created_at = inner_of(self)->now()};
        VUSK_TRY(json::Value value, ser(update));
        std::vector<ObjectWrite> writes;
        writes.push_back({EntityKind::project_update, id.str(), std::move(value)});
        VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
        std::vector<Mutation> mutations{
            ops::PostProjectUpdate{.id = id, .project_id = project, .body = text, .health = h}};
        // The id made above is passed along as the result of the operation.
        return run(self, optimistic_then<std::string>, ws, std::move(mutations), std::move(pending),
                   id.str());
      });
}

Op<void> VuskClient::deleteProjectUpdate(std::string workspaceId, std::string updateId) const {
  // Nothing changes here first: the update goes with the catch-up that follows.
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(updateId)}, [](const auto& id) {
        // Permission is not checked here; canDelete in the project's record only tells the app
        // whether to offer this.
        return frame::Write{.objects = {}, .mutations = {ops::DeleteProjectUpdate{.id = id[1]}}};
      });
}

}  // namespace vusk
