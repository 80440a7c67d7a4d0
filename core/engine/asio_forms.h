#pragma once
// The Asio forms of the engine calls that the engine's own Asio coroutines make (the live task,
// which stopLive cancels, and the catch-up under it): cancelling the awaiting coroutine abandons
// the request. For engine sources and their tests only, like core/engine/asio_bridge.h.

#include <cstdint>
#include <memory>
#include <string>

#include "core/engine/api.h"
#include "core/engine/asio_bridge.h"

namespace vusk {

class Inner;

namespace detail {

struct ApiAccess {
  // What Api::send does, as an Asio coroutine.
  static asio::awaitable<Result<HttpAnswer>> send(const Api& api, Api::Request request);
  // The worker threads' executor the requests are driven on.
  static asio::any_io_executor executor(const Api& api);
};

}  // namespace detail

asio::awaitable<Result<SessionResponse>> me_asio(const Api& api, std::string token);
asio::awaitable<Result<SyncResponse>> sync_asio(const Api& api, std::string token, Uuid workspace,
                                                std::int64_t after);

// catch_up (core/engine/catch_up.h) as the Asio coroutine it is.
asio::awaitable<Result<std::int64_t>> catch_up_asio(std::shared_ptr<Inner> inner, Uuid workspace,
                                                    std::uint64_t generation);

namespace detail {

// Throws operation_aborted when the task running this was cancelled (the live task after
// stopLive), so that it neither writes nor notifies once the stop has reached it.
asio::awaitable<void> stop_if_cancelled();

}  // namespace detail

}  // namespace vusk
