/*
 * Ties each record struct to its JSON keys at compile time: a Describe specialization holds the
 * record's name and a constexpr list pairing key strings with pointers to members. A struct member
 * that is not in its list has no part in the described form. The compiler checks the member
 * pointers but not the key strings, so a misspelt key still builds. Order matters as well as
 * spelling, because inserting or moving a field shifts the places of those after it in the array
 * form. Nested records have tables of their own, placed above the record that holds them.
 */
#pragma once
// The records of every synced object, the records nested in them and their value lists. Each
// record's Describe table gives its one JSON form: keys in declaration order, how a missing key
// is settled, and which nullable fields the array form may leave off its end.
//
// The types themselves, with the names of the value lists, are in protocol/entity_types.h, which
// needs no JSON machinery; this header adds the records' Describe tables.

#include <string_view>

#include "protocol/entity_types.h"
#include "protocol/record.h"

namespace vusk {

// ---------------------------------------------------------------------------------------------
// Workspaces and users

template <>
struct json::Describe<WorkspacePermissions> {
  using R = WorkspacePermissions;
  static constexpr std::string_view name = "WorkspacePermissions";
  // Each permission is marked Missing::Default, so an object that names only "labels" leaves the
  // other three at their defaults.
  static constexpr auto fields = FieldList{
      Field{"create_projects", &R::create_projects, Missing::Default},
      Field{"public_channels", &R::public_channels, Missing::Default},
      Field{"labels", &R::labels, Missing::Default},
      Field{"public_docs", &R::public_docs, Missing::Default},
  };
};

// The first five fields carry no mark; the eight after them are either marked Missing::Default or
// nullable. The permissions can be missing at two levels: the whole nested object, or single keys
// inside it.
template <>
struct json::Describe<Workspace> {
  using R = Workspace;
  static constexpr std::string_view name = "Workspace";
  // Tail is the fourth argument of a Field, so a field that sets it has to spell out the third as
  // well, here Missing::Auto.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"name", &R::name},
      Field{"slug", &R::slug},
      Field{"theme_code", &R::theme_code},
      Field{"created_at", &R::created_at},
      Field{"icon_id", &R::icon_id, Missing::Auto, Tail::MayEnd},
      Field{"region", &R::region, Missing::Default},
      Field{"email_domain", &R::email_domain, Missing::Auto, Tail::MayEnd},
      Field{"domain_join", &R::domain_join, Missing::Default},
      Field{"members_pick_theme", &R::members_pick_theme, Missing::Default},
      Field{"permissions", &R::permissions, Missing::Default},
      Field{"sign_in_apple", &R::sign_in_apple, Missing::Default},
      Field{"sign_in_google", &R::sign_in_google, Missing::Default},
  };
};

// Holds less than the store's Person: the full name, time zone and picture are not part of this
// record. Member has its own name for the same person in a workspace.
template <>
struct json::Describe<User> {
  using R = User;
  static constexpr std::string_view name = "User";
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"email", &R::email},
      Field{"name", &R::name},
  };
};

// ---------------------------------------------------------------------------------------------
// Members

template <>
struct json::Describe<OutOfOffice> {
  using R = OutOfOffice;
  static constexpr std::string_view name = "OutOfOffice";
  // Only event_id is nullable, and it stands sixth of seven, before decline. Moving it to the end
  // would change the place of decline in the array form.
  static constexpr auto fields = FieldList{
      Field{"starts_on", &R::starts_on},
      Field{"ends_on", &R::ends_on},
      Field{"note", &R::note, Missing::Default},
      Field{"pause", &R::pause, Missing::Default},
      Field{"block", &R::block, Missing::Default},
      Field{"event_id", &R::event_id, Missing::Auto, Tail::MayEnd},
      Field{"decline", &R::decline, Missing::Default},
  };
};

// A member has an id of its own besides the person's user_id, and the two are not interchangeable:
// the store looks members up by person.
template <>
struct json::Describe<Member> {
  using R = Member;
  static constexpr std::string_view name = "Member";
  // Guests are not given other people's email and phone. Both keys are marked Missing::Default, so
  // a member object that lacks them still reads.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"user_id", &R::user_id},
      Field{"name", &R::name},
      Field{"role", &R::role},
      Field{"status_emoji", &R::status_emoji, Missing::Auto, Tail::MayEnd},
      Field{"status_text", &R::status_text, Missing::Auto, Tail::MayEnd},
      Field{"status_clear_at", &R::status_clear_at, Missing::Auto, Tail::MayEnd},
      Field{"status_pause", &R::status_pause, Missing::Default},
      Field{"avatar_id", &R::avatar_id, Missing::Auto, Tail::MayEnd},
      Field{"full_name", &R::full_name, Missing::Default},
      Field{"email", &R::email, Missing::Default},
      Field{"phone", &R::phone, Missing::Default},
      Field{"time_zone", &R::time_zone, Missing::Default},
      Field{"out_of_office", &R::out_of_office, Missing::Auto, Tail::MayEnd},
  };
};

// ---------------------------------------------------------------------------------------------
// Channels and read state

template <>
struct json::Describe<Channel> {
  using R = Channel;
  static constexpr std::string_view name = "Channel";
  // With project_id last and marked Tail::MayEnd, the array form has seven values, or six when the
  // channel has no project. The member_ids matter beyond display, since the server decides by
  // membership who sees a private channel and what a guest sees.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"name", &R::name},
      Field{"kind", &R::kind, Missing::Default},
      Field{"member_ids", &R::member_ids, Missing::Default},
      Field{"description", &R::description, Missing::Default},
      Field{"project_id", &R::project_id, Missing::Auto, Tail::MayEnd},
  };
};

// Belongs to one person, named by user_id. The server may find the same id under several people,
// so the id alone does not identify a settings object.
template <>
struct json::Describe<ChannelSettings> {
  using R = ChannelSettings;
  static constexpr std::string_view name = "ChannelSettings";
  // The list is laid out two fields to a line and its order runs across, not down: id,
  // workspace_id, user_id, channel_id, level, muted.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},           Field{"workspace_id", &R::workspace_id},
      Field{"user_id", &R::user_id}, Field{"channel_id", &R::channel_id},
      Field{"level", &R::level},     Field{"muted", &R::muted},
  };
};

// Another per-person record: a change logged without an owner takes it from the "user_id" key of
// its data, so that key has to keep its spelling.
template <>
struct json::Describe<ReadState> {
  using R = ReadState;
  static constexpr std::string_view name = "ReadState";
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"user_id", &R::user_id},
      Field{"channel_id", &R::channel_id},
      Field{"last_read_at", &R::last_read_at},
  };
};

// ---------------------------------------------------------------------------------------------
// Messages

template <>
struct json::Describe<Reaction> {
  using R = Reaction;
  static constexpr std::string_view name = "Reaction";
  // An entry groups the people under one emoji. There is no count key; the number of reactions is
  // the length of user_ids.
  static constexpr auto fields = FieldList{
      Field{"emoji", &R::emoji},
      Field{"user_ids", &R::user_ids},
  };
};

// The part of a stored file that a message carries. The server's StoredFile also knows the
// uploader, workspace and page, which have no key here. The size is in bytes.
template <>
struct json::Describe<Attachment> {
  using R = Attachment;
  static constexpr std::string_view name = "Attachment";
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"name", &R::name},
      Field{"mime", &R::mime},
      Field{"size", &R::size},
  };
};

template <>
struct json::Describe<Message> {
  using R = Message;
  static constexpr std::string_view name = "Message";
  // Seventeen fields, of which the last two may be left off: an unpinned message can stop after
  // attachments with 15 values. If pinned_at is null but pinned_by is set, only the last can go,
  // which leaves 16.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"channel_id", &R::channel_id},
      Field{"parent_id", &R::parent_id},
      Field{"author_id", &R::author_id},
      Field{"author_name", &R::author_name},
      Field{"body", &R::body},
      Field{"mentions", &R::mentions},
      Field{"reactions", &R::reactions},
      Field{"reply_count", &R::reply_count},
      Field{"last_reply_at", &R::last_reply_at},
      Field{"created_at", &R::created_at},
      Field{"edited_at", &R::edited_at},
      Field{"deleted", &R::deleted},
      Field{"attachments", &R::attachments, Missing::Default},
      Field{"pinned_by", &R::pinned_by, Missing::Auto, Tail::MayEnd},
      Field{"pinned_at", &R::pinned_at, Missing::Auto, Tail::MayEnd},
  };
};

// ---------------------------------------------------------------------------------------------
// Issues and issue comments

template <>
struct json::Describe<Issue> {
  using R = Issue;
  static constexpr std::string_view name = "Issue";
  // No field here has a missing-key or tail mark, so the array form keeps its 21 places even for
  // an issue that was never started, completed or canceled. A new field added at the end without a
  // mark would be one more place that writers have to fill.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"number", &R::number},
      Field{"title", &R::title},
      Field{"description", &R::description},
      Field{"state_id", &R::state_id},
      Field{"priority", &R::priority},
      Field{"size", &R::size},
      Field{"assignee_id", &R::assignee_id},
      Field{"creator_id", &R::creator_id},
      Field{"due_date", &R::due_date},
      Field{"label_ids", &R::label_ids},
      Field{"project_id", &R::project_id},
      Field{"milestone_id", &R::milestone_id},
      Field{"parent_id", &R::parent_id},
      Field{"sort_order", &R::sort_order},
      Field{"created_at", &R::created_at},
      Field{"updated_at", &R::updated_at},
      Field{"started_at", &R::started_at},
      Field{"completed_at", &R::completed_at},
      Field{"canceled_at", &R::canceled_at},
  };
};

// Has the same shape as UpdateComment except for the key of what it hangs on, issue_id here and
// update_id there, and the treatment of edited_at, which this table does not let the array form
// leave off. Only mentions has a default for a missing key.
template <>
struct json::Describe<IssueComment> {
  using R = IssueComment;
  static constexpr std::string_view name = "IssueComment";
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"issue_id", &R::issue_id},
      Field{"parent_id", &R::parent_id},
      Field{"author_id", &R::author_id},
      Field{"body", &R::body},
      Field{"mentions", &R::mentions, Missing::Default},
      Field{"created_at", &R::created_at},
      Field{"edited_at", &R::edited_at},
  };
};

// ---------------------------------------------------------------------------------------------
// Workflow states, labels and favourites

template <>
struct json::Describe<WorkflowState> {
  using R = WorkflowState;
  static constexpr std::string_view name = "WorkflowState";
  // The description is marked Missing::Default but not Tail::MayEnd. The two marks are separate:
  // one settles an absent key, the other lets a nullable field drop off the end of the array form.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"name", &R::name},
      Field{"kind", &R::kind},
      Field{"color", &R::color},
      Field{"position", &R::position},
      Field{"description", &R::description, Missing::Default},
  };
};

// As in WorkflowState, description is the one key with a default; the name and color before it
// carry no mark.
template <>
struct json::Describe<Label> {
  using R = Label;
  static constexpr std::string_view name = "Label";
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"name", &R::name},
      Field{"color", &R::color},
      Field{"description", &R::description, Missing::Default},
  };
};

// A person's favourite project. Favourite pages have a separate record, PageFavorite, with page_id
// in place of project_id, so code that handles favourites has to deal with both.
template <>
struct json::Describe<Favorite> {
  using R = Favorite;
  static constexpr std::string_view name = "Favorite";
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"user_id", &R::user_id},
      Field{"project_id", &R::project_id},
      Field{"created_at", &R::created_at},
  };
};

// ---------------------------------------------------------------------------------------------
// Projects and milestones

template <>
struct json::Describe<Project> {
  using R = Project;
  static constexpr std::string_view name = "Project";
  // Only id, workspace_id, name and color carry no mark. The member_ids also count for access: a
  // guest sees the projects that list them, so an absent key leaves that question to the default.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"name", &R::name},
      Field{"key", &R::key, Missing::Default},
      Field{"color", &R::color},
      Field{"status", &R::status, Missing::Default},
      Field{"lead_id", &R::lead_id, Missing::Auto, Tail::MayEnd},
      Field{"member_ids", &R::member_ids, Missing::Default},
      Field{"start_date", &R::start_date, Missing::Auto, Tail::MayEnd},
      Field{"target_date", &R::target_date, Missing::Auto, Tail::MayEnd},
      Field{"about", &R::about, Missing::Default},
      Field{"label_ids", &R::label_ids, Missing::Default},
  };
};

template <>
struct json::Describe<Milestone> {
  using R = Milestone;
  static constexpr std::string_view name = "Milestone";
  // The target_date is unmarked here, while the key of the same name in Project may be left off
  // the end. Code that shares handling between the two records must not assume one rule for both.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"project_id", &R::project_id},
      Field{"name", &R::name},
      Field{"target_date", &R::target_date},
      Field{"sort_order", &R::sort_order},
  };
};

// ---------------------------------------------------------------------------------------------
// Project updates and activity

template <>
struct json::Describe<ProjectUpdate> {
  using R = ProjectUpdate;
  static constexpr std::string_view name = "ProjectUpdate";
  // Seven unmarked fields, so none can be dropped from the end. Comments are not nested in the
  // update: they are objects of their own that point back through update_id.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"project_id", &R::project_id},
      Field{"author_id", &R::author_id},
      Field{"body", &R::body},
      Field{"health", &R::health},
      Field{"created_at", &R::created_at},
  };
};

template <>
struct json::Describe<UpdateComment> {
  using R = UpdateComment;
  static constexpr std::string_view name = "UpdateComment";
  // The edited_at field is last and may be left off, so a comment that was never edited can have
  // eight values in the array form instead of nine.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"update_id", &R::update_id},
      Field{"parent_id", &R::parent_id},
      Field{"author_id", &R::author_id},
      Field{"body", &R::body},
      Field{"mentions", &R::mentions, Missing::Default},
      Field{"created_at", &R::created_at},
      Field{"edited_at", &R::edited_at, Missing::Auto, Tail::MayEnd},
  };
};

template <>
struct json::Describe<Activity> {
  using R = Activity;
  static constexpr std::string_view name = "Activity";
  // The issue's reference and title are carried next to issue_id, so an entry has its text without
  // a lookup of the issue. None of the eleven fields is marked, so the places stay fixed whichever
  // kind of activity it is.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"project_id", &R::project_id},
      Field{"actor_id", &R::actor_id},
      Field{"kind", &R::kind},
      Field{"issue_id", &R::issue_id},
      Field{"issue_ref", &R::issue_ref},
      Field{"issue_title", &R::issue_title},
      Field{"state_id", &R::state_id},
      Field{"assignee_id", &R::assignee_id},
      Field{"created_at", &R::created_at},
  };
};

// ---------------------------------------------------------------------------------------------
// Pages

template <>
struct json::Describe<WikiPage> {
  using R = WikiPage;
  // The name is a plain constant, separate from the kind strings the server uses: the version
  // routes look this object up as "wiki_page", not "WikiPage".
  static constexpr std::string_view name = "WikiPage";
  // Fields seven to eleven, project_id to deleted_at, are nullable, but restricted and shared_with
  // come after them. Those two, together with parent_id, bear on who sees a page, because a
  // restriction also covers the pages under it.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"parent_id", &R::parent_id},
      Field{"title", &R::title},
      Field{"sort_order", &R::sort_order},
      Field{"kind", &R::kind, Missing::Default},
      Field{"project_id", &R::project_id, Missing::Auto, Tail::MayEnd},
      Field{"owner_id", &R::owner_id, Missing::Auto, Tail::MayEnd},
      Field{"created_at", &R::created_at, Missing::Auto, Tail::MayEnd},
      Field{"updated_at", &R::updated_at, Missing::Auto, Tail::MayEnd},
      Field{"deleted_at", &R::deleted_at, Missing::Auto, Tail::MayEnd},
      Field{"restricted", &R::restricted, Missing::Default},
      Field{"shared_with", &R::shared_with, Missing::Default},
  };
};

// The page counterpart of Favorite, with the same five places: id, workspace, person, target and
// time. None is marked, so none may be absent from the array form.
template <>
struct json::Describe<PageFavorite> {
  using R = PageFavorite;
  static constexpr std::string_view name = "PageFavorite";
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"user_id", &R::user_id},
      Field{"page_id", &R::page_id},
      Field{"created_at", &R::created_at},
  };
};

template <>
struct json::Describe<PageComment> {
  using R = PageComment;
  static constexpr std::string_view name = "PageComment";
  // The last three fields may be left off, so the array form has 8 to 11 values. A resolved
  // comment that was never edited can stop at 10; one edited but not resolved needs all 11, with
  // nulls holding the places of resolved_at and resolved_by.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"page_id", &R::page_id},
      Field{"thread_id", &R::thread_id, Missing::Auto, Tail::MayEnd},
      Field{"author_id", &R::author_id},
      Field{"body", &R::body},
      Field{"quote", &R::quote, Missing::Default},
      Field{"created_at", &R::created_at},
      Field{"resolved_at", &R::resolved_at, Missing::Auto, Tail::MayEnd},
      Field{"resolved_by", &R::resolved_by, Missing::Auto, Tail::MayEnd},
      Field{"edited_at", &R::edited_at, Missing::Auto, Tail::MayEnd},
  };
};

// ---------------------------------------------------------------------------------------------
// Events

template <>
struct json::Describe<EventGuest> {
  using R = EventGuest;
  static constexpr std::string_view name = "EventGuest";
  // Only user_id is sure to be there, so the array form can shrink to one value. A guest with an
  // invited_at but no response needs three, with a null in the middle.
  static constexpr auto fields = FieldList{
      Field{"user_id", &R::user_id},
      Field{"response", &R::response, Missing::Auto, Tail::MayEnd},
      Field{"invited_at", &R::invited_at, Missing::Auto, Tail::MayEnd},
  };
};

// The out_of_office key is marked Missing::Default here but is a nullable field in Member, so the
// two cannot be read the same way.
template <>
struct json::Describe<Event> {
  using R = Event;
  static constexpr std::string_view name = "Event";
  // The last five of the 21 fields, created_at to cancelled_by, may be left off, which gives 16 to
  // 21 values. The cancelled_at key has a double l while the one in Issue is canceled_at; both
  // spellings are part of the JSON form, so neither can be changed alone.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"owner_id", &R::owner_id},
      Field{"calendar", &R::calendar},
      Field{"title", &R::title},
      Field{"starts_at", &R::starts_at},
      Field{"ends_at", &R::ends_at},
      Field{"all_day", &R::all_day, Missing::Default},
      Field{"busy", &R::busy, Missing::Default},
      Field{"guests", &R::guests, Missing::Default},
      Field{"channel_id", &R::channel_id, Missing::Auto, Tail::MayEnd},
      Field{"project_id", &R::project_id, Missing::Auto, Tail::MayEnd},
      Field{"notes", &R::notes, Missing::Default},
      Field{"repeat", &R::repeat, Missing::Default},
      Field{"repeat_until", &R::repeat_until, Missing::Auto, Tail::MayEnd},
      Field{"out_of_office", &R::out_of_office, Missing::Default},
      Field{"created_at", &R::created_at, Missing::Auto, Tail::MayEnd},
      Field{"changed_at", &R::changed_at, Missing::Auto, Tail::MayEnd},
      Field{"changed_by", &R::changed_by, Missing::Auto, Tail::MayEnd},
      Field{"cancelled_at", &R::cancelled_at, Missing::Auto, Tail::MayEnd},
      Field{"cancelled_by", &R::cancelled_by, Missing::Auto, Tail::MayEnd},
  };
};

// ---------------------------------------------------------------------------------------------
// Calls

template <>
struct json::Describe<CallParticipant> {
  using R = CallParticipant;
  static constexpr std::string_view name = "CallParticipant";
  // Pairs a person with the time they joined. Neither key has a default, unlike the participants
  // list in Call that holds these entries.
  static constexpr auto fields = FieldList{
      Field{"user_id", &R::user_id},
      Field{"joined_at", &R::joined_at},
  };
};

template <>
struct json::Describe<Call> {
  using R = Call;
  static constexpr std::string_view name = "Call";
  // Two lists of people stand side by side: participants has entries with a joining time,
  // joined_ids has ids alone. Each is marked Missing::Default, so either can be absent without the
  // other. The nullable ended_at and message_id come before them, not at the end.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"channel_id", &R::channel_id},
      Field{"event_id", &R::event_id},
      Field{"event_starts_at", &R::event_starts_at},
      Field{"started_by", &R::started_by},
      Field{"started_at", &R::started_at},
      Field{"ended_at", &R::ended_at, Missing::Auto, Tail::MayEnd},
      Field{"message_id", &R::message_id, Missing::Auto, Tail::MayEnd},
      Field{"participants", &R::participants, Missing::Default},
      Field{"joined_ids", &R::joined_ids, Missing::Default},
  };
};

// ---------------------------------------------------------------------------------------------
// Inbox state and notification preferences

template <>
struct json::Describe<InboxState> {
  using R = InboxState;
  static constexpr std::string_view name = "InboxState";
  // Following has two keys, unfollowed and followed, so an object can leave both at their defaults
  // and state no choice. The four nullable times are spread among fields with defaults, and
  // followed closes the list.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"user_id", &R::user_id},
      Field{"seen_at", &R::seen_at, Missing::Auto, Tail::MayEnd},
      Field{"unread", &R::unread, Missing::Default},
      Field{"done_at", &R::done_at, Missing::Auto, Tail::MayEnd},
      Field{"snoozed_at", &R::snoozed_at, Missing::Auto, Tail::MayEnd},
      Field{"snoozed_until", &R::snoozed_until, Missing::Auto, Tail::MayEnd},
      Field{"unfollowed", &R::unfollowed, Missing::Default},
      Field{"followed", &R::followed, Missing::Default},
  };
};

// One line of a person's notification preferences, with a value for each of inbox, desktop and
// phone. None has a default, so a row is given whole.
template <>
struct json::Describe<NotifyRow> {
  using R = NotifyRow;
  static constexpr std::string_view name = "NotifyRow";
  static constexpr auto fields = FieldList{
      Field{"key", &R::key},
      Field{"inbox", &R::inbox},
      Field{"desktop", &R::desktop},
      Field{"phone", &R::phone},
  };
};

template <>
struct json::Describe<NotifyPrefs> {
  using R = NotifyPrefs;
  static constexpr std::string_view name = "NotifyPrefs";
  // The last four keys have defaults, so an object with only the three ids still reads. That
  // leniency stops at the list itself: the keys inside a NotifyRow have none.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"user_id", &R::user_id},
      Field{"rows", &R::rows, Missing::Default},
      Field{"quiet", &R::quiet, Missing::Default},
      Field{"quiet_schedule", &R::quiet_schedule, Missing::Default},
      Field{"digest", &R::digest, Missing::Default},
  };
};

// ---------------------------------------------------------------------------------------------
// Access requests

template <>
struct json::Describe<AccessRequest> {
  using R = AccessRequest;
  static constexpr std::string_view name = "AccessRequest";
  // The target is named by kind and id together, with its name carried beside them. The
  // resolved_at and outcome fields close the list without a tail mark, so an open request still
  // takes ten places in the array form.
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"workspace_id", &R::workspace_id},
      Field{"requester_id", &R::requester_id},
      Field{"email", &R::email},
      Field{"target_kind", &R::target_kind},
      Field{"target_id", &R::target_id},
      Field{"target_name", &R::target_name},
      Field{"created_at", &R::created_at},
      Field{"resolved_at", &R::resolved_at},
      Field{"outcome", &R::outcome},
  };
};

}  // namespace vusk
