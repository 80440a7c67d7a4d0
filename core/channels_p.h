#pragma once
// Channel titles as a person sees them. Conversations have no stored name: their title is the
// other members' names, so it is made from the workspace's member list each time it is shown.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/channels.h"
#include "protocol/entities.h"
#include "protocol/uuid.h"

namespace vusk {

[[nodiscard]] Role to_role(InviteRole role);
// Owners are offered as administrators: an invitation never makes an owner.
[[nodiscard]] InviteRole to_invite_role(Role role);

namespace channels {

using MemberNames = std::unordered_map<Uuid, std::string>;

// Each member's name by person id; when a person is listed twice the later entry wins.
[[nodiscard]] MemberNames names(const std::vector<Member>& members);

// A channel's name; a conversation's other members by name ("Someone" for a person not in
// `names`), sorted case-insensitively and joined with ", ", or "{name} (you)" for a conversation
// with oneself. Without a known person every member counts as another.
[[nodiscard]] std::string title(const Channel& channel, const std::optional<Uuid>& me,
                                const MemberNames& names);

}  // namespace channels

}  // namespace vusk
