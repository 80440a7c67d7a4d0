#pragma once
// The records of every synced object, the records nested in them and their value lists, as plain
// types: only std headers and protocol/uuid.h and protocol/time.h, no JSON machinery. Each value
// list's names (its json::Describe<E>::names) stand here with it; the records' Describe tables,
// which give their JSON form, are in protocol/entities.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

namespace json {
// Defined in protocol/record.h; value lists specialise it here with their names alone.
template <class T>
struct Describe;
}  // namespace json

// ---------------------------------------------------------------------------------------------
// Entity kinds

// What a synced object is; with its id it addresses the object. Never written as a number.
enum class EntityKind {
  workspace,
  member,
  channel,
  project,
  wiki_page,
  message,
  read_state,
  channel_settings,
  workflow_state,
  label,
  issue,
  milestone,
  project_update,
  favorite,
  activity,
  page_favorite,
  event,
  call,
  page_comment,
  inbox_state,
  issue_comment,
  notify_prefs,
  update_comment,
  access_request,
};

template <>
struct json::Describe<EntityKind> {
  static constexpr std::array<std::string_view, 24> names{
      "workspace",      "member",       "channel",        "project",
      "wiki_page",      "message",      "read_state",     "channel_settings",
      "workflow_state", "label",        "issue",          "milestone",
      "project_update", "favorite",     "activity",       "page_favorite",
      "event",          "call",         "page_comment",   "inbox_state",
      "issue_comment",  "notify_prefs", "update_comment", "access_request"};
};

inline constexpr std::size_t kEntityKindCount = json::Describe<EntityKind>::names.size();

// Every kind in its fixed order.
inline constexpr auto kAllEntityKinds = [] {
  std::array<EntityKind, kEntityKindCount> kinds{};
  for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = static_cast<EntityKind>(i);
  return kinds;
}();

// The kind's text without quotes, as the cache's kind column holds it.
std::string_view to_string(EntityKind kind);
// Exact, case-sensitive; nothing for a text that names no kind.
std::optional<EntityKind> entity_kind_from(std::string_view text);

// The kind of each synced record type: EntityKindOf<Label>::value is EntityKind::label.
template <class Record>
struct EntityKindOf;

// ---------------------------------------------------------------------------------------------
// Workspaces and users

// Who may do a thing that admins may always do.
enum class Allowed { members, admins };

template <>
struct json::Describe<Allowed> {
  static constexpr std::array<std::string_view, 2> names{"members", "admins"};
};

// What members who are not admins may do in a workspace.
struct WorkspacePermissions {
  Allowed create_projects = Allowed::members;
  Allowed public_channels = Allowed::members;
  Allowed labels = Allowed::members;
  Allowed public_docs = Allowed::members;

  bool operator==(const WorkspacePermissions&) const = default;
};

// The data region of a workspace that names none.
std::string default_region();

// A team's shared space.
struct Workspace {
  Uuid id{};
  std::string name{};
  std::string slug{};
  std::optional<std::string> theme_code{};
  DateTime created_at{};
  std::optional<Uuid> icon_id{};
  std::string region = default_region();
  std::optional<std::string> email_domain{};
  bool domain_join = false;
  bool members_pick_theme = true;
  WorkspacePermissions permissions{};
  bool sign_in_apple = true;
  bool sign_in_google = true;

  bool operator==(const Workspace&) const = default;
};

// The signed-in person as the session names them; not a synced object.
struct User {
  Uuid id{};
  std::string email{};
  std::string name{};

  bool operator==(const User&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Members

// A member's role in a workspace.
enum class Role { owner, admin, member, guest };

template <>
struct json::Describe<Role> {
  static constexpr std::array<std::string_view, 4> names{"owner", "admin", "member", "guest"};
};

// Owners count as administrators wherever admin rights are checked.
constexpr bool is_admin(Role role) { return role == Role::owner || role == Role::admin; }

// A person's out-of-office period, both days included.
struct OutOfOffice {
  Date starts_on{};
  Date ends_on{};
  std::string note{};
  bool pause = false;
  bool block = false;
  std::optional<Uuid> event_id{};
  bool decline = false;

  bool operator==(const OutOfOffice&) const = default;
};

// One person in one workspace.
struct Member {
  Uuid id{};
  Uuid workspace_id{};
  Uuid user_id{};
  std::string name{};
  Role role{};
  std::optional<std::string> status_emoji{};
  std::optional<std::string> status_text{};
  std::optional<DateTime> status_clear_at{};
  bool status_pause = false;
  std::optional<Uuid> avatar_id{};
  std::string full_name{};
  std::string email{};
  std::string phone{};
  std::string time_zone{};
  std::optional<OutOfOffice> out_of_office{};

  // Whether the status pauses notifications at `now`: until it clears, or for good.
  [[nodiscard]] bool status_pauses_at(DateTime now) const {
    return status_pause && (!status_clear_at || *status_clear_at > now);
  }

  bool operator==(const Member&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Channels and read state

// What sort of place a channel is.
enum class ChannelKind { public_, private_, direct };

template <>
struct json::Describe<ChannelKind> {
  static constexpr std::array<std::string_view, 3> names{"public", "private", "direct"};
};

// A public or private channel, or a direct conversation.
struct Channel {
  Uuid id{};
  Uuid workspace_id{};
  std::string name{};
  ChannelKind kind = ChannelKind::public_;
  std::vector<Uuid> member_ids{};
  std::string description{};
  std::optional<Uuid> project_id{};

  bool operator==(const Channel&) const = default;
};

// Which messages of a channel notify a person.
enum class NotifyLevel { all, mentions, nothing };

template <>
struct json::Describe<NotifyLevel> {
  static constexpr std::array<std::string_view, 3> names{"all", "mentions", "nothing"};
};

// One person's notification level and mute for one channel.
struct ChannelSettings {
  Uuid id{};
  Uuid workspace_id{};
  Uuid user_id{};
  Uuid channel_id{};
  std::optional<NotifyLevel> level{};
  bool muted{};

  // The level that applies when none is chosen depends on the channel: every message of a
  // direct conversation, only mentions elsewhere.
  [[nodiscard]] NotifyLevel level_in(ChannelKind kind) const {
    return level.value_or(kind == ChannelKind::direct ? NotifyLevel::all : NotifyLevel::mentions);
  }

  bool operator==(const ChannelSettings&) const = default;
};

// One person's read mark in one channel.
struct ReadState {
  Uuid id{};
  Uuid workspace_id{};
  Uuid user_id{};
  Uuid channel_id{};
  DateTime last_read_at{};

  bool operator==(const ReadState&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Messages

// One emoji on a message and who reacted with it; emojis compare byte for byte.
struct Reaction {
  std::string emoji{};
  std::vector<Uuid> user_ids{};

  bool operator==(const Reaction&) const = default;
};

// One uploaded file; also the whole reply to an upload.
struct Attachment {
  Uuid id{};
  std::string name{};
  std::string mime{};
  std::int64_t size{};

  bool operator==(const Attachment&) const = default;
};

// One chat post, or one reply in the thread of a root post.
struct Message {
  Uuid id{};
  Uuid workspace_id{};
  Uuid channel_id{};
  std::optional<Uuid> parent_id{};
  Uuid author_id{};
  std::string author_name{};
  std::string body{};
  std::vector<Uuid> mentions{};
  std::vector<Reaction> reactions{};
  std::int32_t reply_count{};
  std::optional<DateTime> last_reply_at{};
  DateTime created_at{};
  std::optional<DateTime> edited_at{};
  bool deleted{};
  std::vector<Attachment> attachments{};
  std::optional<Uuid> pinned_by{};
  std::optional<DateTime> pinned_at{};

  // pinned_at travels with pinned_by but never decides on its own.
  [[nodiscard]] bool is_pinned() const { return pinned_by.has_value(); }

  bool operator==(const Message&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Issues and issue comments

// How pressing a task is; "none" is a value, not an absence.
enum class Priority { none, urgent, high, medium, low };

template <>
struct json::Describe<Priority> {
  static constexpr std::array<std::string_view, 5> names{"none", "urgent", "high", "medium", "low"};
};

// A task's size estimate.
enum class Size { s, m, l };

template <>
struct json::Describe<Size> {
  static constexpr std::array<std::string_view, 3> names{"s", "m", "l"};
};

// One task of a project.
struct Issue {
  Uuid id{};
  Uuid workspace_id{};
  std::int32_t number{};
  std::string title{};
  std::string description{};
  Uuid state_id{};
  Priority priority{};
  std::optional<Size> size{};
  std::optional<Uuid> assignee_id{};
  Uuid creator_id{};
  std::optional<Date> due_date{};
  std::vector<Uuid> label_ids{};
  Uuid project_id{};
  std::optional<Uuid> milestone_id{};
  std::optional<Uuid> parent_id{};
  double sort_order{};
  DateTime created_at{};
  DateTime updated_at{};
  std::optional<DateTime> started_at{};
  std::optional<DateTime> completed_at{};
  std::optional<DateTime> canceled_at{};

  bool operator==(const Issue&) const = default;
};

// One comment on a task; replies name the first comment of their thread.
struct IssueComment {
  Uuid id{};
  Uuid workspace_id{};
  Uuid issue_id{};
  std::optional<Uuid> parent_id{};
  Uuid author_id{};
  std::string body{};
  std::vector<Uuid> mentions{};
  DateTime created_at{};
  std::optional<DateTime> edited_at{};

  bool operator==(const IssueComment&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Workflow states, labels and favourites

// The group a task status belongs to.
enum class StateKind { backlog, unstarted, started, completed, canceled };

template <>
struct json::Describe<StateKind> {
  static constexpr std::array<std::string_view, 5> names{"backlog", "unstarted", "started",
                                                         "completed", "canceled"};
};

// One task status: a column of the task board. Only the server makes these.
struct WorkflowState {
  Uuid id{};
  Uuid workspace_id{};
  std::string name{};
  StateKind kind{};
  std::string color{};
  double position{};
  std::string description{};

  bool operator==(const WorkflowState&) const = default;
};

// One label that tasks and projects carry.
struct Label {
  Uuid id{};
  Uuid workspace_id{};
  std::string name{};
  std::string color{};
  std::string description{};

  bool operator==(const Label&) const = default;
};

// A person's mark that a project is a favourite; made on the device under the project's id.
struct Favorite {
  Uuid id{};
  Uuid workspace_id{};
  Uuid user_id{};
  Uuid project_id{};
  DateTime created_at{};

  bool operator==(const Favorite&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Projects and milestones

// Where a project stands.
enum class ProjectStatus { backlog, planned, started, paused, completed, canceled };

template <>
struct json::Describe<ProjectStatus> {
  static constexpr std::array<std::string_view, 6> names{"backlog", "planned",   "started",
                                                         "paused",  "completed", "canceled"};
};

// A group of tasks under one task key.
struct Project {
  Uuid id{};
  Uuid workspace_id{};
  std::string name{};
  std::string key{};
  std::string color{};
  ProjectStatus status = ProjectStatus::backlog;
  std::optional<Uuid> lead_id{};
  std::vector<Uuid> member_ids{};
  std::optional<Date> start_date{};
  std::optional<Date> target_date{};
  std::string about{};
  std::vector<Uuid> label_ids{};

  bool operator==(const Project&) const = default;
};

// A named, optionally dated stage of one project.
struct Milestone {
  Uuid id{};
  Uuid workspace_id{};
  Uuid project_id{};
  std::string name{};
  std::optional<Date> target_date{};
  double sort_order{};

  bool operator==(const Milestone&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Project updates and activity

// How a project is going, as an update's author judged it.
enum class Health { on_track, at_risk, off_track };

template <>
struct json::Describe<Health> {
  static constexpr std::array<std::string_view, 3> names{"on_track", "at_risk", "off_track"};
};

// A short report posted on a project.
struct ProjectUpdate {
  Uuid id{};
  Uuid workspace_id{};
  Uuid project_id{};
  Uuid author_id{};
  std::string body{};
  Health health{};
  DateTime created_at{};

  bool operator==(const ProjectUpdate&) const = default;
};

// One comment on a project update; replies name the first comment of their thread.
struct UpdateComment {
  Uuid id{};
  Uuid workspace_id{};
  Uuid update_id{};
  std::optional<Uuid> parent_id{};
  Uuid author_id{};
  std::string body{};
  std::vector<Uuid> mentions{};
  DateTime created_at{};
  std::optional<DateTime> edited_at{};

  bool operator==(const UpdateComment&) const = default;
};

// What an activity entry records.
enum class ActivityKind { created, moved, completed, canceled, assigned };

template <>
struct json::Describe<ActivityKind> {
  static constexpr std::array<std::string_view, 5> names{"created", "moved", "completed",
                                                         "canceled", "assigned"};
};

// One entry of a project's activity feed, about one task. Only the server makes these.
struct Activity {
  Uuid id{};
  Uuid workspace_id{};
  Uuid project_id{};
  std::optional<Uuid> actor_id{};
  ActivityKind kind{};
  std::optional<Uuid> issue_id{};
  std::string issue_ref{};
  std::string issue_title{};
  std::optional<Uuid> state_id{};
  std::optional<Uuid> assignee_id{};
  DateTime created_at{};

  bool operator==(const Activity&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Pages

// Whether a docs node is a page or a folder.
enum class PageKind { page, folder };

template <>
struct json::Describe<PageKind> {
  static constexpr std::array<std::string_view, 2> names{"page", "folder"};
};

// One page or folder of the docs tree; its content lives elsewhere.
struct WikiPage {
  Uuid id{};
  Uuid workspace_id{};
  std::optional<Uuid> parent_id{};
  std::string title{};
  std::int32_t sort_order{};
  PageKind kind = PageKind::page;
  std::optional<Uuid> project_id{};
  std::optional<Uuid> owner_id{};
  std::optional<DateTime> created_at{};
  std::optional<DateTime> updated_at{};
  std::optional<DateTime> deleted_at{};
  bool restricted = false;
  std::vector<Uuid> shared_with{};

  // Trashing keeps the record and only sets deleted_at.
  [[nodiscard]] bool in_trash() const { return deleted_at.has_value(); }

  bool operator==(const WikiPage&) const = default;
};

// A person's mark on a page; made on the device under the page's id.
struct PageFavorite {
  Uuid id{};
  Uuid workspace_id{};
  Uuid user_id{};
  Uuid page_id{};
  DateTime created_at{};

  bool operator==(const PageFavorite&) const = default;
};

// One comment on a page; the comment that opens a thread holds the quoted passage and its
// resolution, replies name it in thread_id.
struct PageComment {
  Uuid id{};
  Uuid workspace_id{};
  Uuid page_id{};
  std::optional<Uuid> thread_id{};
  Uuid author_id{};
  std::string body{};
  std::string quote{};
  DateTime created_at{};
  std::optional<DateTime> resolved_at{};
  std::optional<Uuid> resolved_by{};
  std::optional<DateTime> edited_at{};

  bool operator==(const PageComment&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Events

// The calendar an event is on.
enum class EventCalendar { mine, workspace };

template <>
struct json::Describe<EventCalendar> {
  static constexpr std::array<std::string_view, 2> names{"mine", "workspace"};
};

// How an event repeats.
enum class Repeat { none, daily, weekdays, weekly, biweekly, monthly };

template <>
struct json::Describe<Repeat> {
  static constexpr std::array<std::string_view, 6> names{"none",   "daily",    "weekdays",
                                                         "weekly", "biweekly", "monthly"};
};

// A guest's answer to an invitation.
enum class Rsvp { yes, maybe, no };

template <>
struct json::Describe<Rsvp> {
  static constexpr std::array<std::string_view, 3> names{"yes", "maybe", "no"};
};

// One invited person of an event.
struct EventGuest {
  Uuid user_id{};
  std::optional<Rsvp> response{};
  std::optional<DateTime> invited_at{};

  bool operator==(const EventGuest&) const = default;
};

// One calendar entry, single or repeating.
struct Event {
  Uuid id{};
  Uuid workspace_id{};
  Uuid owner_id{};
  EventCalendar calendar{};
  std::string title{};
  DateTime starts_at{};
  DateTime ends_at{};
  bool all_day = false;
  bool busy = true;
  std::vector<EventGuest> guests{};
  std::optional<Uuid> channel_id{};
  std::optional<Uuid> project_id{};
  std::string notes{};
  Repeat repeat = Repeat::none;
  std::optional<Date> repeat_until{};
  bool out_of_office = false;
  std::optional<DateTime> created_at{};
  std::optional<DateTime> changed_at{};
  std::optional<Uuid> changed_by{};
  std::optional<DateTime> cancelled_at{};
  std::optional<Uuid> cancelled_by{};

  bool operator==(const Event&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Calls

// One person in a call and when they joined.
struct CallParticipant {
  Uuid user_id{};
  DateTime joined_at{};

  bool operator==(const CallParticipant&) const = default;
};

// A huddle in a channel, or the meeting of one occurrence of an event. Only the server makes
// these.
struct Call {
  Uuid id{};
  Uuid workspace_id{};
  std::optional<Uuid> channel_id{};
  std::optional<Uuid> event_id{};
  std::optional<DateTime> event_starts_at{};
  Uuid started_by{};
  DateTime started_at{};
  std::optional<DateTime> ended_at{};
  std::optional<Uuid> message_id{};
  std::vector<CallParticipant> participants{};
  std::vector<Uuid> joined_ids{};

  // The channel alone makes a call a huddle; anything without one is a meeting.
  [[nodiscard]] bool is_huddle() const { return channel_id.has_value(); }
  // A call nobody is in any more is over even before the server ends it.
  [[nodiscard]] bool in_progress() const { return !ended_at && !participants.empty(); }

  bool operator==(const Call&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Inbox state and notification preferences

// One person's state of one inbox item, kept under the item's id.
struct InboxState {
  Uuid id{};
  Uuid workspace_id{};
  Uuid user_id{};
  std::optional<DateTime> seen_at{};
  bool unread = false;
  std::optional<DateTime> done_at{};
  std::optional<DateTime> snoozed_at{};
  std::optional<DateTime> snoozed_until{};
  bool unfollowed = false;
  bool followed = false;

  bool operator==(const InboxState&) const = default;
};

// The kinds of notification a row can govern, in the order the settings list them.
inline constexpr std::array<std::string_view, 10> kNotifyRowKeys{
    "dm",          "mention",     "thread",     "assigned", "task_comment",
    "task_status", "doc_comment", "doc_shared", "invite",   "starting"};

// The quiet-hours schedules by name; an empty schedule means the last one.
inline constexpr std::array<std::string_view, 3> kQuietSchedules{"nights", "evenings",
                                                                 "weeknights"};

// The three switches of one kind of notification.
struct NotifyRow {
  std::string key{};
  bool inbox{};
  bool desktop{};
  bool phone{};

  bool operator==(const NotifyRow&) const = default;
};

// One person's notification preferences in one workspace, kept under their member record's id.
struct NotifyPrefs {
  Uuid id{};
  Uuid workspace_id{};
  Uuid user_id{};
  std::vector<NotifyRow> rows{};
  bool quiet = false;
  std::string quiet_schedule{};
  std::string digest{};

  // The stored texts may be empty; these give what an empty one stands for.
  [[nodiscard]] std::string_view effective_quiet_schedule() const {
    return quiet_schedule.empty() ? kQuietSchedules[2] : std::string_view{quiet_schedule};
  }
  [[nodiscard]] std::string_view effective_digest() const {
    return digest.empty() ? std::string_view{"off"} : std::string_view{digest};
  }

  bool operator==(const NotifyPrefs&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Access requests

// A member's request that the admins invite someone to a channel, project or page. Only the
// server makes and resolves these.
struct AccessRequest {
  Uuid id{};
  Uuid workspace_id{};
  Uuid requester_id{};
  std::string email{};
  std::string target_kind{};
  Uuid target_id{};
  std::string target_name{};
  DateTime created_at{};
  std::optional<DateTime> resolved_at{};
  std::optional<std::string> outcome{};

  // The outcome plays no part: a request is open until it has been resolved.
  [[nodiscard]] bool is_open() const { return !resolved_at.has_value(); }

  bool operator==(const AccessRequest&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Kind of each synced record

#define VUSK_ENTITY_KIND_OF(Record, kind_name)                 \
  template <>                                                  \
  struct EntityKindOf<Record> {                                \
    static constexpr EntityKind value = EntityKind::kind_name; \
  };
VUSK_ENTITY_KIND_OF(Workspace, workspace)
VUSK_ENTITY_KIND_OF(Member, member)
VUSK_ENTITY_KIND_OF(Channel, channel)
VUSK_ENTITY_KIND_OF(Project, project)
VUSK_ENTITY_KIND_OF(WikiPage, wiki_page)
VUSK_ENTITY_KIND_OF(Message, message)
VUSK_ENTITY_KIND_OF(ReadState, read_state)
VUSK_ENTITY_KIND_OF(ChannelSettings, channel_settings)
VUSK_ENTITY_KIND_OF(WorkflowState, workflow_state)
VUSK_ENTITY_KIND_OF(Label, label)
VUSK_ENTITY_KIND_OF(Issue, issue)
VUSK_ENTITY_KIND_OF(Milestone, milestone)
VUSK_ENTITY_KIND_OF(ProjectUpdate, project_update)
VUSK_ENTITY_KIND_OF(Favorite, favorite)
VUSK_ENTITY_KIND_OF(Activity, activity)
VUSK_ENTITY_KIND_OF(PageFavorite, page_favorite)
VUSK_ENTITY_KIND_OF(Event, event)
VUSK_ENTITY_KIND_OF(Call, call)
VUSK_ENTITY_KIND_OF(PageComment, page_comment)
VUSK_ENTITY_KIND_OF(InboxState, inbox_state)
VUSK_ENTITY_KIND_OF(IssueComment, issue_comment)
VUSK_ENTITY_KIND_OF(NotifyPrefs, notify_prefs)
VUSK_ENTITY_KIND_OF(UpdateComment, update_comment)
VUSK_ENTITY_KIND_OF(AccessRequest, access_request)
#undef VUSK_ENTITY_KIND_OF

template <class Record>
inline constexpr EntityKind entity_kind_of = EntityKindOf<Record>::value;

}  // namespace vusk
