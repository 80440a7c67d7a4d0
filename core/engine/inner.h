#pragma once
// What a client and all of its tasks share: the API client, the cache behind its lock, the
// listener slot, the people online, the clock and the blocking pool. It lives until the last of
// them lets go. Private to the core.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/boundary.h"
#include "core/change_kinds.h"
#include "core/engine/api.h"
#include "core/engine/clock.h"
#include "core/engine/credentials.h"
#include "core/engine/runtime.h"
#include "core/engine/store.h"
#include "core/errors.h"
#include "protocol/uuid.h"

namespace vusk {

// Any textual UUID form; Invalid "not an id: {text}" otherwise.
Result<Uuid> parse_id(std::string_view text);
// Each text as an id, in order; the first that fails gives its error.
Result<std::vector<Uuid>> parse_ids(const std::vector<std::string>& texts);

namespace debug {
// Cache locks (of any client) held by the calling thread. Listener calls require 0; debug
// builds assert it.
int cache_locks_held();
}  // namespace debug

// The cache lock with the Store it guards. Hold it for one database operation at a time, never
// across a co_await and never while notifying.
class CacheLock {
 public:
  CacheLock(CacheLock&& other) noexcept;
  CacheLock& operator=(CacheLock&&) = delete;
  CacheLock(const CacheLock&) = delete;
  ~CacheLock();

  Store& operator*() const { return *store_; }
  Store* operator->() const { return store_; }

 private:
  friend class Inner;
  CacheLock(std::mutex& mutex, Store& store);

  std::unique_lock<std::mutex> lock_;
  Store* store_;
};

class Inner {
 public:
  Inner(Api api, Store store, std::string data_dir, Runtime& runtime,
        CredentialEntry credentials = {}, ClientClock clock = {});
  Inner(const Inner&) = delete;
  Inner& operator=(const Inner&) = delete;

  [[nodiscard]] const Api& api() const { return api_; }
  // Exactly as given to create().
  [[nodiscard]] const std::string& data_dir() const { return data_dir_; }
  // The worker runtime, for file work on its blocking pool: `co_await blocking(inner->runtime(),
  // f)`.
  [[nodiscard]] Runtime& runtime() const { return runtime_; }
  // The client's clock and zone.
  [[nodiscard]] DateTime now() const { return clock_.now(); }
  [[nodiscard]] Zone zone() const { return clock_.zone(); }

  // --- The cache lock
  CacheLock lock_store();
  // The lock, but only while the session is still the one of `generation`; nothing when the
  // session changed since (sign-out, a new sign-in). Writers started under a session take the
  // generation first and write through this.
  std::optional<CacheLock> lock_store_at(std::uint64_t generation);
  // Takes the cache lock itself.
  std::uint64_t generation();

  // --- The session (session.cpp); each takes the cache lock itself
  // The bearer token; NotSignedIn when there is none.
  Result<std::string> token();
  // The signed-in person; nothing without a saved session that reads.
  std::optional<Uuid> user_id();
  // This data folder's entry in the credential store and the token last read from or written to
  // it, under the credential lock. That lock is taken before the cache lock, never under it: the
  // entry's calls cross the desktop bus and can wait on the keyring (an unlock prompt, a service
  // that never answers), and the views must go on reading the cache meanwhile. Holding the token
  // spares each request that call.
  template <class F>
  decltype(auto) with_credentials(F&& f) {
    std::lock_guard lock(credential_mutex_);
    return std::invoke(std::forward<F>(f), credentials_, held_token_);
  }

  // --- The listener slot (the listener lock)
  void set_listener(std::shared_ptr<ChangeListener> listener);
  // Each call is made under the listener lock, never under the cache lock; without a listener
  // it is dropped. A listener that throws is an internal fault of the caller. A KindsListener
  // is told which kinds of record the change held.
  void notify(const Uuid& workspace_id, const ChangedKinds& kinds = ChangedKinds::everything());
  void notify_status(const Uuid& workspace_id, LiveStatus status);
  void notify_message(const Uuid& workspace_id, NotificationRecord notification);

  // --- The people online (the online lock)
  template <class F>
  decltype(auto) with_online(F&& f) {
    std::lock_guard lock(online_mutex_);
    return std::invoke(std::forward<F>(f), online_);
  }

 private:
  template <class Call>
  void call_listener(const Uuid& workspace_id, Call&& call);

  const Api api_;
  std::mutex store_mutex_;
  Store store_;
  std::mutex listener_mutex_;
  std::shared_ptr<ChangeListener> listener_;
  const std::string data_dir_;
  std::mutex online_mutex_;
  std::unordered_set<Uuid> online_;
  Runtime& runtime_;
  std::mutex credential_mutex_;
  const CredentialEntry credentials_;
  std::optional<std::string> held_token_;
  const ClientClock clock_;
};

// The cached object of `kind` whose id text equals `id` exactly, under the cache lock; Invalid
// "that {word} isn't on this device" when there is none; a cache failure as it is.
template <class T>
Result<T> stored(Inner& inner, EntityKind kind, std::string_view id, std::string_view word) {
  auto found = inner.lock_store()->get<T>(kind, id);
  if (!found) return std::unexpected(std::move(found.error()));
  if (!*found) {
    return std::unexpected(
        CoreError::Invalid{"that " + std::string(word) + " isn't on this device"});
  }
  return std::move(**found);
}

}  // namespace vusk
