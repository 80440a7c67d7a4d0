#pragma once
// The session: who is signed in on this device. The server's session reply is kept as JSON text
// in kv under "session.json" (without its token) and the bearer token in the credential store.
// Nothing of it is held in memory: every reader goes back to those two.
//
// Starting a session and signing out empty the cache (a new session generation, so work begun
// under the earlier session writes nothing more) and remove the previous person's downloaded
// files and cached images.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/engine/task.h"
#include "core/errors.h"
#include "protocol/sync.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

namespace session {

inline constexpr std::string_view kRecordKey = "session.json";
// Where earlier versions kept the token; moved into the credential store when met.
inline constexpr std::string_view kLegacyTokenKey = "session.token";

// The bearer token; nothing when signed out. Storage when the credential store or the cache
// fails. Takes the cache lock itself.
Result<std::optional<std::string>> token(Inner& inner);

// The signed-in person of the saved record; nothing without a record that reads. Storage only
// when the cache fails. Takes the cache lock itself.
Result<std::optional<Uuid>> user_id(Inner& inner);

// The signed-in person: NotSignedIn without a saved session that reads, Storage when the cache
// fails. Takes the cache lock itself.
Result<Uuid> signed_in(Inner& inner);

// The text of a "session.json" row as a reply with an empty token; nothing when it does not read.
std::optional<SessionResponse> read_saved(std::string_view text);

// The saved record as the app sees it; nothing when there is none or it does not read.
std::optional<SessionInfo> saved_session(Inner& inner);

// Stores a reply: a non-empty token into the credential store (an empty one keeps the stored
// token), the rest into kv. With a generation it writes only while the session is still that
// one, and is NotSignedIn otherwise.
Result<void> save_session(Inner& inner, const SessionResponse& session,
                          std::optional<std::uint64_t> generation = std::nullopt);

// Adopts the reply of a sign-in: refuses a reply without a token (Network, nothing touched),
// empties the cache, removes the token and the previous person's files, then saves the reply.
Result<SessionInfo> start_session(Inner& inner, SessionResponse reply);

// Fetches "/v1/me" and saves the reply (an empty token keeps the stored one); the cache stays.
// The token and the save are the session of `generation`'s only: NotSignedIn once it ended.
Task<Result<SessionInfo>> refresh(std::shared_ptr<Inner> inner, std::uint64_t generation);

// Empties the cache and removes the token and the person's files; local only.
Result<void> end_session(Inner& inner);

}  // namespace session

}  // namespace vusk
