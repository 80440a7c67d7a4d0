#pragma once
// The person's own state of each inbox item (read, done, snoozed, followed). Changing it never
// touches the item itself: only the person's InboxState object for it, written through the
// optimistic write so the inbox shows the change before the server confirms it.

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/optimistic.h"
#include "protocol/sync.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

namespace inbox {

// What the local part of a state write leaves for its network part: the pending copies already
// written and the set_inbox_state ops to send with them, in the order of the item ids.
struct StateSend {
  PendingWrite pending;
  std::vector<Mutation> mutations;
};

// The local part of inboxSetDone once the workspace id is parsed: the signed-in person
// (NotSignedIn without one), then each item's stored state (a fresh one when there is none)
// marked done now, which also marks it read and ends any snooze, or taken back out of done (the
// snooze ends too). The first item id that does not parse fails the call before anything is
// written. The states are then written as pending copies and the listener is told; an empty
// list writes and tells nothing and leaves nothing to send.
Result<StateSend> set_done_local(Inner& inner, const Uuid& workspace,
                                 const std::vector<std::string>& item_ids, bool done);

// The network part of a state write: the ops in one request, then the catch-up or the rollback
// (core/optimistic.h). Nothing to send is a success.
boost::asio::awaitable<Result<void>> send_states(std::shared_ptr<Inner> inner, Uuid workspace,
                                                 StateSend send);

}  // namespace inbox

}  // namespace vusk
