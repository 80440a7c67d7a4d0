/*
 * Wraps client and server calls for tests: failed results become exceptions carrying the error's
 * text, sign-in blocks until it is answered, and small builders shape changes and request bodies.
 */
#include "tests/support/local_server.h"

#include <fmt/format.h>

#include <optional>
#include <stdexcept>
#include <utility>

#include "tests/support/test_support.h"

namespace vusk::test {

std::shared_ptr<VuskClient> make_client(std::string_view url, std::string_view folder,
                                        ClientOptions options) {
  auto made = VuskClient::create(url, folder, std::move(options));
  if (!made) throw std::runtime_error(made.error().text());
  return *made;
}

SessionInfo sign_in(VuskClient& client, std::string email, std::string name) {
  auto info = client.signInDev(std::move(email), std::move(name)).wait();
  if (!info) throw std::runtime_error(info.error().text());
  return *info;
}

bool wait_for_hung(const local::Server& server, std::size_t count,
                   std::chrono::milliseconds timeout) {
  // The count has to match exactly: with two requests held, waiting for one runs into the timeout
  // and gives false.
  return eventually([&] { return server.hung_count() == count; }, timeout);
}

local::Change server_change(std::string entity, const Uuid& id, json::Value data) {
  return local::Change{0, std::move(entity), id, local::Op::upsert, std::move(data), std::nullopt};
}

std::vector<std::string> request_bodies(const local::Server& server, std::string_view method,
                                        std::string_view path) {
  std::vector<std::string> out;
  for (const auto& r : server.requests(method, path)) out.push_back(r.body);
  return out;
}

std::string mutation_body(const Uuid& workspace, std::string_view mutations) {
  // Doubled braces are fmt's escape for literal ones. The mutations go in unescaped, so
  // {"a":1},{"b":2} becomes a two-element array and an empty string gives [].
  return fmt::format(R"({{"workspace_id":"{}","mutations":[{}]}})", workspace.str(), mutations);
}

}  // namespace vusk::test
