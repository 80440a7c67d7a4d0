#pragma once
// The client object, the state it shares with its tasks, and the id parser every operation uses.
//
// Every operation of every core area is a method of VuskClient. Its declaration sits below in the
// section of its area; its definition lives in that area's own source (core/<area>.cpp), next to
// the free coroutines that make up its network part. An asynchronous operation is written as
//
//   Op<R> VuskClient::doThing(std::string workspaceId) const {
//     return op<R>([workspaceId](const VuskClient& self) -> Step<R> {
//       VUSK_TRY(Uuid ws, parse_id(workspaceId));  // the local part, on the caller's thread
//       return self.run(do_thing_task, ws);          // the network part, on a worker
//     });
//   }
//
// where `asio::awaitable<Result<R>> do_thing_task(std::shared_ptr<Inner> inner, Uuid ws)` takes
// everything by value (never a capturing coroutine lambda: its captures would dangle).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/api.h"
#include "core/boundary.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "core/store.h"
#include "protocol/uuid.h"

namespace vusk {

// Any textual UUID form; Invalid "not an id: {text}" otherwise.
Result<Uuid> parse_id(std::string_view text);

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

// What the client and all of its tasks share. It lives until the last of them lets go.
class Inner {
 public:
  Inner(Api api, Store store, std::string data_dir,
        asio::thread_pool::executor_type blocking_executor);
  Inner(const Inner&) = delete;
  Inner& operator=(const Inner&) = delete;

  [[nodiscard]] const Api& api() const { return api_; }
  // Exactly as given to create().
  [[nodiscard]] const std::string& data_dir() const { return data_dir_; }
  // The blocking pool, for file work: `co_await blocking(inner->blocking_executor(), f)`.
  [[nodiscard]] asio::thread_pool::executor_type blocking_executor() const { return blocking_; }

  // --- The cache lock
  CacheLock lock_store();
  // The lock, but only while the session is still the one of `generation`; nothing when the
  // session changed since (sign-out, a new sign-in). Writers started under a session take the
  // generation first and write through this.
  std::optional<CacheLock> lock_store_at(std::uint64_t generation);
  // Takes the cache lock itself.
  std::uint64_t generation();

  // --- The listener slot (the listener lock)
  void set_listener(std::shared_ptr<ChangeListener> listener);
  // Each call is made under the listener lock, never under the cache lock; without a listener
  // it is dropped. A listener that throws is an internal fault of the caller.
  void notify(const Uuid& workspace_id);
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
  const asio::thread_pool::executor_type blocking_;
};

// Settings of a client that the app or a test may change.
struct ClientOptions {
  // How long a write waits for another connection to the same file.
  std::chrono::milliseconds busyTimeout = Store::kDefaultBusyTimeout;
  unsigned blockingThreads = 4;
};

class VuskClient : public std::enable_shared_from_this<VuskClient> {
 public:
  using Options = ClientOptions;

  // Sets up TLS once per process, creates the data folder with its parents, opens
  // "vusk.sqlite" in it, starts the runtime and makes the API client. Touches no network.
  static Result<std::shared_ptr<VuskClient>> create(std::string_view serverUrl,
                                                    std::string_view dataDir, Options options = {});

  VuskClient(const VuskClient&) = delete;
  VuskClient& operator=(const VuskClient&) = delete;
  // Stops the live task, cancels every task left and joins the workers. When the last reference
  // goes on one of the client's own threads, this runs on a thread of its own instead.
  ~VuskClient();

  // ---------------------------------------------------------------------------------------------
  // Core engine: client and listener (lib.cpp)

  // Replaces the listener; the previous one hears nothing more once this returns.
  void setListener(std::shared_ptr<ChangeListener> listener) const;
  // Cancels the live task, if any, without waiting and without a status report.
  void stopLive() const;

  // ---------------------------------------------------------------------------------------------
  // Further areas add their sections here, each defined in core/<area>.cpp.

  // ---------------------------------------------------------------------------------------------
  // Building blocks of operations

  [[nodiscard]] const std::shared_ptr<Inner>& inner() const { return inner_; }
  [[nodiscard]] Runtime& runtime() const { return *runtime_; }

  // An asynchronous operation whose local part is `local(const VuskClient&) -> Step<T>`. The
  // operation holds a reference to the client from its making until the Op is destroyed.
  template <class T, class Local>
  Op<T> op(Local local) const;

  // The network part: `f(inner, args...)` must be a coroutine returning
  // asio::awaitable<Result<T>> that takes the Inner reference and its arguments by value.
  template <class F, class... Args>
  auto run(F&& f, Args&&... args) const {
    return std::invoke(std::forward<F>(f), inner_, std::forward<Args>(args)...);
  }

  // Puts a new live task into the live slot and cancels the one it displaces.
  void replaceLive(TaskHandle task) const;

 private:
  VuskClient(std::unique_ptr<Runtime> runtime, std::shared_ptr<Inner> inner)
      : runtime_(std::move(runtime)), inner_(std::move(inner)) {}
  static void release(const VuskClient* client);

  std::unique_ptr<Runtime> runtime_;
  std::shared_ptr<Inner> inner_;
  mutable std::mutex live_mutex_;
  mutable std::optional<TaskHandle> live_;
};

template <class T, class Local>
Op<T> VuskClient::op(Local local) const {
  auto self = shared_from_this();
  return Op<T>(
      [self, local = std::move(local)](Callback<T> done) mutable {
        Step<T> step = local(*self);
        if (step.decided()) {
          if (done) done(std::move(step.result()));
          return;
        }
        self->runtime_->spawn<T>(std::move(step.task()), std::move(done));
      },
      self);
}

}  // namespace vusk
