#include "core/engine/runtime.h"

#include <fmt/format.h>
#include <pthread.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/post.hpp>
#include <system_error>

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

}  // namespace detail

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

Result<std::unique_ptr<Runtime>> Runtime::start(Config config) {
  std::unique_ptr<Runtime> runtime;
  try {
    runtime.reset(new Runtime(config.blocking_threads));
    runtime->work_.emplace(runtime->io_.get_executor());
    for (unsigned i = 0; i < config.workers; ++i) {
      runtime->workers_.emplace_back([io = &runtime->io_] { io->run(); });
      // Named from here, so the name is there as soon as start() returns.
      pthread_setname_np(runtime->workers_.back().native_handle(), "vusk-core");
    }
  } catch (const std::system_error& e) {
    if (runtime) runtime->shutdown();
    return std::unexpected(CoreError::Storage{e.code().message()});
  }
  return runtime;
}

Runtime::~Runtime() { shutdown(); }

void Runtime::shutdown() {
  if (stopped_) return;
  stopped_ = true;
  work_.reset();
  io_.stop();
  for (auto& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  pool_.stop();
  pool_.join();
  // Tasks still suspended are destroyed with io_ and pool_; their completions report Storage.
}

bool Runtime::on_own_thread() {
  return io_.get_executor().running_in_this_thread() ||
         pool_.get_executor().running_in_this_thread();
}

TaskHandle Runtime::spawn_cancellable(asio::awaitable<void> task) {
  auto state = std::make_shared<TaskHandle::State>(io_.get_executor());
  std::weak_ptr<TaskHandle::State> handle = state;
  auto strand = state->strand;
  auto slot = state->signal.slot();
  asio::co_spawn(strand, std::move(task),
                 asio::bind_cancellation_slot(
                     slot, [state = std::move(state)](std::exception_ptr) { state->done = true; }));
  return TaskHandle(std::move(handle));
}

}  // namespace vusk
