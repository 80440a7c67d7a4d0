#include "core/engine/optimistic.h"

#include <algorithm>
#include <utility>

#include "core/engine/catch_up.h"
#include "core/engine/frame.h"
#include "core/engine/notify_kinds.h"

namespace vusk {

namespace {

using BaseKey = std::pair<EntityKind, std::string>;

// Whether the row still holds exactly this pending copy.
Result<bool> holds_own_copy(Store& store, const PendingWrite::Entry& entry) {
  VUSK_TRY(auto row, store.raw_with_pending(entry.kind, entry.id));
  return row && row->pending && row->record == entry.written;
}

void drop_copy(std::vector<std::string>& waiting, const std::string& written) {
  if (auto mine = std::find(waiting.begin(), waiting.end(), written); mine != waiting.end()) {
    waiting.erase(mine);
  }
}

// One write on the row answered; once none waits any more, what lay under the row is forgotten.
void release(Store& store, const BaseKey& key, const std::string& written) {
  auto& bases = store.bases();
  auto it = bases.find(key);
  if (it == bases.end()) return;
  drop_copy(it->second.waiting, written);
  if (it->second.waiting.empty()) bases.erase(it);
}

// The server took the write: its copies are what later refusals on the same rows go back to.
void confirm(Inner& inner, const PendingWrite& pending) {
  auto lock = inner.lock_store_at(pending.generation);
  if (!lock) return;
  for (const auto& entry : pending.entries) {
    const BaseKey key{entry.kind, entry.id};
    auto& bases = (*lock)->bases();
    if (auto it = bases.find(key); it != bases.end()) {
      it->second.text = entry.written;
      it->second.pending = false;
    }
    release(**lock, key, entry.written);
  }
}

// Where the row still holds this write's own copy, puts back the copy of the newest other write
// still waiting (pending), else the copy under them all; in list order. False when the session
// changed meanwhile (the cache is no longer the one written to).
Result<bool> roll_back(Inner& inner, const Uuid& workspace, const PendingWrite& pending) {
  auto lock = inner.lock_store_at(pending.generation);
  if (!lock) return false;
  Store& store = **lock;
  const std::string ws = workspace.str();
  Result<void> done;
  for (const auto& entry : pending.entries) {
    const BaseKey key{entry.kind, entry.id};
    const bool own = done && [&] {
      auto held = holds_own_copy(store, entry);
      if (!held) done = std::unexpected(std::move(held).error());
      return held && *held;
    }();
    Store::Base base{entry.previous};
    if (auto it = store.bases().find(key); it != store.bases().end()) base = it->second;
    release(store, key, entry.written);
    if (!own) continue;
    drop_copy(base.waiting, entry.written);
    std::optional<std::string_view> back;
    bool still_pending = base.pending;
    if (!base.waiting.empty()) {
      back = base.waiting.back();
      still_pending = true;
    } else if (base.text) {
      back = *base.text;
    }
    done = store.restore(ws, entry.kind, entry.id, back, still_pending);
  }
  if (!done) return std::unexpected(std::move(done).error());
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
      VUSK_TRY(auto row, store->raw_with_pending(write.kind, write.id));
      VUSK_TRY_VOID(store->put_pending(ws, write.kind, write.id, write.value));
      // A confirmed row (or none) is the base itself; a pending one keeps the base that the
      // writes still waiting on it recorded.
      Store::Base& base = store->bases()[BaseKey{write.kind, write.id}];
      if (!row || !row->pending) {
        base.text = row ? std::optional(std::move(row->record)) : std::nullopt;
        base.pending = false;
      } else if (base.waiting.empty()) {
        base.text = std::move(row->record);
        base.pending = true;
      }
      std::string written = json::dump(write.value);
      base.waiting.push_back(written);
      pending.entries.push_back({write.kind, std::move(write.id), base.text, std::move(written)});
    }
  }
  if (!writes.empty()) inner.notify(workspace, kinds_of(writes));
  return pending;
}

Task<Result<void>> optimistic_send(std::shared_ptr<Inner> inner, Uuid workspace,
                                   std::vector<Mutation> mutations, PendingWrite pending) {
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
      confirm(*inner, pending);
      auto caught_up = catch_up(inner, workspace, pending.generation);
      (void)co_await std::move(caught_up);
      co_return Result<void>{};
    }
    sent = std::unexpected(std::move(answer).error());
  }

  auto rolled_back = roll_back(*inner, workspace, pending);
  if (!rolled_back) co_return std::unexpected(std::move(rolled_back).error());
  if (*rolled_back) inner->notify(workspace, kinds_of(pending.entries));
  co_return sent;
}

}  // namespace vusk
