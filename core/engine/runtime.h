#pragma once
// The worker runtime of a client: one io_context run by two named threads, plus a pool for
// blocking file work.

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "core/op.h"

namespace vusk {

namespace asio = boost::asio;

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
asio::awaitable<void> supervise(asio::awaitable<Result<T>> task,
                                std::unique_ptr<Completion<T>> completion) {
  std::optional<Result<T>> result;
  try {
    result.emplace(co_await std::move(task));
  } catch (...) {
    result.emplace(std::unexpected(
        CoreError::Storage{task_failed_text(completion->id(), std::current_exception())}));
  }
  completion->deliver(std::move(*result));
}

template <class F>
asio::awaitable<std::invoke_result_t<F&>> call_blocking(F f) {
  co_return f();
}

}  // namespace detail

// A spawned task that can be told to stop (the live connection). Cancelling takes effect at the
// task's next point of waiting and does not wait for it.
class TaskHandle {
 public:
  void cancel() const;
  // True once the task has ended, by finishing or by cancellation.
  [[nodiscard]] bool done() const;

 private:
  friend class Runtime;
  struct State;
  explicit TaskHandle(std::weak_ptr<State> state) : state_(std::move(state)) {}
  // Owned by the task, so nothing of it outlives the runtime.
  std::weak_ptr<State> state_;
};

class Runtime {
 public:
  struct Config {
    unsigned workers = 2;
    unsigned blocking_threads = 4;
  };

  // Starts the worker threads, each named "vusk-core". Fails with Storage carrying the
  // system's text when a thread cannot be made.
  static Result<std::unique_ptr<Runtime>> start(Config config);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // Cancels whatever is still queued or waiting and joins every thread. Idempotent. Must not
  // run on one of the runtime's own threads.
  void shutdown();

  [[nodiscard]] asio::io_context::executor_type executor() { return io_.get_executor(); }
  [[nodiscard]] asio::thread_pool::executor_type blocking_executor() {
    return pool_.get_executor();
  }
  // True on a worker thread or a thread of the blocking pool.
  [[nodiscard]] bool on_own_thread();

  // Runs a task to its end; `done` gets its result on a worker thread, or Storage when the task
  // threw or was dropped by shutdown. Nothing but shutdown stops it.
  template <class T>
  void spawn(asio::awaitable<Result<T>> task, Callback<T> done) {
    auto completion = std::make_unique<detail::Completion<T>>(next_id_++, std::move(done));
    // supervise() catches what the task throws; anything escaping came from the callback and
    // is not swallowed.
    asio::co_spawn(io_, detail::supervise<T>(std::move(task), std::move(completion)),
                   [](std::exception_ptr e) {
                     if (e) std::rethrow_exception(e);
                   });
  }

  // Runs a task on its own strand so that it can be cancelled from any thread.
  TaskHandle spawn_cancellable(asio::awaitable<void> task);

 private:
  explicit Runtime(unsigned blocking_threads) : pool_(blocking_threads) {}

  asio::io_context io_{2};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  asio::thread_pool pool_;
  std::vector<std::thread> workers_;
  std::atomic<std::uint64_t> next_id_{1};
  bool stopped_ = false;
};

// Runs `f` on the blocking pool and resumes the awaiting task on its own executor afterwards.
// The result type must be default-constructible.
template <class F>
asio::awaitable<std::invoke_result_t<F&>> blocking(asio::thread_pool::executor_type pool, F f) {
  return asio::co_spawn(pool, detail::call_blocking(std::move(f)), asio::use_awaitable);
}

}  // namespace vusk
