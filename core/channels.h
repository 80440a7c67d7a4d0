#pragma once
// Channels and direct conversations as the app gets them: the header data of one channel and
// the role choice of an invitation.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/boundary.h"

namespace vusk {

// The role choice offered when inviting someone, in the order it is offered.
enum class InviteRole { member = 1, admin, guest };

// What the channel screen's header, details and notification menu show.
struct ChannelInfo {
  std::string id;
  std::string title;
  ChannelKindRecord kind = ChannelKindRecord::public_;
  std::vector<std::string> memberIds;  // stored order, repeats kept
  bool canAddPeople = false;
  std::uint32_t guestCount = 0;
  NotifyLevelRecord level = NotifyLevelRecord::mentions;  // the default when none is chosen
  bool levelIsDefault = true;
  bool muted = false;
  bool canLeave = false;
  std::optional<std::string> otherUserId;  // two-person conversations only
  std::string description;
  std::optional<std::string> projectId;

  bool operator==(const ChannelInfo&) const = default;
};

}  // namespace vusk
