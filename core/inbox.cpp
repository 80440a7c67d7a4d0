#include <chrono>
#include <utility>

#include "core/engine/session.h"
#include "core/inbox_p.h"
#include "core/issues_p.h"

namespace vusk {

namespace inbox {

Result<frame::Write> set_done(Inner& inner, const Uuid& workspace,
                              const std::vector<std::string>& item_ids, bool done) {
  VUSK_TRY(const Uuid me, session::signed_in(inner));
  const DateTime now = inner.now();

  std::vector<ObjectWrite> writes;
  std::vector<Mutation> mutations;
  for (const std::string& text : item_ids) {
    VUSK_TRY(Uuid item, parse_id(text));
    std::optional<InboxState> stored;
    {
      CacheLock store = inner.lock_store();
      VUSK_TRY(stored, store->get<InboxState>(item.str()));
    }
    InboxState state = stored ? std::move(*stored)
                              : InboxState{.id = item, .workspace_id = workspace, .user_id = me};
    if (done) {
      state.seen_at = now;
      state.unread = false;
      state.done_at = now;
    } else {
      state.done_at.reset();
    }
    state.snoozed_at.reset();
    state.snoozed_until.reset();
    VUSK_TRY(json::Value value, ser(state));
    writes.push_back({EntityKind::inbox_state, item.str(), std::move(value)});
    mutations.emplace_back(ops::SetInboxState{.state = std::move(state)});
  }
  return frame::Write{std::move(writes), std::move(mutations)};
}

}  // namespace inbox

Op<void> VuskClient::inboxSetDone(std::string workspaceId, std::vector<std::string> itemIds,
                                  bool done) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [itemIds = std::move(itemIds), done](const VuskClient& self, const auto& id) {
        return inbox::set_done(*self.inner(), id[0], itemIds, done);
      });
}

}  // namespace vusk
