/*
 * Holds the data for joining and administering workspaces and maps it to and from JSON. The
 * structs are plain values with defaults, and further down each has a json::Describe
 * specialisation that pairs its members with JSON keys. Small records are nested in larger ones: a
 * WorkspaceCard appears in the lists on offer and in the join preview, and a join reply carries a
 * whole SessionResponse. A new member needs both its declaration and a Field row, or the JSON side
 * does not know of it.
 */
#pragma once
// Workspace, join, invitation and member-administration messages: the workspaces offered to the
// person, join previews and replies, the invite link and the members-admin listing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/entity_types.h"
#include "protocol/record.h"
#include "protocol/sync/session.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

// One workspace as offered to the person.
struct WorkspaceCard {
  Uuid workspace_id{};
  std::string name{};
  std::optional<Uuid> icon_id{};
  std::string color{};
  // This and inviter_name are separate optionals; nothing here makes them come together, so test
  // each before use.
  std::optional<Uuid> invite_id{};
  std::optional<std::string> inviter_name{};
  // Nothing ties this number to the size of member_names, so neither can stand in for the other.
  std::int64_t member_count = 0;
  std::vector<std::string> member_names{};
  std::optional<DateTime> restore_until{};  // deleted workspaces: the last moment to restore

  // The defaulted comparison covers every member, and vectors compare in order: the same
  // member_names in another order make two cards unequal.
  bool operator==(const WorkspaceCard&) const = default;
};

// GET /v1/workspaces/available
struct AvailableWorkspaces {
  std::vector<WorkspaceCard> invitations{};
  std::vector<WorkspaceCard> open{};
  // None is distinct from an empty string here, so test for a value rather than for empty text.
  std::optional<std::string> domain{};
  std::vector<WorkspaceCard> deleted{};

  bool operator==(const AvailableWorkspaces&) const = default;
};

// A project or channel that joining by code adds the person to.
struct JoinTarget {
  // Kept as free text rather than an enum, so an unfamiliar kind is stored as it came and
  // is_project() answers false for it.
  std::string kind{};
  Uuid id{};
  std::string name{};
  std::optional<std::string> color{};

  // Any kind but "project" is a channel.
  [[nodiscard]] bool is_project() const { return kind == "project"; }

  bool operator==(const JoinTarget&) const = default;
};

// GET /v1/join/{code}
struct JoinPreview {
  WorkspaceCard workspace{};
  std::vector<JoinTarget> targets{};
  // expired and already_member are independent flags beside the workspace and targets; an expired
  // preview still has those members, at their defaults if nothing filled them.
  bool expired = false;
  bool already_member = false;

  bool operator==(const JoinPreview&) const = default;
};

// The reply to every way of joining.
struct JoinResponse {
  Uuid workspace_id{};
  // A full session, as a sign-in would bring, not just the joined workspace. Its token may be
  // empty, which means no new token, so it must not overwrite one already held.
  SessionResponse session{};

  bool operator==(const JoinResponse&) const = default;
};

// GET /v1/workspaces/{id}/invite-link
struct InviteLink {
  // Wrapped in a struct so that the JSON is an object with a "url" key rather than a bare string.
  std::string url{};

  bool operator==(const InviteLink&) const = default;
};

// One row of MembersAdmin::members. It has a user_id, unlike PendingInvite, whose id belongs to
// the invitation and must not be used as a user's.
struct MemberAdmin {
  Uuid user_id{};
  std::string email{};
  // No value means no time is given, which a default DateTime could not express.
  std::optional<DateTime> last_active{};
  std::string access{};

  bool operator==(const MemberAdmin&) const = default;
};

// One row of MembersAdmin::invites. The role is an enum that starts as Role::member, while access
// is plain text kept without a check here.
struct PendingInvite {
  Uuid id{};
  std::string email{};
  Role role = Role::member;
  std::optional<std::string> invited_by{};
  DateTime sent_at{};
  DateTime expires_at{};
  std::string access{};

  bool operator==(const PendingInvite&) const = default;
};

// GET /v1/workspaces/{id}/members-admin
struct MembersAdmin {
  std::string join_url{};
  // Separate from join_url: the address can be filled while this flag is false, so text in
  // join_url does not show that the link is on.
  bool join_link = false;
  std::optional<std::string> email_domain{};
  bool domain_join = false;
  std::vector<MemberAdmin> members{};
  std::vector<PendingInvite> invites{};

  bool operator==(const MembersAdmin&) const = default;
};

// The specialisations need their place before first use. Those of nested records stand ahead of
// the records that hold them, as this one does before AvailableWorkspaces and JoinPreview.
template <>
struct json::Describe<WorkspaceCard> {
  using R = WorkspaceCard;
  static constexpr std::string_view name = "WorkspaceCard";
  // The strings are the keys in the JSON. Renaming a C++ member means changing the pointer alone;
  // changing a string changes the message format.
  static constexpr auto fields = FieldList{Field{"workspace_id", &R::workspace_id},
                                           Field{"name", &R::name},
                                           Field{"icon_id", &R::icon_id},
                                           Field{"color", &R::color},
                                           Field{"invite_id", &R::invite_id},
                                           Field{"inviter_name", &R::inviter_name},
                                           Field{"member_count", &R::member_count},
                                           Field{"member_names", &R::member_names},
                                           Field{"restore_until", &R::restore_until}};
};

template <>
struct json::Describe<AvailableWorkspaces> {
  using R = AvailableWorkspaces;
  static constexpr std::string_view name = "AvailableWorkspaces";
  // deleted is marked Missing::Default, so a reply without that key leaves the list empty. The
  // other three rows carry no such mark.
  static constexpr auto fields =
      FieldList{Field{"invitations", &R::invitations}, Field{"open", &R::open},
                Field{"domain", &R::domain}, Field{"deleted", &R::deleted, Missing::Default}};
};

template <>
struct json::Describe<JoinTarget> {
  using R = JoinTarget;
  static constexpr std::string_view name = "JoinTarget";
  static constexpr auto fields = FieldList{Field{"kind", &R::kind}, Field{"id", &R::id},
                                           Field{"name", &R::name}, Field{"color", &R::color}};
};

template <>
struct json::Describe<JoinPreview> {
  using R = JoinPreview;
  static constexpr std::string_view name = "JoinPreview";
  static constexpr auto fields =
      FieldList{Field{"workspace", &R::workspace}, Field{"targets", &R::targets},
                Field{"expired", &R::expired}, Field{"already_member", &R::already_member}};
};

template <>
struct json::Describe<JoinResponse> {
  using R = JoinResponse;
  static constexpr std::string_view name = "JoinResponse";
  static constexpr auto fields =
      FieldList{Field{"workspace_id", &R::workspace_id}, Field{"session", &R::session}};
};

template <>
struct json::Describe<InviteLink> {
  using R = InviteLink;
  static constexpr std::string_view name = "InviteLink";
  static constexpr auto fields = FieldList{Field{"url", &R::url}};
};

template <>
struct json::Describe<MemberAdmin> {
  using R = MemberAdmin;
  static constexpr std::string_view name = "MemberAdmin";
  static constexpr auto fields =
      FieldList{Field{"user_id", &R::user_id}, Field{"email", &R::email},
                Field{"last_active", &R::last_active}, Field{"access", &R::access}};
};

template <>
struct json::Describe<PendingInvite> {
  using R = PendingInvite;
  static constexpr std::string_view name = "PendingInvite";
  static constexpr auto fields =
      FieldList{Field{"id", &R::id},           Field{"email", &R::email},
                Field{"role", &R::role},       Field{"invited_by", &R::invited_by},
                Field{"sent_at", &R::sent_at}, Field{"expires_at", &R::expires_at},
                Field{"access", &R::access}};
};

template <>
struct json::Describe<MembersAdmin> {
  using R = MembersAdmin;
  static constexpr std::string_view name = "MembersAdmin";
  // The members and invites rows rely on the MemberAdmin and PendingInvite descriptions above for
  // their elements.
  static constexpr auto fields =
      FieldList{Field{"join_url", &R::join_url},         Field{"join_link", &R::join_link},
                Field{"email_domain", &R::email_domain}, Field{"domain_join", &R::domain_join},
                Field{"members", &R::members},           Field{"invites", &R::invites}};
};

}  // namespace vusk
