#pragma once
// Awaiting a core operation from a main-thread coroutine: `co_await onMain(op)` starts the Op and
// resumes the coroutine by a queued call on the main thread, also when the core decided inline,
// so code after the await never runs inside the caller's stack or on a core thread.

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

#include "core/op.h"

namespace vusk::app {

// Copyable, so that it can be named before it is awaited: the compiler we build with mishandles
// temporaries that live across a co_await, so callers keep none there.
template <class T>
class OnMain {
 public:
  explicit OnMain(Op<T> op) : state_(std::make_shared<State>()) {
    state_->op.emplace(std::move(op));
  }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    auto state = state_;
    state->handle = handle;
    Op<T> op = std::move(*state->op);
    state->op.reset();
    op.start([state](Result<T> result) mutable {
      QObject* app = QCoreApplication::instance();
      if (app == nullptr) return;  // the application is gone: nothing is left to resume
      state->result.emplace(std::move(result));
      QMetaObject::invokeMethod(
          app, [state] { state->handle.resume(); }, Qt::QueuedConnection);
    });
  }
  Result<T> await_resume() { return std::move(*state_->result); }

 private:
  struct State {
    std::optional<Op<T>> op;
    std::optional<Result<T>> result;
    std::coroutine_handle<> handle;
  };
  std::shared_ptr<State> state_;
};

// The value type of an operation type.
template <class O>
struct OpValueOf;
template <class T>
struct OpValueOf<Op<T>> {
  using type = T;
};
template <class O>
using OpValue = typename OpValueOf<O>::type;

template <class T>
OnMain<T> onMain(Op<T> op) {
  return OnMain<T>(std::move(op));
}

}  // namespace vusk::app
