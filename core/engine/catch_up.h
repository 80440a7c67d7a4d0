#pragma once
// Keeping a workspace's cached objects in step with the server's change log: applying one batch
// (the only road by which server objects enter the cache) and catching up page by page.
//
// Both take the session generation the work was started under. Once the session has changed
// (sign-out, a new sign-in) they write nothing more and end with NotSignedIn.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/engine/store.h"
#include "core/engine/task.h"
#include "core/errors.h"
#include "protocol/sync.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

// The error of work whose session has ended meanwhile.
CoreError session_changed();

// Applies one batch under the cache lock, forgets the workspace when the signed-in person turned
// from member into guest or back (then Gap(0): download it again from 0), and reports the new
// notifications. Must be called without the cache lock.
//
// A download from 0 replays the person's whole role history, while the server already answers
// it under the role of today; such a download passes `may_forget` false, or an old change of
// role would make it start over for ever.
Result<ApplyOutcome> apply_batch(Inner& inner, const Uuid& workspace, std::int64_t first_seq,
                                 std::int64_t last_seq, std::span<const Change> changes,
                                 std::uint64_t generation, bool may_forget = true);

// Fetches and applies every page after the stored sequence number; onChange for each page that
// had changes. Returns the last applied sequence number.
Task<Result<std::int64_t>> catch_up(std::shared_ptr<Inner> inner, Uuid workspace,
                                    std::uint64_t generation);
// The same under the session current when it starts.
Task<Result<std::int64_t>> catch_up(std::shared_ptr<Inner> inner, Uuid workspace);

namespace detail {
// The bearer token of the session of `generation`: NotSignedIn when none is stored or when the
// session changed meanwhile (the token read would then be another session's).
Result<std::string> bearer(Inner& inner, std::uint64_t generation);
}  // namespace detail

}  // namespace vusk
