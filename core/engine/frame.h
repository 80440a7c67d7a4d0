#pragma once
// How a client operation is written. Its local part runs on the caller's thread and either
// decides the result or hands a network part to the runtime: a free coroutine taking the Inner
// reference and its arguments by value (a capturing coroutine lambda's captures would dangle).
//
//   Op<R> VuskClient::doThing(std::string workspaceId) const {
//     return op<R>(*this, [workspaceId](const VuskClient& self) -> Step<R> {
//       VUSK_TRY(Uuid ws, parse_id(workspaceId));  // the local part
//       return run(self, do_thing_task, ws);          // the network part, on a worker
//     });
//   }
//
// The writes most operations are made of have frames of their own below: parse the ids, build
// the mutations (and the pending copies), send, catch up.

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/engine/client_p.h"
#include "core/engine/inner.h"
#include "core/engine/optimistic.h"
#include "core/engine/runtime.h"
#include "core/engine/task.h"
#include "core/errors.h"
#include "core/lib.h"
#include "core/options.h"
#include "protocol/sync.h"
#include "protocol/uuid.h"

// Awaits a call that gives a Result, returning its error from the coroutine; VUSK_CO_AWAIT_VOID
// for Result<void>. The call is made in a statement of its own before the co_await: GCC 12
// destroys an argument made inside a co_await expression twice.
#define VUSK_CO_AWAIT(decl, expr)                                                           \
  auto VUSK_CAT(vusk_call_, __LINE__) = (expr);                                             \
  auto VUSK_CAT(vusk_done_, __LINE__) = co_await std::move(VUSK_CAT(vusk_call_, __LINE__)); \
  if (!VUSK_CAT(vusk_done_, __LINE__))                                                      \
    co_return std::unexpected(std::move(VUSK_CAT(vusk_done_, __LINE__)).error());           \
  decl = std::move(*VUSK_CAT(vusk_done_, __LINE__))
#define VUSK_CO_AWAIT_VOID(expr)                                                                \
  auto VUSK_CAT(vusk_call_, __LINE__) = (expr);                                                 \
  if (auto VUSK_CAT(vusk_done_, __LINE__) = co_await std::move(VUSK_CAT(vusk_call_, __LINE__)); \
      !VUSK_CAT(vusk_done_, __LINE__))                                                          \
  co_return std::unexpected(std::move(VUSK_CAT(vusk_done_, __LINE__)).error())

namespace vusk {

// The error for a value the caller passed that does not hold (an id, a missing object).
inline CoreError invalid(std::string message) { return CoreError::Invalid{std::move(message)}; }

// What the local part of an operation decided: a result (the operation ends there, inline) or
// the network part to hand to the runtime.
template <class T>
class Step {
 public:
  using Network = Task<Result<T>>;

  template <class U>
  requires std::is_constructible_v<Result<T>, U &&> Step(U&& decided)
      : v_(std::in_place_index<0>, std::forward<U>(decided)) {}
  Step(Network task) : v_(std::in_place_index<1>, std::move(task)) {}

  [[nodiscard]] bool decided() const { return v_.index() == 0; }
  Result<T>& result() { return std::get<0>(v_); }
  Network& task() { return std::get<1>(v_); }

 private:
  std::variant<Result<T>, Network> v_;
};

// An asynchronous operation whose local part is `local(const VuskClient&) -> Step<T>`. The
// operation holds a reference to the client from its making until the Op is destroyed.
template <class T, class Local>
Op<T> op(const VuskClient& client, Local local) {
  auto self = client.shared_from_this();
  return Op<T>(
      [self, local = std::move(local)](Callback<T> done) mutable {
        Step<T> step = local(*self);
        if (step.decided()) {
          if (done) done(std::move(step.result()));
          return;
        }
        runtime_of(*self).spawn<T>(std::move(step.task()), std::move(done));
      },
      self);
}

// The network part: `f(inner, args...)` must be a coroutine returning Task<Result<T>> that takes
// the Inner reference and its arguments by value.
template <class F, class... Args>
auto run(const VuskClient& client, F&& f, Args&&... args) {
  return std::invoke(std::forward<F>(f), inner_of(client), std::forward<Args>(args)...);
}

// Sends the mutations in one request with the session's token, then catches the workspace up;
// a failed catch-up fails the write although the server has it (sending it again is safe for
// the caller to offer). Writes nothing to the cache itself and calls no listener itself.
Task<Result<void>> mutate(std::shared_ptr<Inner> inner, Uuid workspace,
                          std::vector<Mutation> mutations);

// mutate(), then `value`.
template <class R>
Task<Result<R>> mutate_then(std::shared_ptr<Inner> inner, Uuid workspace,
                            std::vector<Mutation> mutations, R value) {
  VUSK_CO_AWAIT_VOID(mutate(std::move(inner), workspace, std::move(mutations)));
  co_return std::move(value);
}

namespace frame {

template <std::size_t N>
using Ids = std::array<Uuid, N>;

// The operation's id texts parsed in order, the workspace's first; the first that fails gives
// Invalid "not an id: {text}".
template <std::size_t N>
Result<Ids<N>> parse_ids(const std::array<std::string, N>& texts) {
  Ids<N> ids{};
  for (std::size_t i = 0; i < N; ++i) {
    VUSK_TRY(ids[i], parse_id(texts[i]));
  }
  return ids;
}

// The changed objects of an optimistic write and the mutations that make them on the server.
struct Write {
  std::vector<ObjectWrite> objects;
  std::vector<Mutation> mutations;
};

namespace detail {

inline Result<std::vector<Mutation>> mutations_of(std::vector<Mutation> mutations) {
  return mutations;
}
template <class M>
requires std::is_constructible_v<Mutation, M&&> Result<std::vector<Mutation>> mutations_of(M&& m) {
  std::vector<Mutation> one;
  one.emplace_back(std::forward<M>(m));
  return one;
}
template <class X>
Result<std::vector<Mutation>> mutations_of(Result<X> built) {
  if (!built) return std::unexpected(std::move(built).error());
  return mutations_of(std::move(*built));
}

inline Result<Write> write_of(Write write) { return write; }
inline Result<Write> write_of(Result<Write> write) { return write; }

// The pending copies now, then the network part that sends the mutations.
inline Step<void> send_optimistically(const VuskClient& self, const Uuid& workspace, Write write) {
  VUSK_TRY(PendingWrite pending,
           optimistic_local(*inner_of(self), workspace, std::move(write.objects)));
  return run(self, optimistic_send, workspace, std::move(write.mutations), std::move(pending));
}

// `build(ids)` or `build(self, ids)`, whichever it takes.
template <class Build, class... Args>
decltype(auto) call(Build& build, const VuskClient& self, Args&&... args) {
  if constexpr (std::is_invocable_v<Build&, const VuskClient&, Args...>) {
    return build(self, std::forward<Args>(args)...);
  } else {
    return build(std::forward<Args>(args)...);
  }
}

}  // namespace detail

// An administrative write: no pending copy, so the cache sees it only through the catch-up that
// follows (mutate). `build([self,] ids)` gives a mutation, a list of them, or a Result of either;
// an empty list succeeds at once without a request.
template <std::size_t N, class Build>
Op<void> admin_write(const VuskClient& client, std::array<std::string, N> ids, Build build) {
  return op<void>(client,
                  [ids = std::move(ids),
                   build = std::move(build)](const VuskClient& self) mutable -> Step<void> {
                    VUSK_TRY(const Ids<N> parsed, parse_ids(ids));
                    VUSK_TRY(std::vector<Mutation> mutations,
                             detail::mutations_of(detail::call(build, self, parsed)));
                    if (mutations.empty()) return Result<void>{};
                    return run(self, mutate, parsed[0], std::move(mutations));
                  });
}

// An administrative write that makes an object: `build([self,] ids, id)` with a fresh id for it;
// the operation's result is that id's text.
template <std::size_t N, class Build>
Op<std::string> admin_create(const VuskClient& client, std::array<std::string, N> ids,
                             Build build) {
  return op<std::string>(
      client,
      [ids = std::move(ids),
       build = std::move(build)](const VuskClient& self) mutable -> Step<std::string> {
        VUSK_TRY(const Ids<N> parsed, parse_ids(ids));
        const Uuid id = Uuid::new_v7();
        VUSK_TRY(std::vector<Mutation> mutations,
                 detail::mutations_of(detail::call(build, self, parsed, id)));
        return run(self, mutate_then<std::string>, parsed[0], std::move(mutations), id.str());
      });
}

// An optimistic write (core/engine/optimistic.h): `build([self,] ids)` gives the Write (or a
// Result of one); the pending copies go into the cache and onChange runs before the request.
// Nothing to send succeeds at once, and then nothing is written either.
template <std::size_t N, class Build>
Op<void> optimistic_write(const VuskClient& client, std::array<std::string, N> ids, Build build) {
  return op<void>(client,
                  [ids = std::move(ids),
                   build = std::move(build)](const VuskClient& self) mutable -> Step<void> {
                    VUSK_TRY(const Ids<N> parsed, parse_ids(ids));
                    VUSK_TRY(Write write, detail::write_of(detail::call(build, self, parsed)));
                    if (write.mutations.empty()) return Result<void>{};
                    return detail::send_optimistically(self, parsed[0], std::move(write));
                  });
}

// The optimistic write of objects and mutations made already, for a workspace parsed already.
inline Op<void> optimistic(const VuskClient& client, Uuid workspace,
                           std::vector<ObjectWrite> objects, std::vector<Mutation> mutations) {
  return op<void>(client,
                  [workspace, write = Write{std::move(objects), std::move(mutations)}](
                      const VuskClient& self) mutable -> Step<void> {
                    return detail::send_optimistically(self, workspace, std::move(write));
                  });
}

}  // namespace frame

}  // namespace vusk

template <>
struct fmt::formatter<vusk::CoreError> : fmt::formatter<std::string> {
  template <class Ctx>
  auto format(const vusk::CoreError& e, Ctx& ctx) const {
    return fmt::formatter<std::string>::format(e.text(), ctx);
  }
};
