/*
 * Carries HTTP connections from accept to answer. accept_loop() starts one serve() coroutine per
 * connection; that reads a request with read_request(), lets a queued control interfere, hands
 * WebSocket upgrades to a session, and otherwise sends what dispatch() returns, then goes round
 * again while the connection is kept alive. Bodies of uploads pass through files on disk, other
 * bodies through memory. The helpers at the top split and decode targets and match them against
 * patterns such as /v1/media/{call}. The members of Server::Impl share the connection table, the
 * hang timers and the stopping flag, which is looked at again after waits.
 */
#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cstdio>

#include "localserver/server_p.h"
#include "protocol/coroutine_frames.h"

namespace vusk::local {

namespace {

// Written out so that the locale plays no part: bytes outside A to Z, those of UTF-8 text
// included, stay as they are.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Gives the first header of that name, whatever its case; further ones with the same name are not
// seen.
std::optional<std::string> find_header(const std::vector<Header>& headers, std::string_view name) {
  for (const auto& h : headers) {
    if (iequals(h.name, name)) return h.value;
  }
  return std::nullopt;
}

// Returns -1 for anything that is not a hex digit, which decode() checks before it uses the value.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The parts are views into the path, which must outlive them. "/v1/images" gives "", "v1" and
// "images"; a trailing slash adds one more empty part, so such a path does not match a pattern
// without it.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    auto slash = path.find('/', start);
    parts.push_back(
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

bool is_capture(std::string_view segment) {
  return segment.size() >= 2 && segment.front() == '{' && segment.back() == '}';
}

std::pair<std::string_view, std::string_view> split_target(std::string_view target) {
  auto q = target.find('?');
  if (q == std::string_view::npos) return {target, {}};
  return {target.substr(0, q), target.substr(q + 1)};
}

// Splitting comes before decoding, so an encoded & or = inside a value does not cut it.
// "a=1&&a=2&b" gives a as "1" and b as empty text: the empty pair is skipped, and a key without =
// has an empty value.
std::map<std::string, std::string, std::less<>> parse_query(std::string_view query) {
  std::map<std::string, std::string, std::less<>> out;
  while (!query.empty()) {
    auto amp = query.find('&');
    auto pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    std::string key = decode(pair.substr(0, eq), true);
    std::string value = eq == std::string_view::npos ? "" : decode(pair.substr(eq + 1), true);
    out.emplace(std::move(key), std::move(value));  // the first of a repeated key counts
  }
  return out;
}

}  // namespace
namespace server_parts {

bool iequals(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal takes its length from the first
  // range and would read past the end of a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

// Malformed escapes are kept as they are: "100%" and "%zz" come out unchanged, while "%2F" becomes
// 2 * 16 + 15 = 47, a slash. With plus_is_space, as parse_query() asks, "a+b" turns into "a b"; in
// a path the plus stays.
std::string decode(std::string_view s, bool plus_is_space) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+' && plus_is_space) {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 &&
               hex_digit(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Compares segment by segment, so a capture takes exactly one segment, even an empty one. Captures
// are views into path and are still percent-encoded: the caller keeps path alive and decodes them.
// When the match fails, captures may already hold some segments.
bool match_path(std::string_view pattern, std::string_view path,
                std::vector<std::string_view>* captures) {
  auto p = split_path(pattern);
  auto s = split_path(path);
  if (p.size() != s.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (is_capture(p[i])) {
      if (captures) captures->push_back(s[i]);
    } else if (p[i] != s[i]) {
      return false;
    }
  }
  return true;
}

// The completion handler of the spawned coroutines; the pointer is null when one ended normally.
// system_error derives from std::exception, so its handler has to stand first for lost connections
// to pass quietly.
void report_exception(std::exception_ptr e) {
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const boost::system::system_error&) {
    // a connection that went away
  } catch (const std::exception& x) {
    std::fprintf(stderr, "vusk-local-server: task failed: %s\n", x.what());
  }
}

}  // namespace server_parts

bool path_matches(std::string_view pattern, std::string_view path) {
  return match_path(pattern, path, nullptr);
}

std::optional<std::string> LoggedRequest::header(std::string_view name) const {
  return find_header(headers, name);
}

std::string LoggedRequest::path() const { return std::string(split_target(target).first); }

std::optional<std::string> Request::header(std::string_view name) const {
  return find_header(headers, name);
}

// A missing parameter and one that is not an id both give nullopt, so a handler has one case to
// check.
std::optional<Uuid> Request::id_param(std::size_t index) const {
  if (index >= params.size()) return std::nullopt;
  auto id = Uuid::parse(params[index]);
  if (!id) return std::nullopt;
  return *id;
}

Response Response::json(const json::Value& body, unsigned status) {
  return Response{status, "application/json", json::dump(body)};
}

Response Response::error(unsigned status, std::string_view message) {
  json::Value body;
  body["error"] = message;
  return json(body, status);
}

Response Response::bytes(std::string body, std::string content_type) {
  return Response{200, std::move(content_type), std::move(body)};
}

// Leaves the body empty and names the file; serve() sees the path and streams the content from
// disk instead of sending the body.
Response Response::from_file(std::filesystem::path path, std::string content_type) {
  Response r{200, std::move(content_type), {}};
  r.file = std::move(path);
  return r;
}

asio::awaitable<void> Server::Impl::accept_loop() {
  for (;;) {
    boost::system::error_code ec;
    // Errors land in ec instead of being thrown, so that one failed accept does not end the loop.
    tcp::socket socket =
        co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
      if (stopping || ec == asio::error::operation_aborted) co_return;
      // The client left before it was accepted. That concerns this one connection, so the next
      // accept follows at once without the pause.
      if (ec == asio::error::connection_aborted) continue;
      // Out of descriptors (or memory) the connection stays pending and every retry fails at
      // once: wait for some to be freed instead of spinning, and say so once.
      if (!accept_failing) {
        std::fprintf(stderr, "vusk-local-server: cannot accept connections: %s\n",
                     ec.message().c_str());
      }
      accept_failing = true;
      asio::steady_timer pause(ioc, std::chrono::milliseconds(100));
      co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    accept_failing = false;
    if (stopping) co_return;
    // The table holds weak pointers, while the coroutine in serve() owns the connection. Entries
    // of finished connections are swept here, at the next accept.
    std::erase_if(conns, [](const auto& entry) { return entry.second.expired(); });
    auto conn = std::make_shared<Conn>(std::move(socket));
    auto id = next_conn_id++;
    conns[id] = conn;
    // The id goes along so that serve() can take its own entry out of the table when a session
    // takes over the stream.
    asio::co_spawn(ioc, serve(conn, id), report_exception);
  }
}

// The query is cut off before comparing. The answer decides both which size limit holds and
// whether the body goes to a file.
bool is_upload(http::verb method, std::string_view target) {
  auto path = split_target(target).first;
  return method == http::verb::post &&
         (path == "/v1/images" || path_matches("/v1/workspaces/{id}/files", path));
}

// A fresh name in the uploads folder for a body on its way in.
std::filesystem::path upload_path(const std::filesystem::path& folder) {
  // The counter keeps names apart within the process and the process id between processes that
  // share the folder. The first name of process 4242 is upload-4242-0.part.
  static std::atomic<std::uint64_t> next{0};
  return folder / fmt::format("upload-{}-{}.part", ::getpid(), next++);
}

// Reads the head alone first, because method and target decide the limit and the destination of
// the body; the head's parser is then turned into one for that kind of body. serve() goes on only
// with the outcome ok, which is set at the very end, so the returns on a read error just end the
// connection.
asio::awaitable<Server::Impl::Read> Server::Impl::read_request(Conn& conn,
                                                               beast::flat_buffer& buffer) {
  Read read;
  http::request_parser<http::empty_body> head;
  head.header_limit(64 * 1024);
  head.body_limit(boost::none);  // the limit of the body's kind is set below
  boost::system::error_code ec;
  // A client gets so long for a head (the wait for the next request on a kept-alive connection
  // included) and for a body; one that dawdles is cut off, or a few hundred slow ones would hold
  // the server's connections.
  conn.stream.expires_after(options.head_timeout);
  co_await http::async_read_header(conn.stream, buffer, head,
                                   asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return read;
  conn.stream.expires_after(options.body_timeout);
  const bool upload = is_upload(head.get().method(), head.get().target());
  const std::uint64_t limit = upload ? options.file_limit : options.json_limit;
  // Checked before a single byte of the body is read. A chunked body announces no length, so the
  // parsers below are given the same limit.
  if (head.content_length() && *head.content_length() > limit) {
    read.outcome = Read::too_large;
    co_return read;
  }
  // Such a client holds its body back until it gets this interim answer. It comes after the length
  // check, so a client that announced too much is refused before it sends.
  if (iequals(head.get()[http::field::expect], "100-continue")) {
    http::response<http::empty_body> go_on{http::status::continue_, 11};
    co_await http::async_write(conn.stream, go_on, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return read;
  }

  // An upload goes to a file as it comes in, so its size costs no memory.
  http::request<http::string_body> raw;
  if (upload) {
    http::request_parser<http::file_body> parser(std::move(head));
    parser.body_limit(limit);
    read.req.body_file = upload_path(files_dir);
    parser.get().body().open(read.req.body_file.c_str(), beast::file_mode::write, ec);
    if (ec) throw boost::system::system_error(ec);
    co_await http::async_read(conn.stream, buffer, parser,
                              asio::redirect_error(asio::use_awaitable, ec));
    // Closed before anyone opens or removes the file, so that all that was received has been
    // handed to the system.
    parser.get().body().close();
    if (ec) {
      std::filesystem::remove(read.req.body_file, ec);
      read.req.body_file.clear();
      if (ec == http::error::body_limit) read.outcome = Read::too_large;
      co_return read;
    }
    http::request<http::file_body> got = parser.release();
    // Takes over only the head. The body stays in the file, and the headers are still needed for
    // upgrades and for keep_alive().
    raw = http::request<http::string_body>(got.base());
  } else {
    http::request_parser<http::string_body> parser(std::move(head));
    parser.body_limit(limit);
    co_await http::async_read(conn.stream, buffer, parser,
                              asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
      if (ec == http::error::body_limit) read.outcome = Read::too_large;
      co_return read;
    }
    raw = parser.release();
    read.req.body = std::move(raw.body());
  }
  // The body's deadline must not run on into the handling, where a hang or a session may last much
  // longer.
  conn.stream.expires_never();
  read.req.method = std::string(raw.method_string());
  read.req.target = std::string(raw.target());
  // Both are views into req.target, so path is copied out and parse_query() builds strings of its
  // own.
  auto [path, query] = split_target(read.req.target);
  read.req.path = std::string(path);
  read.req.query = parse_query(query);
  for (const auto& field : raw) {
    read.req.headers.push_back({std::string(field.name_string()), std::string(field.value())});
  }
  read.raw = std::move(raw);
  read.outcome = Read::ok;
  co_return read;
}

asio::awaitable<void> Server::Impl::refuse_too_large(Conn& conn, unsigned version) {
  Response answer = Response::error(413, "that request is too large");
  http::response<http::string_body> res{http::status::payload_too_large, version};
  res.set(http::field::content_type, answer.content_type);
  // The unread rest of the body would otherwise be taken for the next request on this connection.
  res.keep_alive(false);
  res.body() = std::move(answer.body);
  res.prepare_payload();
  boost::system::error_code ec;
  co_await http::async_write(conn.stream, res, asio::redirect_error(asio::use_awaitable, ec));
  // The rest of the body is read and dropped, so that the client, still sending, reads the
  // answer instead of a reset connection.
  conn.stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  // Set once and not renewed in the loop, so 30 seconds is the limit for the whole drain, however
  // steadily the client sends.
  conn.stream.expires_after(std::chrono::seconds(30));
  std::array<char, 64 * 1024> sink;
  while (!ec && !stopping) {
    co_await conn.stream.async_read_some(asio::buffer(sink),
                                         asio::redirect_error(asio::use_awaitable, ec));
  }
}

VUSK_COROUTINE_FRAMES_BEGIN
asio::awaitable<void> Server::Impl::serve(std::shared_ptr<Conn> conn, std::uint64_t conn_id) {
  // Kept across requests, since one read can already take in the start of the next request; a
  // buffer made anew in each pass would lose those bytes.
  beast::flat_buffer buffer;
  for (;;) {
    Read read = co_await read_request(*conn, buffer);
    if (read.outcome == Read::too_large) {
      // The version is fixed at 11, meaning HTTP/1.1, because a refused read does not hand back
      // the parsed request.
      co_await refuse_too_large(*conn, 11);
      co_return;
    }
    if (read.outcome != Read::ok) co_return;
    Request& req = read.req;
    http::request<http::string_body>& raw = read.raw;
    // Removed once answered, whatever the handler did with it.
    struct Cleanup {
      // A copy of the path, so a handler may change req.body_file or move the file away. The
      // removal runs at the end of each pass and on each co_return, and with an error code so that
      // the destructor does not throw.
      std::filesystem::path path;
      ~Cleanup() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove(path, ec);
      }
    } cleanup{req.body_file};
    boost::system::error_code ec;
    // Comes before the controls, so requests that are reset, failed or left hanging are in the log
    // too.
    log(req);

    std::optional<Response> answer;
    // An answer set by a control skips the upgrades, dispatch() and the save, because each step
    // below runs only while there is no answer.
    if (auto control = take_control(req.method, req.path)) {
      switch (control->kind) {
        case Control::Kind::reset:
          reset_socket(conn->stream.socket());
          co_return;
        case Control::Kind::fail:
          answer = Response{control->status, control->content_type, control->body};
          break;
        case Control::Kind::drip: {
          // Written by hand since the body follows one byte at a time. Content-Length states the
          // full size from the start, so the client waits for the rest: 5 bytes take five pauses
          // of control->every.
          std::string head =
              fmt::format("HTTP/1.1 200 OK\r\nContent-Type: {}\r\nContent-Length: {}\r\n\r\n",
                          control->content_type, control->body.size());
          co_await asio::async_write(conn->stream, asio::buffer(head),
                                     asio::redirect_error(asio::use_awaitable, ec));
          asio::steady_timer pause(ioc);
          for (std::size_t i = 0; !ec && i < control->body.size(); ++i) {
            pause.expires_after(control->every);
            co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            if (stopping) co_return;
            co_await asio::async_write(conn->stream, asio::buffer(&control->body[i], 1),
                                       asio::redirect_error(asio::use_awaitable, ec));
          }
          if (ec) co_return;
          // The answer has been sent in full, so the pass ends here and the next request is read
          // on the same connection.
          continue;
        }
        case Control::Kind::hang: {
          // Set to the latest possible time, so it ends by being cancelled through hang_timers and
          // not by itself. Unless the server is stopping, the request is then handled as if
          // nothing had held it up.
          auto timer =
              std::make_shared<asio::steady_timer>(ioc, asio::steady_timer::time_point::max());
          hang_timers.push_back(timer);
          ++hung;
          co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ec));
          --hung;
          std::erase(hang_timers, timer);
          if (stopping) co_return;
          break;
        }
      }
    }

    // The page and media paths are tested before the general upgrade below, which would otherwise
    // take them. check_page_upgrade() fills the three ids and returns an answer only to refuse.
    if (!answer && websocket::is_upgrade(raw) &&
        match_path("/v1/workspaces/{id}/pages/{page}", req.path, nullptr)) {
      Uuid workspace, page, user;
      answer = check_page_upgrade(req, workspace, page, user);
      if (!answer) {
        // The entry goes before the stream is moved out, as the connection no longer has a stream
        // to be reached through; the session owns it from here on.
        conns.erase(conn_id);
        auto session = open_session(std::move(conn->stream), workspace, user);
        session->binary = true;
        session->page = page;
        co_await page_session(std::move(session), std::move(raw));
        co_return;
      }
    }
    if (!answer && websocket::is_upgrade(raw)) {
      std::vector<std::string_view> captures;
      if (match_path("/v1/media/{call}", req.path, &captures)) {
        auto call = Uuid::parse(decode(captures[0], false));
        if (call) {
          conns.erase(conn_id);
          auto session = open_session(std::move(conn->stream), Uuid{}, Uuid{});
          co_await media_session(std::move(session), *call, std::move(raw));
          co_return;
        }
        // Setting an answer also keeps a media path with a malformed id from falling through to
        // the general upgrade.
        answer = Response::error(404, "no such call");
      }
    }
    if (!answer && websocket::is_upgrade(raw)) {
      Uuid workspace, user;
      answer = check_upgrade(req, workspace, user);
      if (!answer) {
        conns.erase(conn_id);
        auto session = open_session(std::move(conn->stream), workspace, user);
        co_await websocket_session(std::move(session), std::move(raw));
        co_return;
      }
    }
    if (!answer) {
      answer = dispatch(req);
      // Runs whatever status dispatch() gave, and before the answer is written, so a client that
      // has its answer is not ahead of the save.
      if (req.method != "GET" && req.method != "HEAD") save();
    }

    bool keep_alive = raw.keep_alive();
    if (!answer->file.empty()) {
      // Files go out from the disk, as they came in.
      http::response<http::file_body> res{static_cast<http::status>(answer->status), raw.version()};
      res.body().open(answer->file.c_str(), beast::file_mode::scan, ec);
      if (ec) co_return;
      res.set(http::field::content_type, answer->content_type);
      // set() replaces a header of the same name, so a handler's own Content-Type wins over the
      // one above, and of two with one name the later stays.
      for (const auto& header : answer->headers) res.set(header.name, header.value);
      res.keep_alive(keep_alive);
      // Takes Content-Length from the size of the opened file, so it has to follow open().
      res.prepare_payload();
      co_await http::async_write(conn->stream, res, asio::redirect_error(asio::use_awaitable, ec));
    } else {
      http::response<http::string_body> res{static_cast<http::status>(answer->status),
                                            raw.version()};
      if (!answer->body.empty()) res.set(http::field::content_type, answer->content_type);
      for (const auto& header : answer->headers) res.set(header.name, header.value);
      res.keep_alive(keep_alive);
      res.body() = std::move(answer->body);
      res.prepare_payload();
      co_await http::async_write(conn->stream, res, asio::redirect_error(asio::use_awaitable, ec));
    }
    // Only the sending side is shut down, so that the client sees a clean end after the last byte
    // of the answer.
    if (ec || !keep_alive || stopping) {
      conn->stream.socket().shutdown(tcp::socket::shutdown_send, ec);
      co_return;
    }
  }
}
VUSK_COROUTINE_FRAMES_END

}  // namespace vusk::local
