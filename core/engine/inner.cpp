/*
 * Guards the cache shared by a client's tasks and passes changes, status and notifications to the
 * one registered listener. Taking the cache lock raises a per-thread count, and every listener
 * call asserts in debug builds that the count is zero, so a writer must let its CacheLock go
 * before it notifies. Listener calls run one at a time under the listener mutex, and a second
 * per-thread flag marks a call in progress. Whatever a listener throws comes out as InternalFault.
 */
#include "core/engine/inner.h"

#include <fmt/format.h>

#include <cassert>

#include "protocol/entity_types.h"

namespace vusk {

namespace {

thread_local int t_cache_locks = 0;
thread_local bool t_in_listener_call = false;

}  // namespace

namespace debug {
int cache_locks_held() { return t_cache_locks; }
}  // namespace debug

Result<Uuid> parse_id(std::string_view text) {
  auto id = Uuid::parse(text);
  if (!id) return std::unexpected(CoreError::Invalid{fmt::format("not an id: {}", text)});
  return *id;
}

Result<std::vector<Uuid>> parse_ids(const std::vector<std::string>& texts) {
  std::vector<Uuid> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) {
    VUSK_TRY(Uuid id, parse_id(text));
    out.push_back(id);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// CacheLock

CacheLock::CacheLock(std::mutex& mutex, Store& store) : lock_(mutex), store_(&store) {
  ++t_cache_locks;
}

// The count is not raised again: the moved-from lock owns nothing, so its destructor skips the
// decrement. One lock passed on through several moves is counted up once and down once.
CacheLock::CacheLock(CacheLock&& other) noexcept
    : lock_(std::move(other.lock_)), store_(other.store_) {}

CacheLock::~CacheLock() {
  if (lock_.owns_lock()) --t_cache_locks;
}

// ---------------------------------------------------------------------------------------------
// Inner

Inner::Inner(Api api, Store store, std::string data_dir, Runtime& runtime,
             CredentialEntry credentials, ClientClock clock)
    : api_(std::move(api)),
      store_(std::move(store)),
      data_dir_(std::move(data_dir)),
      runtime_(runtime),
      credentials_(std::move(credentials)),
      clock_(std::move(clock)) {}

CacheLock Inner::lock_store() { return CacheLock(store_mutex_, store_); }

std::optional<CacheLock> Inner::lock_store_at(std::uint64_t generation) {
  CacheLock lock = lock_store();
  // Compared under the same lock that is handed back, so no other holder of the lock can change
  // the session between this check and the caller's write.
  if (lock->generation() != generation) return std::nullopt;
  return std::optional<CacheLock>(std::move(lock));
}

std::uint64_t Inner::generation() { return lock_store()->generation(); }

void Inner::set_listener(std::shared_ptr<ChangeListener> listener) {
  assert(!t_in_listener_call && "set_listener called from inside a listener call");
  {
    std::lock_guard lock(listener_mutex_);
    listener_.swap(listener);
  }
  // The previous listener is let go outside the lock, in case its destructor calls in.
}

template <class Call>
void Inner::call_listener(const Uuid& workspace_id, Call&& call) {
  assert(t_cache_locks == 0 && "listener called with the cache lock held");
  assert(!t_in_listener_call && "listener called from inside a listener call");
  // Held for the whole call, so set_listener on another thread waits until a running call has
  // returned. The mutex is not recursive: a listener that came back here on its own thread would
  // block itself, which the assertions above catch in debug builds.
  std::lock_guard lock(listener_mutex_);
  if (!listener_) return;
  std::shared_ptr<ChangeListener> listener = listener_;
  const std::string id = workspace_id.str();
  t_in_listener_call = true;
  try {
    call(*listener, id);
  } catch (const std::exception& e) {
    // Cleared on the throwing paths too; left set, it would trip the assertion at this thread's
    // next listener call.
    t_in_listener_call = false;
    throw InternalFault(fmt::format("Callback interface failure: {}", e.what()));
  } catch (...) {
    t_in_listener_call = false;
    throw InternalFault("Callback interface method returned unexpected error");
  }
  t_in_listener_call = false;
}

void Inner::notify(const Uuid& workspace_id, const ChangedKinds& kinds) {
  static_assert(kEntityKindCount < 31, "a kind of record needs its own bit beside presence");
  call_listener(workspace_id, [&kinds](ChangeListener& listener, const std::string& id) {
    if (auto* told = dynamic_cast<KindsListener*>(&listener))
      told->onChangeOf(id, kinds);
    else
      listener.onChange(id);
  });
}

void Inner::notify_status(const Uuid& workspace_id, LiveStatus status) {
  call_listener(workspace_id, [status](ChangeListener& listener, const std::string& id) {
    listener.onStatus(id, status);
  });
}

void Inner::notify_message(const Uuid& workspace_id, NotificationRecord notification) {
  call_listener(workspace_id, [&notification](ChangeListener& listener, const std::string& id) {
    listener.onNotify(id, notification);
  });
}

}  // namespace vusk
