#pragma once
// What a member is called on screen. A member can come without a name (an invited address that
// has not chosen one yet); every view that lists people then shows their address, or the generic
// "Someone" when there is none, never an empty row or a lone "?".

#include <QString>

namespace vusk {
struct MemberRecord;
}

namespace vusk::app {

// The generic name of a person the device knows nothing about.
inline constexpr char16_t kSomeone[] = u"Someone";

// The short name they go by.
[[nodiscard]] QString memberName(const MemberRecord& m);
// The full name when it has one, else the short name.
[[nodiscard]] QString memberDisplayName(const MemberRecord& m);

}  // namespace vusk::app
