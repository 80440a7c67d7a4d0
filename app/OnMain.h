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

template <class T>
class OnMain {
 public:
  explicit OnMain(Op<T> op) : op_(std::move(op)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    op_.start([this, handle](Result<T> result) mutable {
      QObject* app = QCoreApplication::instance();
      if (app == nullptr) return;  // the application is gone: nothing is left to resume
      QMetaObject::invokeMethod(
          app,
          [this, handle, r = std::make_shared<Result<T>>(std::move(result))]() mutable {
            result_.emplace(std::move(*r));
            handle.resume();
          },
          Qt::QueuedConnection);
    });
  }
  Result<T> await_resume() { return std::move(*result_); }

 private:
  Op<T> op_;
  std::optional<Result<T>> result_;
};

template <class T>
OnMain<T> onMain(Op<T> op) {
  return OnMain<T>(std::move(op));
}

// The same operation, its value dropped: for an attempt body whose caller wants only the outcome.
template <class T>
Op<void> dropValue(Op<T> op) {
  return Op<void>([op = std::make_shared<Op<T>>(std::move(op))](Callback<void> done) mutable {
    op->start([done = std::move(done)](Result<T> r) mutable {
      done(r ? Result<void>{} : Result<void>(std::unexpected(r.error())));
    });
  });
}

}  // namespace vusk::app
