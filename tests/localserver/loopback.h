#pragma once
// One HTTP request to the local server over loopback, for the local server's tests.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "localserver/server.h"

namespace vusk::local::loopback {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

struct Reply {
  unsigned status = 0;  // 0: the connection failed or was reset
  std::string body;
  std::string content_type;

  [[nodiscard]] json::Value json() const { return json::parse(body).value_or(json::Value()); }
};

// One request on its own connection; gives up after five seconds.
inline Reply call(std::uint16_t port, http::verb method, std::string target, std::string body = {},
                  std::vector<Header> headers = {}) {
  asio::io_context ioc;
  Reply reply;
  auto task = [&]() -> asio::awaitable<void> {
    beast::tcp_stream stream(ioc);
    co_await stream.async_connect(tcp::endpoint(asio::ip::address_v4::loopback(), port),
                                  asio::use_awaitable);
    http::request<http::string_body> req{method, target, 11};
    req.set(http::field::host, "127.0.0.1");
    for (const auto& h : headers) req.set(h.name, h.value);
    if (!body.empty() || method == http::verb::post) req.body() = body;
    req.prepare_payload();
    co_await http::async_write(stream, req, asio::use_awaitable);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    co_await http::async_read(stream, buffer, res, asio::use_awaitable);
    reply.status = res.result_int();
    reply.body = res.body();
    reply.content_type = std::string(res[http::field::content_type]);
  };
  asio::co_spawn(ioc, task, [](std::exception_ptr) {});
  ioc.run_for(5s);
  return reply;
}

inline std::vector<Header> bearer(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

}  // namespace vusk::local::loopback
