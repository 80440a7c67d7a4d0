#pragma once
// The worker runtime of a client: two named worker threads that run its tasks, plus a pool for
// blocking file work. The threads and the I/O behind them are the engine's own
// (core/engine/asio_bridge.h); this header only starts tasks and hands work to the pool.

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "core/engine/task.h"
#include "core/errors.h"
#include "core/op.h"

namespace vusk {

namespace detail {

std::string task_failed_text(std::uint64_t id, std::exception_ptr error);
std::string task_cancelled_text(std::uint64_t id);

// Delivers a task's result; a task whose frame is destroyed before it finished (the runtime shut
// down under it) still reports, as Storage.
template <class T>
class Completion {
 public:
  Completion(std::uint64_t id, Callback<T> done) : id_(id), done_(std::move(done)) {}
  Completion(const Completion&) = delete;
  Completion& operator=(const Completion&) = delete;
  ~Completion() {
    if (!delivered_) deliver(std::unexpected(CoreError::Storage{task_cancelled_text(id_)}));
  }

  [[nodiscard]] std::uint64_t id() const { return id_; }
  void deliver(Result<T> result) {
    delivered_ = true;
    auto done = std::move(done_);
    if (done) done(std::move(result));
  }

 private:
  std::uint64_t id_;
  Callback<T> done_;
  bool delivered_ = false;
};

template <class T>
Task<void> supervise(Task<Result<T>> task, std::unique_ptr<Completion<T>> completion) {
  std::optional<Result<T>> result;
  try {
    result.emplace(co_await std::move(task));
  } catch (...) {
    result.emplace(std::unexpected(
        CoreError::Storage{task_failed_text(completion->id(), std::current_exception())}));
  }
  completion->deliver(std::move(*result));
}

}  // namespace detail

// A spawned task that can be told to stop (the live connection). Cancelling takes effect at the
// task's next point of waiting and does not wait for it.
class TaskHandle {
 public:
  struct State;
  // Made by the engine's spawn_cancellable (core/engine/asio_bridge.h).
  explicit TaskHandle(std::weak_ptr<State> state) : state_(std::move(state)) {}

  void cancel() const;
  // True once the task has ended, by finishing or by cancellation.
  [[nodiscard]] bool done() const;

 private:
  // Owned by the task, so nothing of it outlives the runtime.
  std::weak_ptr<State> state_;
};

class Runtime {
 public:
  struct Config {
    unsigned workers = 2;
    unsigned blocking_threads = 4;
  };
  // The threads and the queues; defined by the engine (core/engine/asio_bridge.h).
  struct Impl;

  // Starts the worker threads, each named "vusk-core". Fails with Storage carrying the
  // system's text when a thread cannot be made.
  static Result<std::unique_ptr<Runtime>> start(Config config);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // Cancels whatever is still queued or waiting and joins every thread. Idempotent. Must not
  // run on one of the runtime's own threads.
  void shutdown();

  // True on a worker thread or a thread of the blocking pool.
  [[nodiscard]] bool on_own_thread();

  // Runs a task to its end; `done` gets its result on a worker thread, or Storage when the task
  // threw or was dropped by shutdown. Nothing but shutdown stops it.
  template <class T>
  void spawn(Task<Result<T>> task, Callback<T> done) {
    auto completion = std::make_unique<detail::Completion<T>>(next_id_++, std::move(done));
    // supervise() catches what the task throws; anything escaping came from the callback and
    // is not swallowed.
    start_task(detail::supervise<T>(std::move(task), std::move(completion)));
  }

  // Runs `work` on the blocking pool, then resumes `task` on a worker thread. A shutdown drops
  // both; the task is then destroyed with the rest.
  void post_blocking(Once<void()> work, std::coroutine_handle<> task);

  // Runs `work` on the blocking pool; nothing waits for it.
  void post_work(Once<void()> work);

  [[nodiscard]] Impl& impl() { return *impl_; }

 private:
  explicit Runtime(unsigned blocking_threads);
  void start_task(Task<void> task);

  std::unique_ptr<Impl> impl_;
  std::atomic<std::uint64_t> next_id_{1};
};

namespace detail {

struct BlockingAwaiter {
  Runtime& runtime;
  Once<void()> work;
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> task) { runtime.post_blocking(std::move(work), task); }
  void await_resume() const noexcept {}
};

}  // namespace detail

// Runs `f` on the blocking pool and resumes the awaiting task on a worker afterwards; what `f`
// throws comes out of the co_await.
template <class F>
Task<std::invoke_result_t<F&>> blocking(Runtime& runtime, F f) {
  using R = std::invoke_result_t<F&>;
  std::exception_ptr error;
  if constexpr (std::is_void_v<R>) {
    // Named apart from the co_await: GCC 12 destroys an aggregate made inside one twice.
    detail::BlockingAwaiter hop{runtime, [&f, &error] {
                                  try {
                                    f();
                                  } catch (...) {
                                    error = std::current_exception();
                                  }
                                }};
    co_await hop;
    if (error) std::rethrow_exception(error);
  } else {
    std::optional<R> result;
    detail::BlockingAwaiter hop{runtime, [&f, &result, &error] {
                                  try {
                                    result.emplace(f());
                                  } catch (...) {
                                    error = std::current_exception();
                                  }
                                }};
    co_await hop;
    if (error) std::rethrow_exception(error);
    co_return std::move(*result);
  }
}

}  // namespace vusk
