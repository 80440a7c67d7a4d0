#pragma once
// The members page is never cached: every read asks the server and completes the rows from the
// cached members.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels_p.h"
#include "core/members.h"
#include "core/zone.h"
#include "protocol/entities.h"
#include "protocol/sync.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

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
