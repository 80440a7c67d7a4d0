#pragma once
// The lazy asynchronous operation every network-reaching client method returns. It names no
// runtime: the client hands its network part to its own workers (core/engine/frame.h).

#include <functional>
#include <future>
#include <memory>
#include <utility>

#include "core/errors.h"

namespace vusk {

// Receives the result of an operation exactly once.
template <class T>
using Callback = std::move_only_function<void(Result<T>)>;

// Making one runs nothing; start() runs the local part on the calling thread and hands the
// network part to the runtime. The callback gets the result on a core thread, or inline when the
// local part decided. Dropping an Op that was never started leaves no trace; dropping a started
// one lets its task run to the end.
template <class T>
class [[nodiscard]] Op {
 public:
  using Body = std::move_only_function<void(Callback<T>)>;

  // `owner` (the client) is kept until the Op is destroyed, started or not.
  explicit Op(Body body, std::shared_ptr<const void> owner = {})
      : owner_(std::move(owner)), body_(std::move(body)) {}
  Op(Op&&) noexcept = default;
  Op& operator=(Op&&) noexcept = default;
  Op(const Op&) = delete;
  Op& operator=(const Op&) = delete;

  [[nodiscard]] bool started() const { return !body_; }

  // Starts the operation once; an internal fault of the local part propagates to the caller.
  void start(Callback<T> done = {}) {
    if (!body_) throw InternalFault("operation started twice");
    Body body = std::move(body_);
    body_ = nullptr;
    body(std::move(done));
  }

  // Starts the operation and blocks until its result; for tests and tools, never on a core
  // thread.
  Result<T> wait() {
    auto promise = std::make_shared<std::promise<Result<T>>>();
    auto future = promise->get_future();
    start([promise](Result<T> result) { promise->set_value(std::move(result)); });
    return future.get();
  }

 private:
  std::shared_ptr<const void> owner_;  // declared first, so it goes after the body
  Body body_;
};

}  // namespace vusk
