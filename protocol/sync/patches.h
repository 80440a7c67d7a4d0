/*
 * Types that carry partial changes to existing objects, plus one full event, each followed further
 * down by a json::Describe specialization that maps its members to keys. Two conventions for
 * "unchanged" live side by side: PatchField members drop their key, while std::optional members
 * send null. The same null therefore clears a Clearable member but leaves an optional one as it
 * is, so check the member's type before changing how it is filled or read. A member takes part in
 * equality by itself, but reaches the wire only through its entry in the field list.
 */
#pragma once
// The patch objects of the update operations and the draft of create_event. Patch objects alone
// leave keys out: those of their unset PatchFields. LabelPatch, StatePatch, ProfilePatch and
// WorkspacePatch say which keys they write.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/entities.h"
#include "protocol/record.h"
#include "protocol/sync/patch_field.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

// The description can be replaced, by "" if need be, but not sent as null; the project link can
// also be cleared, which detaches the channel from its project.
struct ChannelPatch {
  Patch<std::string> description{};
  Clearable<Uuid> project_id{};

  bool operator==(const ChannelPatch&) const = default;
};

// Clearable marks the properties a task can do without; title, status, priority and project are
// plain Patch and have no cleared state. For example, {.title = "A", .size = std::nullopt} writes
// title as "A" and size as null, and the other ten keys are absent.
struct IssuePatch {
  Patch<std::string> title{};
  Patch<std::string> description{};
  Patch<Uuid> state_id{};
  Patch<Priority> priority{};
  Clearable<Size> size{};
  Clearable<Uuid> assignee_id{};
  Clearable<Date> due_date{};
  Patch<std::vector<Uuid>> label_ids{};  // the whole list
  // Independent of state_id, milestone_id and parent_id: setting a new project leaves those fields
  // unset, so a caller that wants them changed too must set them in the same patch.
  Patch<Uuid> project_id{};
  Clearable<Uuid> milestone_id{};
  Clearable<Uuid> parent_id{};
  // Must be finite. JSON has no infinity or NaN, and the null written in their place is not a
  // value a plain Patch can hold.
  Patch<double> sort_order{};

  bool operator==(const IssuePatch&) const = default;
};

// Lead and both dates can be cleared. Name, colour, key, status and about can only be given a new
// value.
struct ProjectPatch {
  Patch<std::string> name{};
  Patch<std::string> color{};
  Patch<std::string> key{};
  Patch<ProjectStatus> status{};
  Clearable<Uuid> lead_id{};
  // A list rather than additions and removals, so it cannot express "add this one". An explicitly
  // empty vector counts as a value and is sent as an empty list, which differs from leaving the
  // field unset.
  Patch<std::vector<Uuid>> member_ids{};
  Clearable<Date> start_date{};
  Clearable<Date> target_date{};
  Patch<std::string> about{};
  Patch<std::vector<Uuid>> label_ids{};

  bool operator==(const ProjectPatch&) const = default;
};

// Covers what CreateMilestone sets apart from the ids, and adds sort_order, which can only be
// given here.
struct MilestonePatch {
  Patch<std::string> name{};
  Clearable<Date> target_date{};
  Patch<double> sort_order{};

  bool operator==(const MilestonePatch&) const = default;
};

// Has the same thirteen members as EventDraft in the same order, each able to stay unset. Nothing
// here ties the members together: a patch may move starts_at alone, and it is up to the caller to
// keep it before ends_at.
struct EventPatch {
  Patch<std::string> title{};
  Patch<EventCalendar> calendar{};
  Patch<DateTime> starts_at{};
  Patch<DateTime> ends_at{};
  Patch<bool> all_day{};
  Patch<bool> busy{};
  Patch<std::vector<Uuid>> guest_ids{};
  Clearable<Uuid> channel_id{};
  Clearable<Uuid> project_id{};
  Patch<std::string> notes{};
  Patch<Repeat> repeat{};
  // Setting repeat to Repeat::none does not touch this field; clear it as well if the end date
  // should go.
  Clearable<Date> repeat_until{};
  Patch<bool> out_of_office{};

  bool operator==(const EventPatch&) const = default;
};

// Every key written; an unchanged field is null.
struct LabelPatch {
  std::optional<std::string> name{};
  std::optional<std::string> color{};
  // To empty the description send "", since nullopt already means unchanged.
  std::optional<std::string> description{};

  bool operator==(const LabelPatch&) const = default;
};

// Every key written; an unchanged field is null.
struct StatePatch {
  std::optional<std::string> name{};
  std::optional<std::string> color{};
  std::optional<std::string> description{};
  std::optional<StateKind> kind{};
  // A finite number only: a non-finite one would be written as null, which here reads as an
  // unchanged position and loses the move without an error.
  std::optional<double> position{};

  bool operator==(const StatePatch&) const = default;
};

// Every key written but avatar_id, which is left out while unset.
struct ProfilePatch {
  std::optional<std::string> full_name{};
  std::optional<std::string> name{};
  std::optional<std::string> time_zone{};
  // The one member whose null means "remove". Unset must leave the key out, as a null like that of
  // its neighbours would delete the picture. A default patch thus writes four keys with null and
  // no avatar_id.
  Clearable<Uuid> avatar_id{};
  std::optional<std::string> phone{};

  bool operator==(const ProfilePatch&) const = default;
};

// Every key written but icon_id, which is left out while unset.
struct WorkspacePatch {
  std::optional<std::string> name{};
  std::optional<std::string> slug{};
  // An optional holding false still tests true, so look at the contained value to learn the
  // setting and at has_value() to learn whether it changes. The other optional<bool> members work
  // the same way.
  std::optional<bool> members_pick_theme{};
  // A whole object and not a nested patch, so changing one permission means filling in the others
  // with their current values.
  std::optional<WorkspacePermissions> permissions{};
  std::optional<bool> sign_in_apple{};
  std::optional<bool> sign_in_google{};
  // As with ProfilePatch::avatar_id, null removes the icon and unset leaves the key out; a default
  // patch writes the other eight keys with null.
  Clearable<Uuid> icon_id{};
  std::optional<std::string> region{};
  std::optional<bool> domain_join{};

  bool operator==(const WorkspacePatch&) const = default;
};

// The whole new event of create_event.
struct EventDraft {
  // The defaults describe a busy, non-repeating event in the caller's own calendar. Both times are
  // merely default-constructed, so the caller has to set them.
  std::string title{};
  EventCalendar calendar = EventCalendar::mine;
  DateTime starts_at{};
  DateTime ends_at{};
  bool all_day = false;
  bool busy = true;
  std::vector<Uuid> guest_ids{};
  std::optional<Uuid> channel_id{};
  std::optional<Uuid> project_id{};
  std::string notes{};
  Repeat repeat = Repeat::none;
  std::optional<Date> repeat_until{};
  bool out_of_office = false;

  bool operator==(const EventDraft&) const = default;
};

// Missing::Default is the reading side of leaving keys out: an unset field is not written, so its
// absence must be accepted and leave the member unset. The patches made up of PatchField members
// use it on each entry.
template <>
struct json::Describe<ChannelPatch> {
  using R = ChannelPatch;
  static constexpr std::string_view name = "ChannelPatch";
  static constexpr auto fields = FieldList{Field{"description", &R::description, Missing::Default},
                                           Field{"project_id", &R::project_id, Missing::Default}};
};

// List order is the order of the keys on the wire and follows the declaration, so keep both in
// step when adding a field.
template <>
struct json::Describe<IssuePatch> {
  using R = IssuePatch;
  static constexpr std::string_view name = "IssuePatch";
  static constexpr auto fields =
      FieldList{Field{"title", &R::title, Missing::Default},
                Field{"description", &R::description, Missing::Default},
                Field{"state_id", &R::state_id, Missing::Default},
                Field{"priority", &R::priority, Missing::Default},
                Field{"size", &R::size, Missing::Default},
                Field{"assignee_id", &R::assignee_id, Missing::Default},
                Field{"due_date", &R::due_date, Missing::Default},
                Field{"label_ids", &R::label_ids, Missing::Default},
                Field{"project_id", &R::project_id, Missing::Default},
                Field{"milestone_id", &R::milestone_id, Missing::Default},
                Field{"parent_id", &R::parent_id, Missing::Default},
                Field{"sort_order", &R::sort_order, Missing::Default}};
};

template <>
struct json::Describe<ProjectPatch> {
  using R = ProjectPatch;
  static constexpr std::string_view name = "ProjectPatch";
  static constexpr auto fields = FieldList{Field{"name", &R::name, Missing::Default},
                                           Field{"color", &R::color, Missing::Default},
                                           Field{"key", &R::key, Missing::Default},
                                           Field{"status", &R::status, Missing::Default},
                                           Field{"lead_id", &R::lead_id, Missing::Default},
                                           Field{"member_ids", &R::member_ids, Missing::Default},
                                           Field{"start_date", &R::start_date, Missing::Default},
                                           Field{"target_date", &R::target_date, Missing::Default},
                                           Field{"about", &R::about, Missing::Default},
                                           Field{"label_ids", &R::label_ids, Missing::Default}};
};

template <>
struct json::Describe<MilestonePatch> {
  using R = MilestonePatch;
  static constexpr std::string_view name = "MilestonePatch";
  static constexpr auto fields = FieldList{Field{"name", &R::name, Missing::Default},
                                           Field{"target_date", &R::target_date, Missing::Default},
                                           Field{"sort_order", &R::sort_order, Missing::Default}};
};

template <>
struct json::Describe<EventPatch> {
  using R = EventPatch;
  static constexpr std::string_view name = "EventPatch";
  static constexpr auto fields =
      FieldList{Field{"title", &R::title, Missing::Default},
                Field{"calendar", &R::calendar, Missing::Default},
                Field{"starts_at", &R::starts_at, Missing::Default},
                Field{"ends_at", &R::ends_at, Missing::Default},
                Field{"all_day", &R::all_day, Missing::Default},
                Field{"busy", &R::busy, Missing::Default},
                Field{"guest_ids", &R::guest_ids, Missing::Default},
                Field{"channel_id", &R::channel_id, Missing::Default},
                Field{"project_id", &R::project_id, Missing::Default},
                Field{"notes", &R::notes, Missing::Default},
                Field{"repeat", &R::repeat, Missing::Default},
                Field{"repeat_until", &R::repeat_until, Missing::Default},
                Field{"out_of_office", &R::out_of_office, Missing::Default}};
};

// No Missing::Default here, because the writer puts out each key, with null for an unchanged one.
template <>
struct json::Describe<LabelPatch> {
  using R = LabelPatch;
  static constexpr std::string_view name = "LabelPatch";
  static constexpr auto fields = FieldList{Field{"name", &R::name}, Field{"color", &R::color},
                                           Field{"description", &R::description}};
};

template <>
struct json::Describe<StatePatch> {
  using R = StatePatch;
  static constexpr std::string_view name = "StatePatch";
  static constexpr auto fields = FieldList{
      Field{"name", &R::name}, Field{"color", &R::color}, Field{"description", &R::description},
      Field{"kind", &R::kind}, Field{"position", &R::position}};
};

// Only avatar_id is marked Missing::Default, as it is the only key the writer may leave out.
template <>
struct json::Describe<ProfilePatch> {
  using R = ProfilePatch;
  static constexpr std::string_view name = "ProfilePatch";
  static constexpr auto fields = FieldList{
      Field{"full_name", &R::full_name}, Field{"name", &R::name}, Field{"time_zone", &R::time_zone},
      Field{"avatar_id", &R::avatar_id, Missing::Default}, Field{"phone", &R::phone}};
};

// The mark on icon_id belongs to its Clearable type; if a member changes between optional and
// Clearable, its entry here has to change too.
template <>
struct json::Describe<WorkspacePatch> {
  using R = WorkspacePatch;
  static constexpr std::string_view name = "WorkspacePatch";
  static constexpr auto fields = FieldList{Field{"name", &R::name},
                                           Field{"slug", &R::slug},
                                           Field{"members_pick_theme", &R::members_pick_theme},
                                           Field{"permissions", &R::permissions},
                                           Field{"sign_in_apple", &R::sign_in_apple},
                                           Field{"sign_in_google", &R::sign_in_google},
                                           Field{"icon_id", &R::icon_id, Missing::Default},
                                           Field{"region", &R::region},
                                           Field{"domain_join", &R::domain_join}};
};

// A draft is complete, so no entry is marked Missing::Default; optional members such as channel_id
// are sent as null when empty.
template <>
struct json::Describe<EventDraft> {
  using R = EventDraft;
  static constexpr std::string_view name = "EventDraft";
  static constexpr auto fields = FieldList{Field{"title", &R::title},
                                           Field{"calendar", &R::calendar},
                                           Field{"starts_at", &R::starts_at},
                                           Field{"ends_at", &R::ends_at},
                                           Field{"all_day", &R::all_day},
                                           Field{"busy", &R::busy},
                                           Field{"guest_ids", &R::guest_ids},
                                           Field{"channel_id", &R::channel_id},
                                           Field{"project_id", &R::project_id},
                                           Field{"notes", &R::notes},
                                           Field{"repeat", &R::repeat},
                                           Field{"repeat_until", &R::repeat_until},
                                           Field{"out_of_office", &R::out_of_office}};
};

}  // namespace vusk
