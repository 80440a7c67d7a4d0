#include "core/inbox.h"

#include <chrono>
#include <utility>

#include "core/issues.h"
#include "core/lib.h"
#include "core/session.h"

namespace vusk {

namespace inbox {

Result<StateSend> set_done_local(Inner& inner, const Uuid& workspace,
                                 const std::vector<std::string>& item_ids, bool done) {
  VUSK_TRY(const Uuid me, session::signed_in(inner));
  const DateTime now = DateTime::system_now();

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
  if (writes.empty()) return StateSend{};
  VUSK_TRY(PendingWrite pending, optimistic_local(inner, workspace, std::move(writes)));
  return StateSend{std::move(pending), std::move(mutations)};
}

boost::asio::awaitable<Result<void>> send_states(std::shared_ptr<Inner> inner, Uuid workspace,
                                                 StateSend send) {
  if (send.mutations.empty()) co_return Result<void>{};
  // Made apart from the co_await: GCC 12 destroys an argument made inside one twice.
  auto sent = optimistic_send(std::move(inner), workspace, std::move(send.mutations),
                              std::move(send.pending));
  co_return co_await std::move(sent);
}

}  // namespace inbox

Op<void> VuskClient::inboxSetDone(std::string workspaceId, std::vector<std::string> itemIds,
                                  bool done) const {
  return op<void>([workspaceId = std::move(workspaceId), itemIds = std::move(itemIds),
                   done](const VuskClient& self) -> Step<void> {
    VUSK_TRY(Uuid ws, parse_id(workspaceId));
    VUSK_TRY(inbox::StateSend send, inbox::set_done_local(*self.inner(), ws, itemIds, done));
    if (send.mutations.empty()) return Result<void>{};
    return self.run(inbox::send_states, ws, std::move(send));
  });
}

}  // namespace vusk
