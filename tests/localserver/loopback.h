#pragma once
// One HTTP request to the local server over loopback, and a page-editing socket, for the local
// server's tests and benches.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "localserver/server.h"

namespace vusk::local::loopback {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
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

// A websocket to the server, read and written synchronously; it writes binary frames, as the
// page-editing sockets take them.
class SocketClient {
 public:
  // The handshake's HTTP status: 101 when the socket opened. A `receive_buffer` (bytes) keeps
  // the kernel from taking much of what the server sends to a socket that does not read.
  unsigned connect(std::uint16_t port, const std::string& target, int receive_buffer = 0) {
    unsigned status = 0;
    if (receive_buffer) {
      auto& socket = beast::get_lowest_layer(ws_).socket();
      socket.open(tcp::v4());
      socket.set_option(asio::socket_base::receive_buffer_size(receive_buffer));
    }
    auto task = [&]() -> asio::awaitable<void> {
      co_await beast::get_lowest_layer(ws_).async_connect(
          tcp::endpoint(asio::ip::address_v4::loopback(), port), asio::use_awaitable);
      beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
      websocket::response_type res;
      beast::error_code ec;
      co_await ws_.async_handshake(res, "127.0.0.1", target,
                                   asio::redirect_error(asio::use_awaitable, ec));
      status = res.result_int();
    };
    asio::co_spawn(ioc_, task, [](std::exception_ptr) {});
    ioc_.restart();
    ioc_.run_for(5s);
    ws_.binary(true);
    return status;
  }
  void send(const std::string& frame) {
    beast::error_code ec;
    ws_.write(asio::buffer(frame), ec);
  }
  void send_text(const std::string& frame) {
    beast::error_code ec;
    ws_.text(true);
    ws_.write(asio::buffer(frame), ec);
    ws_.binary(true);
  }
  // The next frame; nothing when none came within `wait` or the socket closed.
  std::optional<std::string> next(std::chrono::milliseconds wait = 5s) {
    std::optional<std::string> frame;
    bool done = false;
    ws_.async_read(buffer_, [&](beast::error_code ec, std::size_t) {
      done = true;
      if (!ec) frame = beast::buffers_to_string(buffer_.data());
      closed_ = ec == websocket::error::closed;
      ended_ = ended_ || (ec && ec != asio::error::operation_aborted);
      buffer_.consume(buffer_.size());
    });
    ioc_.restart();
    ioc_.run_for(wait);
    if (!done) {
      beast::get_lowest_layer(ws_).cancel();
      ioc_.restart();
      ioc_.run();
    }
    return frame;
  }
  [[nodiscard]] bool closed() const { return closed_; }
  // Closed by the server, with a close frame or without.
  [[nodiscard]] bool ended() const { return ended_; }
  [[nodiscard]] websocket::close_code close_code() const {
    return static_cast<websocket::close_code>(ws_.reason().code);
  }
  void close() {
    beast::error_code ec;
    ws_.close(websocket::close_code::normal, ec);
  }

 private:
  asio::io_context ioc_;
  websocket::stream<beast::tcp_stream> ws_{ioc_};
  beast::flat_buffer buffer_;
  bool closed_ = false;
  bool ended_ = false;
};

}  // namespace vusk::local::loopback
