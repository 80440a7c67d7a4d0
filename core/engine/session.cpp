/*
 * Keeps the signed-in person's session on the device: the token in the credential store with a
 * copy in memory, the rest of the server's reply as one JSON record in the cache. Sign-in wipes
 * what was there and saves the new reply; a refresh saves over the current record; sign-out only
 * wipes. The generation of the cache ties these together: a save that names one is refused once
 * another session has begun. Where both are needed, credentials are taken first and the cache lock
 * inside them, an order new code has to keep to avoid a deadlock.
 */
#include "core/engine/session.h"

#include <utility>

#include "core/engine/catch_up.h"
#include "core/engine/client_p.h"
#include "core/engine/files.h"
#include "core/engine/frame.h"
#include "core/held_token.h"

namespace vusk {

namespace session {

// Looks in memory, then in the credential store, then in the cache row. An empty optional means no
// token in any of them; a failed read is returned as an error and does not fall through to the
// next place.
Result<std::optional<std::string>> token(Inner& inner) {
  return inner.with_credentials(
      [&](const CredentialEntry& entry,
          std::optional<std::string>& held) -> Result<std::optional<std::string>> {
        if (held) return held;
        VUSK_TRY(std::optional<std::string> stored, entry.read());
        if (stored) return held = std::move(stored);
        CacheLock store = inner.lock_store();
        VUSK_TRY(std::optional<std::string> legacy, store->get_kv(kLegacyTokenKey));
        if (!legacy) return std::optional<std::string>{};
        // The row goes only once the store holds the token; until then it is read from here again.
        if (entry.write(*legacy) && store->set_kv(kLegacyTokenKey, std::nullopt)) held = legacy;
        // Returned even when the move failed. `held` then stays empty, so the next call goes
        // through the lookup again.
        return legacy;
      });
}

namespace {

// The session reply as the cache keeps it: every key but the token, which lives in the
// credential store. A record written with a "token" key by an earlier version still reads.
struct StoredSession {
  User user{};
  std::vector<Workspace> workspaces{};
  Profile profile{};
  std::vector<MemberSetup> setups{};
};

}  // namespace
}  // namespace session

template <>
struct json::Describe<session::StoredSession> {
  using R = session::StoredSession;
  static constexpr std::string_view name = "SessionResponse";
  // A record without "profile" or "setups" still reads, with those members at their defaults.
  static constexpr auto fields =
      FieldList{Field{"user", &R::user}, Field{"workspaces", &R::workspaces},
                Field{"profile", &R::profile, Missing::Default},
                Field{"setups", &R::setups, Missing::Default}};
};

namespace session {

// The token of the result stays empty, since the record holds none. Text that does not parse gives
// nullopt, so callers treat a damaged record like a missing one.
std::optional<SessionResponse> read_saved(std::string_view text) {
  auto stored = json::from_text<StoredSession>(text);
  if (!stored) return std::nullopt;
  return SessionResponse{.user = std::move(stored->user),
                         .workspaces = std::move(stored->workspaces),
                         .profile = std::move(stored->profile),
                         .setups = std::move(stored->setups)};
}

namespace {

Result<std::optional<SessionResponse>> read_record(Inner& inner) {
  std::optional<std::string> text;
  {
    // The block ends the hold of the cache lock before the text is parsed.
    CacheLock store = inner.lock_store();
    VUSK_TRY(text, store->get_kv(kRecordKey));
  }
  if (!text) return std::optional<SessionResponse>{};
  return read_saved(*text);
}

}  // namespace

Result<std::optional<Uuid>> user_id(Inner& inner) {
  VUSK_TRY(auto record, read_record(inner));
  if (!record) return std::optional<Uuid>{};
  return std::optional<Uuid>(record->user.id);
}

// Judges by the saved record alone and does not look for a token. A cache failure keeps its own
// error; only a missing or unreadable record becomes NotSignedIn.
Result<Uuid> signed_in(Inner& inner) {
  VUSK_TRY(auto me, user_id(inner));
  if (!me) return std::unexpected(CoreError::NotSignedIn{});
  return *me;
}

std::optional<SessionInfo> saved_session(Inner& inner) {
  auto record = read_record(inner);
  if (!record || !*record) return std::nullopt;
  return to_session_info(**record);
}

// With a generation, writes only while that session is still the current one, else fails with
// NotSignedIn; with nullopt, writes under whichever session is current.
Result<void> save_session(Inner& inner, const SessionResponse& session,
                          std::optional<std::uint64_t> generation) {
  const StoredSession record{session.user, session.workspaces, session.profile, session.setups};
  const std::string text = json::to_text(record);

  return inner.with_credentials(
      [&](const CredentialEntry& entry, std::optional<std::string>& held) -> Result<void> {
        std::optional<CacheLock> store = generation ? inner.lock_store_at(*generation)
                                                    : std::optional<CacheLock>(inner.lock_store());
        if (!store) return std::unexpected(CoreError::NotSignedIn{});
        // An empty token in the reply leaves the stored one in place. A new one is written before
        // the record, so a credential failure leaves the old record untouched.
        if (!session.token.empty()) {
          VUSK_TRY_VOID(entry.write(session.token));
          held = session.token;
        }
        return (*store)->set_kv(kRecordKey, text);
      });
}

namespace {

// The wipe and the token's removal under one hold of the lock; the generation the wipe began.
Result<std::uint64_t> wipe(Inner& inner) {
  std::uint64_t generation = 0;
  Result<void> removed;
  VUSK_TRY_VOID(inner.with_credentials(
      [&](const CredentialEntry& entry, std::optional<std::string>& held) -> Result<void> {
        CacheLock store = inner.lock_store();
        VUSK_TRY_VOID(store->wipe());
        generation = store->generation();
        held.reset();
        // Kept aside instead of returned, so that a failed removal does not skip discarding the
        // downloads. The caller still gets the error, with the cache already wiped.
        removed = entry.remove();
        return {};
      }));
  // The cache of that person is gone; their files go with it.
  discard_downloads(inner);
  if (!removed) return std::unexpected(std::move(removed).error());
  return generation;
}

}  // namespace

Result<SessionInfo> start_session(Inner& inner, SessionResponse reply) {
  // A reply without a token would sign the person out while the sign-in reports success.
  if (reply.token.empty()) {
    return std::unexpected(
        CoreError::Network{"error decoding response body: the sign-in reply holds no token"});
  }
  // Saving under the generation the wipe returned means that another sign-in or sign-out in
  // between makes this one fail with NotSignedIn instead of mixing two sessions.
  VUSK_TRY(std::uint64_t generation, wipe(inner));
  VUSK_TRY_VOID(save_session(inner, reply, generation));
  return to_session_info(reply);
}

// The generation guards both ends of the request. If it starts at generation 4 and a sign-out
// comes before the answer, save_session finds 4 no longer current and writes nothing.
Task<Result<SessionInfo>> refresh(std::shared_ptr<Inner> inner, std::uint64_t generation) {
  VUSK_CO_TRY(std::string token, detail::bearer(*inner, generation));
  VUSK_CO_AWAIT(auto answer, inner->api().me(std::move(token)));
  VUSK_CO_TRY_VOID(save_session(*inner, answer, generation));
  co_return to_session_info(answer);
}

Result<void> end_session(Inner& inner) {
  VUSK_TRY_VOID(wipe(inner));
  return {};
}

}  // namespace session

// ---------------------------------------------------------------------------------------------
// Inner

Result<std::string> Inner::token() {
  VUSK_TRY(std::optional<std::string> token, session::token(*this));
  if (!token) return std::unexpected(CoreError::NotSignedIn{});
  return std::move(*token);
}

// A cache failure also reads as no user here; session::signed_in keeps the two apart.
std::optional<Uuid> Inner::user_id() {
  auto id = session::user_id(*this);
  return id ? *id : std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The client's session operations

namespace {

Task<Result<SessionInfo>> refresh_session_task(std::shared_ptr<Inner> inner) {
  // Taken first: a refresh that outlives its session must not bring it back.
  const std::uint64_t generation = inner->generation();
  auto refreshing = session::refresh(std::move(inner), generation);
  co_return co_await std::move(refreshing);
}

Task<Result<SessionInfo>> sign_in_dev_task(std::shared_ptr<Inner> inner, std::string email,
                                           std::string name) {
  auto answer = co_await inner->api().dev_sign_in(std::move(email), std::move(name));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  // Checked before start_session, which has the same test, so that the error can name the endpoint
  // that answered.
  if (answer->token.empty()) {
    co_return std::unexpected(
        CoreError::Network{Api::decoding_error(inner->api().base() + "/v1/auth/dev-sign-in")});
  }
  co_return session::start_session(*inner, std::move(*answer));
}

}  // namespace

std::optional<SessionInfo> VuskClient::savedSession() const {
  return session::saved_session(*inner_);
}

Op<SessionInfo> VuskClient::refreshSession() const {
  return op<SessionInfo>(*this, [](const VuskClient& self) -> Step<SessionInfo> {
    return run(self, refresh_session_task);
  });
}

// Can do more than look: the lookup may move a token from the cache row into the credential store.
// A failed read is an error, not false.
Result<bool> holds_token(const VuskClient& client) {
  VUSK_TRY(const auto token, session::token(*inner_of(client)));
  return token.has_value();
}

Op<SessionInfo> VuskClient::signInDev(std::string email, std::string name) const {
  return op<SessionInfo>(*this,
                         [email = std::move(email), name = std::move(name)](
                             const VuskClient& self) mutable -> Step<SessionInfo> {
                           return run(self, sign_in_dev_task, std::move(email), std::move(name));
                         });
}

// The live connection is stopped first, so it is not left running for a session whose cache is
// being wiped. The rest is local: no request goes to the server.
Result<void> VuskClient::signOut() const {
  stopLive();
  return session::end_session(*inner_);
}

}  // namespace vusk
