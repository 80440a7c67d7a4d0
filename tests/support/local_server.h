#pragma once
// Helpers for tests that run a client against the local workspace server: making and signing in
// a client, starting its operations, holding requests and reading the request log.

#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/frame.h"
#include "localserver/server.h"

namespace vusk::test {

// A client of `url` keeping its data in `folder`; throws with the error's text when it cannot
// be made.
std::shared_ptr<VuskClient> make_client(std::string_view url, std::string_view folder,
                                        ClientOptions options = {});

// Development sign-in; throws with the error's text when it fails.
SessionInfo sign_in(VuskClient& client, std::string email = "ada@example.com",
                    std::string name = "Ada");

// Starts `op` and hands back its result when it arrives.
template <class T>
std::future<Result<T>> started(Op<T> op) {
  auto promise = std::make_shared<std::promise<Result<T>>>();
  auto future = promise->get_future();
  op.start([promise](Result<T> r) { promise->set_value(std::move(r)); });
  return future;
}

// Waits until the server holds `count` hung requests (see Server::hang_next).
bool wait_for_hung(const local::Server& server, std::size_t count = 1,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

// An upsert for Server::append, which sets its seq.
local::Change server_change(std::string entity, const Uuid& id, json::Value data);

// The bodies of the logged requests that match, in the order they came.
std::vector<std::string> request_bodies(const local::Server& server, std::string_view method,
                                        std::string_view path);

// The MutationRequest body of `workspace` carrying `mutations`: JSON objects, comma-separated.
std::string mutation_body(const Uuid& workspace, std::string_view mutations);

}  // namespace vusk::test
