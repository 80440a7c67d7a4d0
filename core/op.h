#pragma once
// The lazy asynchronous operation every network-reaching client method returns. It names no
// runtime: the client hands its network part to its own workers (core/engine/frame.h). The
// header stays light on purpose, since every app file that calls the client includes it.

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/errors.h"

namespace vusk {

// A move-only callable of one signature: the callback of an operation, its body. Our own,
// since the standard one comes only with <functional>.
template <class Signature>
class Once;

template <class R, class... Args>
class Once<R(Args...)> {
 public:
  Once() = default;
  Once(std::nullptr_t) {}
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Once> &&
           std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) Once(F&& f)
      : call_(std::make_unique<Held<std::decay_t<F>>>(std::forward<F>(f))) {}
  Once(Once&&) noexcept = default;
  Once& operator=(Once&&) noexcept = default;
  Once& operator=(std::nullptr_t) {
    call_.reset();
    return *this;
  }

  explicit operator bool() const { return call_ != nullptr; }
  R operator()(Args... args) { return call_->call(std::forward<Args>(args)...); }

 private:
  struct Callable {
    virtual ~Callable() = default;
    virtual R call(Args... args) = 0;
  };
  template <class F>
  struct Held final : Callable {
    explicit Held(F&& f) : f(std::move(f)) {}
    explicit Held(const F& f) : f(f) {}
    R call(Args... args) override { return f(std::forward<Args>(args)...); }
    F f;
  };
  std::unique_ptr<Callable> call_;
};

// Receives the result of an operation exactly once.
template <class T>
using Callback = Once<void(Result<T>)>;

namespace detail {

// Blocks one thread until another releases it; out of line, so that this header needs no
// thread headers.
class Latch {
 public:
  Latch();
  Latch(const Latch&) = delete;
  Latch& operator=(const Latch&) = delete;
  ~Latch();
  void release();
  void wait();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace detail

// Making one runs nothing; start() runs the local part on the calling thread and hands the
// network part to the runtime. The callback gets the result on a core thread, or inline when the
// local part decided. Dropping an Op that was never started leaves no trace; dropping a started
// one lets its task run to the end.
template <class T>
class [[nodiscard]] Op {
 public:
  using Body = Once<void(Callback<T>)>;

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
    struct Slot {
      detail::Latch latch;
      std::optional<Result<T>> result;
    };
    auto slot = std::make_shared<Slot>();
    start([slot](Result<T> result) {
      slot->result.emplace(std::move(result));
      slot->latch.release();
    });
    slot->latch.wait();
    return std::move(*slot->result);
  }

 private:
  std::shared_ptr<const void> owner_;  // declared first, so it goes after the body
  Body body_;
};

}  // namespace vusk
