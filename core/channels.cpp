#include <algorithm>
#include <string_view>
#include <utility>

#include "core/channels_p.h"
#include "core/engine/text.h"

namespace vusk {

Role to_role(InviteRole role) {
  switch (role) {
    case InviteRole::member:
      return Role::member;
    case InviteRole::admin:
      return Role::admin;
    case InviteRole::guest:
      return Role::guest;
  }
  return Role::member;
}

InviteRole to_invite_role(Role role) {
  switch (role) {
    case Role::owner:
    case Role::admin:
      return InviteRole::admin;
    case Role::guest:
      return InviteRole::guest;
    case Role::member:
      return InviteRole::member;
  }
  return InviteRole::member;
}

namespace channels {

namespace {

constexpr std::string_view kSomeone = "Someone";

std::string name_of(const MemberNames& names, const Uuid& id) {
  auto it = names.find(id);
  return it == names.end() ? std::string(kSomeone) : it->second;
}

}  // namespace

MemberNames names(const std::vector<Member>& members) {
  MemberNames out;
  for (const Member& m : members) out.insert_or_assign(m.user_id, m.name);
  return out;
}

std::string title(const Channel& channel, const std::optional<Uuid>& me, const MemberNames& names) {
  if (channel.kind != ChannelKind::direct) return channel.name;

  std::vector<std::pair<std::string, std::string>> others;  // (sort key, name)
  for (const Uuid& id : channel.member_ids) {
    if (me && id == *me) continue;
    std::string name = name_of(names, id);
    others.emplace_back(lowercased(name), std::move(name));
  }
  if (others.empty()) return me ? name_of(names, *me) + " (you)" : std::string();

  std::stable_sort(others.begin(), others.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [key, name] : others) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

}  // namespace channels

}  // namespace vusk
