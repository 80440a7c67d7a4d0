#pragma once
// The one write path of the feature operations: the changed objects go into the cache at once as
// pending copies (the app shows them before any network traffic), the mutations go to the server,
// and then either a catch-up brings the confirmed objects or the previous copies are put back.
//
// A feature operation with a result of its own writes
//
//   VUSK_TRY(PendingWrite pending, optimistic_local(*inner_of(self), ws, std::move(writes)));
//   return run(self, optimistic_then<Uuid>, ws, std::move(mutations), std::move(pending), new_id);

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/task.h"
#include "core/errors.h"
#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/sync.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

// One changed object, whole, in its entity JSON form.
struct ObjectWrite {
  EntityKind kind = EntityKind::workspace;
  std::string id;  // canonical lower-case id text
  json::Value value;
};

// What the local part leaves for the network part: the copies it replaced and the session it
// wrote under.
struct PendingWrite {
  struct Entry {
    EntityKind kind = EntityKind::workspace;
    std::string id;
    // The confirmed copy under the row as the write began; none: not cached. A row that other
    // writes had made pending gives the copy under theirs, never their unconfirmed one.
    std::optional<std::string> previous;
    std::string written;  // the pending copy's JSON text
  };
  std::vector<Entry> entries;
  std::uint64_t generation = 0;
};

// Writes every object as a pending copy in one hold of the cache lock, then onChange (when there
// was anything to write). A cache failure stops it: the copies already written stay pending,
// nothing is sent and the listener is not called.
Result<PendingWrite> optimistic_local(Inner& inner, const Uuid& workspace,
                                      std::vector<ObjectWrite> writes);

// Sends the mutations in one request; on success catches up (its outcome is ignored), on
// failure rolls back and returns the failure.
//
// The rollback puts the copy under the row back only while the row still holds this write's own
// pending copy: a newer server copy, another write's copy or a deletion that arrived meanwhile
// stays. That copy is the last one the server confirmed (an overlapping write on the row that
// succeeded counts), so refused writes never leave an unconfirmed copy marked as confirmed.
// Under a later session it writes nothing at all.
Task<Result<void>> optimistic_send(std::shared_ptr<Inner> inner, Uuid workspace,
                                   std::vector<Mutation> mutations, PendingWrite pending);

// optimistic_send, then `value` on success.
template <class R>
Task<Result<R>> optimistic_then(std::shared_ptr<Inner> inner, Uuid workspace,
                                std::vector<Mutation> mutations, PendingWrite pending, R value) {
  // Made apart from the co_await: GCC 12 destroys an argument made inside one twice.
  auto send =
      optimistic_send(std::move(inner), workspace, std::move(mutations), std::move(pending));
  auto sent = co_await std::move(send);
  if (!sent) co_return std::unexpected(std::move(sent).error());
  co_return std::move(value);
}

}  // namespace vusk
