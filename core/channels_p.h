#pragma once
// Channels as a person sees them. Conversations have no stored name: their title is the other
// members' names, so it is made from the workspace's member list each time it is shown. A
// conversation is known by its members: opening one with the same people finds it again.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/channels.h"
#include "core/errors.h"
#include "protocol/entities.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

[[nodiscard]] Role to_role(InviteRole role);
// Owners are offered as administrators: an invitation never makes an owner.
[[nodiscard]] InviteRole to_invite_role(Role role);

[[nodiscard]] NotifyLevel to_level(NotifyLevelRecord level);
[[nodiscard]] NotifyLevelRecord to_record(NotifyLevel level);
[[nodiscard]] ChannelKindRecord to_record(ChannelKind kind);

namespace channels {

using MemberNames = std::unordered_map<Uuid, std::string>;

// Each member's name by person id; when a person is listed twice the later entry wins.
[[nodiscard]] MemberNames names(const std::vector<Member>& members);

// A channel's name; a conversation's other members by name ("Someone" for a person not in
// `names`), sorted case-insensitively and joined with ", ", or "{name} (you)" for a conversation
// with oneself. Without a known person every member counts as another.
[[nodiscard]] std::string title(const Channel& channel, const std::optional<Uuid>& me,
                                const MemberNames& names);

// The cached channel whose id text is exactly `id`; Invalid "that conversation isn't on this
// device" when there is none.
Result<Channel> channel(Inner& inner, std::string_view id);

// The header data of a channel for the person (none: nobody signed in), from the workspace's
// members and the person's cached settings of the channel.
[[nodiscard]] ChannelInfo info(const Channel& channel, const std::optional<Uuid>& me,
                               const std::vector<Member>& members,
                               const std::optional<ChannelSettings>& settings);

// A new channel's name on this device until the server's copy comes: trimmed, lower-cased, each
// blank a hyphen.
[[nodiscard]] std::string local_name(std::string_view name);

// A conversation's members as its key: in byte order, each once.
[[nodiscard]] std::vector<Uuid> conversation_key(std::vector<Uuid> ids);
// The first direct conversation whose members, sorted, are exactly the key.
[[nodiscard]] const Channel* find_conversation(const std::vector<Channel>& channels,
                                               const std::vector<Uuid>& key);

}  // namespace channels

}  // namespace vusk
