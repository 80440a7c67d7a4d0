#pragma once
// Where the engine's tasks meet Boost.Asio: the runtime's io_context and pool, Asio coroutines
// awaited from a Task, and the cancellable tasks (the live connection) that stay Asio coroutines
// throughout. Only engine sources and their tests include this header: it costs more to compile
// than all the rest of a core source.

#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <coroutine>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/engine/runtime.h"
#include "core/engine/task.h"

namespace vusk {

namespace asio = boost::asio;

struct Runtime::Impl {
  explicit Impl(unsigned blocking_threads) : pool(blocking_threads) {}
  ~Impl();

  // Tasks started and not yet finished, by key. Those left when the threads are joined are
  // destroyed with the runtime; their completions then report Storage.
  std::mutex roots_mutex;
  std::unordered_map<std::uint64_t, std::coroutine_handle<>> roots;
  std::uint64_t next_root = 1;

  asio::io_context io{2};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  asio::thread_pool pool;
  std::vector<std::thread> workers;
  bool stopped = false;
};

inline asio::io_context::executor_type io_executor(Runtime& runtime) {
  return runtime.impl().io.get_executor();
}
inline asio::thread_pool::executor_type pool_executor(Runtime& runtime) {
  return runtime.impl().pool.get_executor();
}

// Runs an Asio coroutine on its own strand of the runtime so that it can be cancelled from any
// thread.
TaskHandle spawn_cancellable(Runtime& runtime, asio::awaitable<void> task);

namespace detail {

template <class T>
asio::awaitable<void> keep_result(asio::awaitable<T> work, std::optional<T>* out) {
  out->emplace(co_await std::move(work));
}

template <class T>
struct AsioAwaiter {
  asio::any_io_executor executor;
  asio::awaitable<T> work;
  std::optional<T> value{};
  std::exception_ptr error{};

  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> task) {
    auto done = [this, task](std::exception_ptr e) {
      error = std::move(e);
      task.resume();
    };
    if constexpr (std::is_void_v<T>) {
      asio::co_spawn(executor, std::move(work), std::move(done));
    } else {
      asio::co_spawn(executor, keep_result(std::move(work), &value), std::move(done));
    }
  }
  T await_resume() {
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*value);
  }
};

}  // namespace detail

// Awaits an Asio coroutine from a Task: it runs on `executor`, and the Task resumes there once it
// ended. A shutdown that drops it drops the Task with it.
template <class T>
Task<T> from_asio(asio::any_io_executor executor, asio::awaitable<T> work) {
  // Named apart from the co_await: GCC 12 destroys an aggregate made inside one twice.
  detail::AsioAwaiter<T> awaiter{std::move(executor), std::move(work)};
  co_return co_await awaiter;
}

// For the engine's Asio coroutines: runs `f` on the blocking pool and resumes the awaiting
// coroutine on its own executor afterwards. The result type must be default-constructible.
// The call is posted to the pool as a plain handler, not spawned there as a coroutine: a spawned
// one that was cancelled meanwhile (the other half of an `&&` failing, a dropped task) threw from
// its last step on the pool's own thread, which ended the process.
template <class F>
asio::awaitable<std::invoke_result_t<F&>> blocking_asio(asio::thread_pool::executor_type pool,
                                                        F f) {
  using R = std::invoke_result_t<F&>;
  using Signature =
      std::conditional_t<std::is_void_v<R>, void(std::exception_ptr), void(std::exception_ptr, R)>;
  return asio::async_initiate<const asio::use_awaitable_t<>, Signature>(
      [pool](auto handler, F f) {
        asio::post(pool, [handler = std::move(handler), f = std::move(f)]() mutable {
          std::exception_ptr error;
          auto back = asio::get_associated_executor(handler);
          if constexpr (std::is_void_v<R>) {
            try {
              f();
            } catch (...) {
              error = std::current_exception();
            }
            asio::dispatch(back, [handler = std::move(handler), error]() mutable {
              std::move(handler)(error);
            });
          } else {
            R result{};
            try {
              result = f();
            } catch (...) {
              error = std::current_exception();
            }
            asio::dispatch(
                back, [handler = std::move(handler), error, result = std::move(result)]() mutable {
                  std::move(handler)(error, std::move(result));
                });
          }
        });
      },
      asio::use_awaitable, std::move(f));
}

}  // namespace vusk
