#pragma once
// Turning an applied change batch into local notifications. Every function here runs under the
// cache lock and never fails: a cache read that goes wrong only means fewer notifications.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/boundary.h"
#include "core/engine/store.h"
#include "protocol/entities.h"
#include "protocol/sync.h"
#include "protocol/uuid.h"

namespace vusk::notify {

// The messages of a batch that the cache does not hold yet, in batch order; call it before the
// batch is applied. A message upserted twice in one batch counts once, at its first place, with
// its latest readable data. Data that does not read as a Message is left out.
std::vector<Message> new_messages(std::span<const Change> changes, Store& cache);

// Whether one new message becomes a notification for the signed-in person.
std::optional<NotificationRecord> evaluate(Store& cache, std::string_view workspace_id,
                                           const Uuid& me, const Message& message);

// The inbox items that became due for a notification since the workspace's watermark.
std::vector<NotificationRecord> inbox_pings(Store& cache, std::string_view workspace_id,
                                            const Uuid& me);

}  // namespace vusk::notify
