#pragma once
// Channels as the app gets them.

namespace vusk {

// The role choice offered when inviting someone, in the order it is offered.
enum class InviteRole { member, admin, guest };

}  // namespace vusk
