#include "core/engine/runtime.h"

#include <fmt/format.h>
#include <pthread.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <system_error>

#include "core/engine/asio_bridge.h"

namespace vusk {

namespace detail {

std::string task_failed_text(std::uint64_t id, std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    return fmt::format("task {} failed: {}", id, e.what());
  } catch (...) {
  }
  return fmt::format("task {} failed", id);
}

std::string task_cancelled_text(std::uint64_t id) {
  return fmt::format("task {} was cancelled", id);
}

namespace {

// The frame that runs a spawned task: it starts suspended, is resumed on a worker, and goes by
// itself once the task ended. What escapes the task (its callback threw) leaves the worker's
// loop, as an escaped exception did before any of this.
struct Root {
  struct promise_type {
    Root get_return_object() noexcept {
      return Root{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const { throw; }
  };
  std::coroutine_handle<promise_type> handle;
};

Root drive(Runtime::Impl* impl, std::uint64_t key, Task<void> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    {
      std::lock_guard lock(impl->roots_mutex);
      impl->roots.erase(key);
    }
    throw;
  }
  std::lock_guard lock(impl->roots_mutex);
  impl->roots.erase(key);
}

}  // namespace

}  // namespace detail

Runtime::Impl::~Impl() {
  // The threads are joined: what is left never resumes. A completion may start another task on
  // the way out, which is dropped the same way.
  for (;;) {
    std::unordered_map<std::uint64_t, std::coroutine_handle<>> left;
    {
      std::lock_guard lock(roots_mutex);
      left.swap(roots);
    }
    if (left.empty()) break;
    for (auto& [key, root] : left) root.destroy();
  }
}

struct TaskHandle::State {
  explicit State(asio::io_context::executor_type ex) : strand(asio::make_strand(ex)) {}
  asio::strand<asio::io_context::executor_type> strand;
  asio::cancellation_signal signal;
  std::atomic<bool> done{false};
};

void TaskHandle::cancel() const {
  auto state = state_.lock();
  if (!state) return;
  // The signal is not thread-safe: emit it on the strand the task runs on.
  auto strand = state->strand;
  asio::post(strand,
             [state = std::move(state)] { state->signal.emit(asio::cancellation_type::all); });
}

bool TaskHandle::done() const {
  auto state = state_.lock();
  return !state || state->done.load();
}

Runtime::Runtime(unsigned blocking_threads) : impl_(std::make_unique<Impl>(blocking_threads)) {}

Result<std::unique_ptr<Runtime>> Runtime::start(Config config) {
  std::unique_ptr<Runtime> runtime;
  try {
    runtime.reset(new Runtime(config.blocking_threads));
    Impl& impl = *runtime->impl_;
    impl.work.emplace(impl.io.get_executor());
    for (unsigned i = 0; i < config.workers; ++i) {
      impl.workers.emplace_back([io = &impl.io] { io->run(); });
      // Named from here, so the name is there as soon as start() returns.
      pthread_setname_np(impl.workers.back().native_handle(), "vusk-core");
    }
  } catch (const std::system_error& e) {
    if (runtime) runtime->shutdown();
    return std::unexpected(CoreError::Storage{e.code().message()});
  }
  return runtime;
}

Runtime::~Runtime() { shutdown(); }

void Runtime::shutdown() {
  Impl& impl = *impl_;
  if (impl.stopped) return;
  impl.stopped = true;
  impl.work.reset();
  impl.io.stop();
  for (auto& worker : impl.workers) {
    if (worker.joinable()) worker.join();
  }
  impl.pool.stop();
  impl.pool.join();
  // Tasks still suspended are destroyed with the queues and then the roots; their completions
  // report Storage.
}

bool Runtime::on_own_thread() {
  return impl_->io.get_executor().running_in_this_thread() ||
         impl_->pool.get_executor().running_in_this_thread();
}

void Runtime::start_task(Task<void> task) {
  Impl& impl = *impl_;
  std::coroutine_handle<> root;
  {
    std::lock_guard lock(impl.roots_mutex);
    const std::uint64_t key = impl.next_root++;
    root = detail::drive(&impl, key, std::move(task)).handle;
    impl.roots.emplace(key, root);
  }
  asio::post(impl.io, [root] { root.resume(); });
}

void Runtime::post_blocking(Once<void()> work, std::coroutine_handle<> task) {
  asio::post(impl_->pool, [work = std::move(work), task, io = impl_->io.get_executor()]() mutable {
    work();
    asio::post(io, [task] { task.resume(); });
  });
}

void Runtime::post_work(Once<void()> work) {
  asio::post(impl_->pool, [work = std::move(work)]() mutable { work(); });
}

TaskHandle spawn_cancellable(Runtime& runtime, asio::awaitable<void> task) {
  auto state = std::make_shared<TaskHandle::State>(io_executor(runtime));
  std::weak_ptr<TaskHandle::State> handle = state;
  auto strand = state->strand;
  auto slot = state->signal.slot();
  asio::co_spawn(strand, std::move(task),
                 asio::bind_cancellation_slot(
                     slot, [state = std::move(state)](std::exception_ptr) { state->done = true; }));
  return TaskHandle(std::move(handle));
}

}  // namespace vusk
