#pragma once
// The members page of the workspace settings: who belongs, the open invitations, the join link.
// The page is never cached; every read asks the server and completes the rows from the cached
// members.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels.h"
#include "core/zone.h"
#include "protocol/entities.h"
#include "protocol/sync.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

struct MemberAdminRecord {
  std::string userId{};
  std::string name{};
  std::optional<std::string> avatarId{};
  InviteRole role = InviteRole::member;
  bool owner = false;
  bool isMe = false;
  std::string email{};
  std::string lastActive{};  // empty when the server knows no activity
  std::string access{};

  bool operator==(const MemberAdminRecord&) const = default;
};

struct PendingInviteRecord {
  std::string id{};
  std::string email{};
  InviteRole role = InviteRole::member;
  std::string detail{};   // facts joined by " · "
  std::string expires{};  // "Expired", "Expires today", ...
  bool expired = false;

  bool operator==(const PendingInviteRecord&) const = default;
};

struct MembersAdminRecord {
  std::string joinUrl{};
  std::string joinLabel{};  // the link without its scheme
  bool joinLink = false;
  std::optional<std::string> emailDomain{};
  bool domainJoin = false;
  std::vector<MemberAdminRecord> members{};  // in the server's order
  std::vector<PendingInviteRecord> invites{};

  bool operator==(const MembersAdminRecord&) const = default;
};

namespace members {

// "Now", "{} min ago", "{} hr ago", "Yesterday", "{} days ago" or "Mar 3"; days are counted in
// `zone`.
[[nodiscard]] std::string ago(DateTime then, DateTime now, const Zone& zone);

// Every leading "https://", then every leading "http://", removed.
[[nodiscard]] std::string join_label(std::string_view url);

[[nodiscard]] MembersAdminRecord admin_record(MembersAdmin admin,
                                              const std::vector<Member>& members,
                                              const std::optional<Uuid>& me, DateTime now,
                                              const Zone& zone);

}  // namespace members

}  // namespace vusk
