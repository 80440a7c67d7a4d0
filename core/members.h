#pragma once
// The members page of the workspace settings: who belongs, the open invitations, the join link.

#include <optional>
#include <string>
#include <vector>

#include "core/channels.h"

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

}  // namespace vusk
