#include "core/engine/optimistic.h"

#include <utility>

#include "core/engine/catch_up.h"
#include "core/engine/frame.h"

namespace vusk {

namespace asio = boost::asio;

namespace {

// Whether the row still holds exactly this pending copy.
Result<bool> holds_own_copy(Store& store, const PendingWrite::Entry& entry) {
  VUSK_TRY(auto row, store.raw_with_pending(entry.kind, entry.id));
  return row && row->pending && row->record == entry.written;
}

// Puts the previous copies back in list order; false when the session changed meanwhile (the
// cache is no longer the one written to).
Result<bool> roll_back(Inner& inner, const Uuid& workspace, const PendingWrite& pending) {
  auto lock = inner.lock_store_at(pending.generation);
  if (!lock) return false;
  Store& store = **lock;
  const std::string ws = workspace.str();
  for (const auto& entry : pending.entries) {
    VUSK_TRY(bool own, holds_own_copy(store, entry));
    if (!own) continue;
    std::optional<std::string_view> previous;
    if (entry.previous) previous = *entry.previous;
    VUSK_TRY_VOID(store.restore(ws, entry.kind, entry.id, previous));
  }
  return true;
}

}  // namespace

Result<PendingWrite> optimistic_local(Inner& inner, const Uuid& workspace,
                                      std::vector<ObjectWrite> writes) {
  const std::string ws = workspace.str();
  PendingWrite pending;
  pending.entries.reserve(writes.size());
  {
    CacheLock store = inner.lock_store();
    pending.generation = store->generation();
    for (auto& write : writes) {
      VUSK_TRY(auto previous, store->raw(write.kind, write.id));
      VUSK_TRY_VOID(store->put_pending(ws, write.kind, write.id, write.value));
      pending.entries.push_back(
          {write.kind, std::move(write.id), std::move(previous), json::dump(write.value)});
    }
  }
  if (!writes.empty()) inner.notify(workspace);
  return pending;
}

asio::awaitable<Result<void>> optimistic_send(std::shared_ptr<Inner> inner, Uuid workspace,
                                              std::vector<Mutation> mutations,
                                              PendingWrite pending) {
  Result<void> sent;
  if (auto token = detail::bearer(*inner, pending.generation); !token) {
    sent = std::unexpected(std::move(token).error());
  } else {
    // Every awaited call is made in a statement of its own: GCC 12 destroys an argument made
    // inside a co_await expression twice.
    auto request = inner->api().mutate(
        *token, MutationRequest{.workspace_id = workspace, .mutations = std::move(mutations)});
    auto answer = co_await std::move(request);
    if (answer) {
      auto confirm = catch_up(inner, workspace, pending.generation);
      (void)co_await std::move(confirm);
      co_return Result<void>{};
    }
    sent = std::unexpected(std::move(answer).error());
  }

  auto rolled_back = roll_back(*inner, workspace, pending);
  if (!rolled_back) co_return std::unexpected(std::move(rolled_back).error());
  if (*rolled_back) inner->notify(workspace);
  co_return sent;
}

}  // namespace vusk
