#pragma once
// What one reload of the inbox reads, from one computation of the feed: each read alone would
// compute the whole feed again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/inbox.h"

namespace vusk {

class VuskClient;

// Each part equals the single read of the same name.
struct InboxFeed {
  InboxCounts counts;
  std::optional<std::int64_t> nextWake;
  std::vector<InboxItem> items;  // the asked box's
  // One per asked id, in the order asked; none for an id no item has.
  std::vector<std::optional<InboxDetail>> details;

  bool operator==(const InboxFeed&) const = default;
};

// The counts, the next wake, the items of one box and the details of the listed ids. Ids and the
// workspace match as given, as in the single reads.
[[nodiscard]] Result<InboxFeed> inboxFeed(const VuskClient& client, std::string_view workspaceId,
                                          InboxBox place,
                                          const std::vector<std::string>& detailIds);

}  // namespace vusk
