#pragma once
// The person's own state of each inbox item (read, done, snoozed, followed). Changing it never
// touches the item itself: only the person's InboxState object for it, written through the
// optimistic write so the inbox shows the change before the server confirms it.

#include <string>
#include <vector>

#include "core/engine/frame.h"
#include "core/errors.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

namespace inbox {

// The changes of inboxSetDone once the workspace id is parsed: the signed-in person
// (NotSignedIn without one), then each item's stored state (a fresh one when there is none)
// marked done now, which also marks it read and ends any snooze, or taken back out of done (the
// snooze ends too); one set_inbox_state op each, in the order of the item ids. The first item
// id that does not parse fails the call before anything is written; an empty list changes
// nothing.
Result<frame::Write> set_done(Inner& inner, const Uuid& workspace,
                              const std::vector<std::string>& item_ids, bool done);

}  // namespace inbox

}  // namespace vusk
