#include "localserver/server.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <future>
#include <limits>
#include <set>
#include <thread>

#include "localserver/database.h"
#include "localserver/media.h"
#include "localserver/mutations.h"
#include "localserver/pages.h"
#include "localserver/routes.h"
#include "protocol/coroutine_frames.h"

namespace vusk::local {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

std::optional<std::string> find_header(const std::vector<Header>& headers, std::string_view name) {
  for (const auto& h : headers) {
    if (iequals(h.name, name)) return h.value;
  }
  return std::nullopt;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding; with `plus_is_space` also the form rule that "+" stands for a blank.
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

// Matches and collects the captures (still encoded).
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

std::pair<std::string_view, std::string_view> split_target(std::string_view target) {
  auto q = target.find('?');
  if (q == std::string_view::npos) return {target, {}};
  return {target.substr(0, q), target.substr(q + 1)};
}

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

bool method_matches(std::string_view wanted, std::string_view method) {
  return wanted.empty() || wanted == "*" || iequals(wanted, method);
}

std::string reason_text(unsigned status) {
  auto reason = http::obsolete_reason(static_cast<http::status>(status));
  return reason.empty() ? std::string("error") : std::string(reason);
}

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

}  // namespace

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

Response Response::from_file(std::filesystem::path path, std::string content_type) {
  Response r{200, std::move(content_type), {}};
  r.file = std::move(path);
  return r;
}

// ---------------------------------------------------------------------------------------------

// Named, not file-local: Server::Impl holds these, and GCC warns of a class holding file-local
// types outside the main file, which this source is in a unity build.
namespace server_parts {

struct Route {
  std::string method;
  std::string pattern;
  Auth auth = Auth::none;
  Handler handler;
};

struct Control {
  enum class Kind { fail, hang, reset, drip };
  Kind kind = Kind::fail;
  std::string method;
  std::string path;
  unsigned status = 500;
  std::string body;
  std::string content_type;
  std::chrono::milliseconds every{};
};

struct Conn {
  explicit Conn(tcp::socket socket) : stream(std::move(socket)) {}
  beast::tcp_stream stream;
};

void reset_socket(tcp::socket& socket) {
  boost::system::error_code ec;
  socket.set_option(asio::socket_base::linger(true, 0), ec);
  socket.close(ec);
}

struct WsSession {
  WsSession(beast::tcp_stream&& stream, Uuid workspace, Uuid user)
      : ws(std::move(stream)), signal(ws.get_executor()), workspace(workspace), user(user) {}

  void send(std::string text) {
    if (ended) return;
    queued += text.size();
    // A peer this far behind is not reading: it is dropped, and catches up once it is back.
    if (backlog && queued > backlog) return abort();
    queue.push_back(std::move(text));
    signal.cancel();
  }
  void close_clean(websocket::close_code code = websocket::close_code::normal) {
    close_requested = true;
    close_code = code;
    signal.cancel();
  }
  void abort() {
    ended = true;
    signal.cancel();
    reset_socket(beast::get_lowest_layer(ws).socket());
  }

  websocket::stream<beast::tcp_stream> ws;
  asio::steady_timer signal;  // woken whenever the queue or the close request changes
  std::deque<std::string> queue;
  std::size_t queued = 0;   // bytes in the queue
  std::size_t backlog = 0;  // the most the queue may hold; 0, no bound
  bool close_requested = false;
  websocket::close_code close_code = websocket::close_code::normal;
  bool ended = false;
  Uuid workspace;
  Uuid user;
  // A page-editing socket: binary frames, one page, and the awareness clients it spoke for, with
  // their latest clocks.
  bool binary = false;
  Uuid page;
  std::map<std::uint64_t, std::uint64_t> clients;
};

// A media room's view of one socket.
struct MediaSocket final : MediaPeer {
  explicit MediaSocket(std::shared_ptr<WsSession> s) : session(std::move(s)) {}
  void send(std::string text) override { session->send(std::move(text)); }
  void close(std::uint16_t code) override {
    session->close_clean(static_cast<websocket::close_code>(code));
  }
  std::shared_ptr<WsSession> session;
};

json::Value presence_frame(Uuid workspace, Uuid user, bool online) {
  json::Value v;
  v["type"] = "presence";
  v["workspace_id"] = workspace.str();
  v["user_id"] = user.str();
  v["online"] = online;
  return v;
}

}  // namespace server_parts
using namespace server_parts;

struct Server::Impl {
  explicit Impl(Options o)
      : options(std::move(o)),
        store(options.clock),
        media([this](Uuid ws, Uuid call) { return media_cast(ws, call); }, options.media_tick),
        acceptor(ioc) {}

  // ---- set up and tear down
  void start();
  void stop();

  // ---- io thread
  struct Read {
    enum { closed, too_large, ok } outcome = closed;
    Request req;
    http::request<http::string_body> raw;  // the head; the body is in req
  };
  asio::awaitable<Read> read_request(Conn& conn, beast::flat_buffer& buffer);
  asio::awaitable<void> refuse_too_large(Conn& conn, unsigned version);
  asio::awaitable<void> accept_loop();
  asio::awaitable<void> serve(std::shared_ptr<Conn> conn, std::uint64_t conn_id);
  std::shared_ptr<WsSession> open_session(beast::tcp_stream&& stream, Uuid workspace, Uuid user);
  asio::awaitable<void> websocket_session(std::shared_ptr<WsSession> session,
                                          http::request<http::string_body> req);
  asio::awaitable<void> write_loop(std::shared_ptr<WsSession> session);
  asio::awaitable<void> page_session(std::shared_ptr<WsSession> session,
                                     http::request<http::string_body> req);
  // Answers the upgrade of a page-editing socket itself when it may not open.
  std::optional<Response> check_page_upgrade(Request& req, Uuid& workspace, Uuid& page, Uuid& user);
  void page_frame(WsSession& session, std::vector<pages::Message> messages);
  void page_broadcast(const WsSession& from, const std::string& frame);
  // Whether the socket may speak for the awareness entry's client; a kept state has its person
  // set from the socket's token.
  bool own_presence(const WsSession& session, pages::Presence& p);
  // Under store_mu: the change that marks the page updated now, when it is due.
  std::optional<Batch> touch_page(Uuid workspace, Uuid page, DateTime now);
  void page_left(WsSession& session);
  asio::awaitable<void> media_session(std::shared_ptr<WsSession> session, Uuid call,
                                      http::request<http::string_body> req);
  asio::awaitable<void> media_ticks();
  // The participants of a call the rooms may play, with their member names.
  std::vector<MediaPlayer> media_cast(Uuid workspace, Uuid call);
  asio::awaitable<void> trickle(std::shared_ptr<WsSession> session,
                                std::chrono::milliseconds every);
  Response dispatch(Request& req);
  // Answers the upgrade itself when the socket may not open; nothing when it may.
  std::optional<Response> check_upgrade(Request& req, Uuid& workspace, Uuid& user);
  // What both kinds of socket check: the server's refusal control, the token in the query, the
  // workspace and the membership; `more` adds its own for the workspace and the person, under
  // the store's lock.
  std::optional<Response> check_socket(
      Request& req, std::string_view workspace_text, Uuid& workspace, Uuid& user,
      const std::function<std::optional<Response>(Uuid, Uuid)>& more);
  void shutdown_io();
  void register_session(const std::shared_ptr<WsSession>& s);
  void unregister_session(const std::shared_ptr<WsSession>& s);
  [[nodiscard]] std::set<Uuid> online(Uuid workspace) const;
  void broadcast(Uuid workspace, const std::string& text, const WsSession* except = nullptr);
  void deliver_now(const std::vector<Batch>& batches);
  // Closes the sockets (live, page and call) of those who are no longer members of their
  // workspace or may no longer see their page. Called with store_mu held.
  void close_unentitled();
  void update_counts();

  // ---- any thread
  void deliver(std::vector<Batch> batches);
  template <class F>
  void on_io(F&& f) {
    asio::post(ioc, std::forward<F>(f));
  }
  std::optional<Control> take_control(std::string_view method, std::string_view path);
  void log(const Request& req);
  void save();
  std::optional<Uuid> user_for_token(std::string_view token);

  void add_builtin_routes();
  // With join_on_sign_in, the person joins every live workspace and its public channels; the
  // batches are the caller's to deliver. With invite_on_sign_in, a newcomer is invited to every
  // live workspace instead. Called with store_mu held.
  std::vector<Batch> join_everywhere(Uuid person, bool newcomer);
  void invite_everywhere(Uuid person);

  Options options;
  mutable std::mutex store_mu;
  Store store;
  MediaRooms media;

  mutable std::mutex routes_mu;
  std::vector<Route> routes;

  std::mutex controls_mu;
  std::deque<Control> controls;
  std::optional<unsigned> refuse_status;                   // guarded by controls_mu
  std::optional<std::chrono::milliseconds> trickle_every;  // guarded by controls_mu

  mutable std::mutex log_mu;
  std::condition_variable log_cv;
  std::deque<LoggedRequest> log_entries;
  std::size_t log_bytes = 0;  // of the bodies held

  std::unique_ptr<Database> database;  // with Options::data; guarded by store_mu
  std::filesystem::path files_dir;     // uploads on their way in, and the files kept
  bool own_files_dir = false;          // a folder of its own, removed with the server

  mutable std::mutex counts_mu;
  std::condition_variable counts_cv;
  std::map<Uuid, std::size_t> socket_counts;

  std::atomic<std::size_t> hung{0};

  // io thread only
  asio::io_context ioc;
  tcp::acceptor acceptor;
  bool stopping = false;
  bool accept_failing = false;  // the latest accept failed: reported once until one succeeds
  std::uint64_t next_conn_id = 1;
  std::map<std::uint64_t, std::weak_ptr<Conn>> conns;
  std::vector<std::shared_ptr<WsSession>> sessions;
  std::vector<std::shared_ptr<WsSession>> page_sessions;
  // The latest awareness entry of every client present on a page, by workspace and page; a socket
  // that opens gets them all.
  std::map<std::pair<Uuid, Uuid>, std::map<std::uint64_t, pages::Presence>> page_presence;
  std::vector<std::shared_ptr<WsSession>> media_sockets;
  std::shared_ptr<asio::steady_timer> media_timer;
  std::vector<std::shared_ptr<asio::steady_timer>> hang_timers;
  std::map<Uuid, std::set<Uuid>> virtual_online;

  std::uint16_t bound_port = 0;
  std::thread thread;
  std::promise<void> done;
};

void Server::Impl::start() {
  if (!options.data.empty()) {
    files_dir = options.data.string() + "-files";
    std::filesystem::create_directories(files_dir);
    database = std::make_unique<Database>(options.data);
    database->load(store);
  }
  if (files_dir.empty()) {
    std::string folder = (std::filesystem::temp_directory_path() / "vusk-local-XXXXXX").string();
    if (!::mkdtemp(folder.data())) throw std::runtime_error("cannot make a folder for files");
    files_dir = folder;
    own_files_dir = true;
  }
  store.set_files_dir(files_dir);
  tcp::endpoint endpoint(asio::ip::make_address(options.host), options.port);
  acceptor.open(endpoint.protocol());
  acceptor.set_option(asio::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(asio::socket_base::max_listen_connections);
  bound_port = acceptor.local_endpoint().port();
  asio::co_spawn(ioc, accept_loop(), report_exception);
  asio::co_spawn(ioc, media_ticks(), report_exception);
  thread = std::thread([this] {
    ioc.run();
    done.set_value();
  });
}

void Server::Impl::stop() {
  auto finished = done.get_future();
  on_io([this] { shutdown_io(); });
  // Everything winds down once its socket or timer is gone; a task that does not is cut off.
  if (finished.wait_for(std::chrono::seconds(5)) != std::future_status::ready) ioc.stop();
  thread.join();
  std::error_code ec;
  if (own_files_dir) std::filesystem::remove_all(files_dir, ec);
}

void Server::Impl::shutdown_io() {
  stopping = true;
  boost::system::error_code ec;
  acceptor.close(ec);
  for (auto& [id, weak] : conns) {
    if (auto conn = weak.lock()) reset_socket(conn->stream.socket());
  }
  for (auto& t : hang_timers) t->cancel();
  hang_timers.clear();
  for (auto& s : sessions) s->abort();
  for (auto& s : page_sessions) s->abort();
  for (auto& s : media_sockets) s->abort();
  if (media_timer) media_timer->cancel();
}

asio::awaitable<void> Server::Impl::accept_loop() {
  for (;;) {
    boost::system::error_code ec;
    tcp::socket socket =
        co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
      if (stopping || ec == asio::error::operation_aborted) co_return;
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
    std::erase_if(conns, [](const auto& entry) { return entry.second.expired(); });
    auto conn = std::make_shared<Conn>(std::move(socket));
    auto id = next_conn_id++;
    conns[id] = conn;
    asio::co_spawn(ioc, serve(conn, id), report_exception);
  }
}

bool is_upload(http::verb method, std::string_view target) {
  auto path = split_target(target).first;
  return method == http::verb::post &&
         (path == "/v1/images" || path_matches("/v1/workspaces/{id}/files", path));
}

// A fresh name in the uploads folder for a body on its way in.
std::filesystem::path upload_path(const std::filesystem::path& folder) {
  static std::atomic<std::uint64_t> next{0};
  return folder / fmt::format("upload-{}-{}.part", ::getpid(), next++);
}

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
  if (head.content_length() && *head.content_length() > limit) {
    read.outcome = Read::too_large;
    co_return read;
  }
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
    parser.get().body().close();
    if (ec) {
      std::filesystem::remove(read.req.body_file, ec);
      read.req.body_file.clear();
      if (ec == http::error::body_limit) read.outcome = Read::too_large;
      co_return read;
    }
    http::request<http::file_body> got = parser.release();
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
  conn.stream.expires_never();
  read.req.method = std::string(raw.method_string());
  read.req.target = std::string(raw.target());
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
  res.keep_alive(false);
  res.body() = std::move(answer.body);
  res.prepare_payload();
  boost::system::error_code ec;
  co_await http::async_write(conn.stream, res, asio::redirect_error(asio::use_awaitable, ec));
  // The rest of the body is read and dropped, so that the client, still sending, reads the
  // answer instead of a reset connection.
  conn.stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  conn.stream.expires_after(std::chrono::seconds(30));
  std::array<char, 64 * 1024> sink;
  while (!ec && !stopping) {
    co_await conn.stream.async_read_some(asio::buffer(sink),
                                         asio::redirect_error(asio::use_awaitable, ec));
  }
}

VUSK_COROUTINE_FRAMES_BEGIN
asio::awaitable<void> Server::Impl::serve(std::shared_ptr<Conn> conn, std::uint64_t conn_id) {
  beast::flat_buffer buffer;
  for (;;) {
    Read read = co_await read_request(*conn, buffer);
    if (read.outcome == Read::too_large) {
      co_await refuse_too_large(*conn, 11);
      co_return;
    }
    if (read.outcome != Read::ok) co_return;
    Request& req = read.req;
    http::request<http::string_body>& raw = read.raw;
    // Removed once answered, whatever the handler did with it.
    struct Cleanup {
      std::filesystem::path path;
      ~Cleanup() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove(path, ec);
      }
    } cleanup{req.body_file};
    boost::system::error_code ec;
    log(req);

    std::optional<Response> answer;
    if (auto control = take_control(req.method, req.path)) {
      switch (control->kind) {
        case Control::Kind::reset:
          reset_socket(conn->stream.socket());
          co_return;
        case Control::Kind::fail:
          answer = Response{control->status, control->content_type, control->body};
          break;
        case Control::Kind::drip: {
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
          continue;
        }
        case Control::Kind::hang: {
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

    if (!answer && websocket::is_upgrade(raw) &&
        match_path("/v1/workspaces/{id}/pages/{page}", req.path, nullptr)) {
      Uuid workspace, page, user;
      answer = check_page_upgrade(req, workspace, page, user);
      if (!answer) {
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
      if (req.method != "GET" && req.method != "HEAD") save();
    }

    bool keep_alive = raw.keep_alive();
    if (!answer->file.empty()) {
      // Files go out from the disk, as they came in.
      http::response<http::file_body> res{static_cast<http::status>(answer->status), raw.version()};
      res.body().open(answer->file.c_str(), beast::file_mode::scan, ec);
      if (ec) co_return;
      res.set(http::field::content_type, answer->content_type);
      for (const auto& header : answer->headers) res.set(header.name, header.value);
      res.keep_alive(keep_alive);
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
    if (ec || !keep_alive || stopping) {
      conn->stream.socket().shutdown(tcp::socket::shutdown_send, ec);
      co_return;
    }
  }
}
VUSK_COROUTINE_FRAMES_END

Response Server::Impl::dispatch(Request& req) {
  Route found;
  bool path_known = false;
  {
    std::lock_guard lock(routes_mu);
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
      std::vector<std::string_view> captures;
      if (!match_path(it->pattern, req.path, &captures)) continue;
      path_known = true;
      if (!iequals(it->method, req.method)) continue;
      found = *it;
      for (auto c : captures) req.params.push_back(decode(c, false));
      break;
    }
  }
  if (!found.handler) {
    return path_known ? Response::error(405, "method not allowed")
                      : Response::error(404, "not found");
  }
  if (found.auth == Auth::token) {
    auto auth = req.header("authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (auth && auth->starts_with(kBearer)) req.token = auth->substr(kBearer.size());
    req.user = req.token.empty() ? std::nullopt : user_for_token(req.token);
    if (!req.user) return Response::error(401, "sign in required");
  }
  try {
    return found.handler(req);
  } catch (const std::exception& e) {
    return Response::error(500, fmt::format("internal error: {}", e.what()));
  }
}

std::optional<Response> Server::Impl::check_socket(
    Request& req, std::string_view workspace_text, Uuid& workspace, Uuid& user,
    const std::function<std::optional<Response>(Uuid, Uuid)>& more) {
  {
    std::lock_guard lock(controls_mu);
    if (refuse_status) return Response::error(*refuse_status, reason_text(*refuse_status));
  }
  auto token = req.query.find("token");
  auto person = token == req.query.end() ? std::nullopt : user_for_token(token->second);
  if (!person) return Response::error(401, "sign in required");
  auto id = Uuid::parse(decode(workspace_text, false));
  if (!id) return Response::error(404, "no such workspace");
  std::lock_guard lock(store_mu);
  const auto* ws = store.workspace(*id);
  if (!ws || ws->deleted) return Response::error(404, "no such workspace");
  if (!store.member(*id, *person)) return Response::error(403, "not a member of this workspace");
  if (more) {
    if (auto refused = more(*id, *person)) return refused;
  }
  workspace = *id;
  user = *person;
  return std::nullopt;
}

std::optional<Response> Server::Impl::check_upgrade(Request& req, Uuid& workspace, Uuid& user) {
  std::vector<std::string_view> captures;
  if (!match_path("/v1/workspaces/{id}/ws", req.path, &captures)) {
    return Response::error(404, "not found");
  }
  return check_socket(req, captures[0], workspace, user, {});
}

std::shared_ptr<WsSession> Server::Impl::open_session(beast::tcp_stream&& stream, Uuid workspace,
                                                      Uuid user) {
  auto session = std::make_shared<WsSession>(std::move(stream), workspace, user);
  session->backlog = options.socket_backlog;
  return session;
}

asio::awaitable<void> Server::Impl::websocket_session(std::shared_ptr<WsSession> session,
                                                      http::request<http::string_body> req) {
  boost::system::error_code ec;
  co_await session->ws.async_accept(req, asio::redirect_error(asio::use_awaitable, ec));
  if (ec || stopping) co_return;
  register_session(session);
  std::optional<std::chrono::milliseconds> every;
  {
    std::lock_guard lock(controls_mu);
    every = trickle_every;
  }
  if (every) {
    co_await trickle(session, *every);
    session->ended = true;
    unregister_session(session);
    co_return;
  }
  asio::co_spawn(ioc, write_loop(session), report_exception);
  beast::flat_buffer buffer;
  for (;;) {
    co_await session->ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;
    buffer.consume(buffer.size());  // the client sends nothing the server acts on
  }
  session->ended = true;
  session->signal.cancel();
  unregister_session(session);
}

std::optional<Response> Server::Impl::check_page_upgrade(Request& req, Uuid& workspace, Uuid& page,
                                                         Uuid& user) {
  std::vector<std::string_view> captures;
  match_path("/v1/workspaces/{id}/pages/{page}", req.path, &captures);
  const auto page_id = Uuid::parse(decode(captures[1], false));
  return check_socket(
      req, captures[0], workspace, user, [&](Uuid in, Uuid person) -> std::optional<Response> {
        // A page the person may not see is not there for them.
        const json::Value* found = page_id ? store.object(in, "wiki_page", *page_id) : nullptr;
        if (!found || !may_see(store.workspace(in)->objects, "wiki_page", *found, person)) {
          return Response::error(404, "no such page");
        }
        page = *page_id;
        return std::nullopt;
      });
}

asio::awaitable<void> Server::Impl::page_session(std::shared_ptr<WsSession> session,
                                                 http::request<http::string_body> req) {
  boost::system::error_code ec;
  session->ws.read_message_max(options.json_limit);
  // Edits are small and each is wanted at once by the others.
  beast::get_lowest_layer(session->ws).socket().set_option(tcp::no_delay(true), ec);
  co_await session->ws.async_accept(req, asio::redirect_error(asio::use_awaitable, ec));
  if (ec || stopping) co_return;
  page_sessions.push_back(session);
  const auto key = std::pair{session->workspace, session->page};
  if (auto it = page_presence.find(key); it != page_presence.end() && !it->second.empty()) {
    std::vector<pages::Presence> present;
    for (const auto& [client, p] : it->second) present.push_back(p);
    session->send(pages::awareness_message(present));
  }
  asio::co_spawn(ioc, write_loop(session), report_exception);
  beast::flat_buffer buffer;
  bool spoiled = false;  // a malformed frame came: the socket is closing, the rest is ignored
  for (;;) {
    co_await session->ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;
    const std::string frame = beast::buffers_to_string(buffer.data());
    buffer.consume(buffer.size());
    if (spoiled) continue;
    auto messages = session->ws.got_binary() ? pages::read_frame(frame) : std::nullopt;
    if (!messages) {
      spoiled = true;
      session->close_clean(websocket::close_code::policy_error);
      continue;
    }
    page_frame(*session, std::move(*messages));
  }
  session->ended = true;
  session->signal.cancel();
  std::erase(page_sessions, session);
  if (!stopping) page_left(*session);
}

void Server::Impl::page_frame(WsSession& session, std::vector<pages::Message> messages) {
  const auto key = std::pair{session.workspace, session.page};
  for (pages::Message& m : messages) {
    switch (m.kind) {
      case pages::Kind::sync_step1: {
        // Every stored update, packed a megabyte or so to a frame, then the end of the answer.
        constexpr std::size_t kFrameBytes = 1 << 20;
        std::string frame;
        {
          std::lock_guard lock(store_mu);
          if (const auto* updates = store.page_updates(session.workspace, session.page)) {
            // A long page's answer may well be more than a socket may fall behind by: the socket
            // may hold the answer besides, once.
            std::size_t answer = 0;
            for (const PageUpdate& u : *updates) answer += u.bytes.size() + 16;
            if (session.backlog) {
              session.backlog = std::max(session.backlog, options.socket_backlog + answer);
            }
            for (const PageUpdate& u : *updates) {
              frame += pages::update_message(u.bytes);
              if (frame.size() >= kFrameBytes) session.send(std::exchange(frame, {}));
            }
          }
        }
        session.send(frame + pages::sync_done_message());
        break;
      }
      case pages::Kind::sync_update: {
        if (pages::empty_update(m.payload)) break;
        const std::string relayed = pages::update_message(m.payload);
        std::optional<Batch> touched;
        {
          std::lock_guard lock(store_mu);
          const DateTime now = store.now();
          store.add_page_update(
              session.workspace, session.page,
              PageUpdate{Uuid::new_v7(), session.user, now, std::move(m.payload)});
          touched = touch_page(session.workspace, session.page, now);
          if (database) touched ? database->save(store) : database->save_page_updates(store);
        }
        page_broadcast(session, relayed);
        if (touched) deliver({std::move(*touched)});
        break;
      }
      case pages::Kind::awareness: {
        auto& present = page_presence[key];
        std::vector<pages::Presence> taken;
        for (pages::Presence& p : m.presences) {
          if (!own_presence(session, p)) continue;
          if (p.state == "null") {
            present.erase(p.client);
            session.clients.erase(p.client);
          } else {
            present[p.client] = p;
            session.clients[p.client] = p.clock;
          }
          taken.push_back(std::move(p));
        }
        if (!taken.empty()) page_broadcast(session, pages::awareness_message(taken));
        break;
      }
      case pages::Kind::query_awareness: {
        std::vector<pages::Presence> all;
        for (const auto& [client, p] : page_presence[key]) all.push_back(p);
        session.send(pages::awareness_message(all));
        break;
      }
    }
  }
}

bool Server::Impl::own_presence(const WsSession& session, pages::Presence& p) {
  // A client that another socket speaks for is not this one's to change.
  for (const auto& s : page_sessions) {
    if (s.get() != &session && s->workspace == session.workspace && s->page == session.page &&
        s->clients.contains(p.client)) {
      return false;
    }
  }
  if (p.state == "null") return true;
  auto state = json::parse(p.state);
  if (!state || !state->is_object()) return false;
  // Who is there is the token's person under their member name, whatever the state claims.
  std::string name;
  {
    std::lock_guard lock(store_mu);
    const json::Value* member = store.member(session.workspace, session.user);
    if (const std::string* n = member ? (*member)["name"].get_string() : nullptr) name = *n;
  }
  json::Value& user = (*state)["user"];
  if (!user.is_object()) user = json::Value::empty_object();
  user["id"] = session.user.str();
  user["name"] = std::move(name);
  p.state = json::dump(*state);
  return true;
}

// An edit of a page's body makes the page updated. Typing sends an update a keystroke; the
// page's time, which readers see to the minute, moves at most once a minute.
std::optional<Batch> Server::Impl::touch_page(Uuid workspace, Uuid page, DateTime now) {
  const json::Value* stored = store.object(workspace, "wiki_page", page);
  if (stored == nullptr || !stored->is_object()) return std::nullopt;
  const json::Value* at = stored->find("updated_at");
  if (at != nullptr && at->is_string()) {
    const auto last = DateTime::parse(at->as_string());
    if (last && now.unix_micros() - last->unix_micros() < 60'000'000) return std::nullopt;
  }
  json::Value changed = *stored;
  changed["updated_at"] = now.str();
  return store.append(workspace, {Change{.entity = "wiki_page", .id = page, .data = changed}});
}

void Server::Impl::page_broadcast(const WsSession& from, const std::string& frame) {
  for (const auto& s : page_sessions) {
    if (s.get() != &from && s->workspace == from.workspace && s->page == from.page) s->send(frame);
  }
}

void Server::Impl::page_left(WsSession& session) {
  // The clients a closed socket spoke for are gone: the others hear them removed.
  auto& present = page_presence[std::pair{session.workspace, session.page}];
  std::vector<pages::Presence> removed;
  for (const auto& [client, clock] : session.clients) {
    present.erase(client);
    removed.push_back(pages::Presence{client, clock + 1, "null"});
  }
  session.clients.clear();
  if (!removed.empty()) page_broadcast(session, pages::awareness_message(removed));
}

asio::awaitable<void> Server::Impl::media_session(std::shared_ptr<WsSession> session, Uuid call,
                                                  http::request<http::string_body> req) {
  boost::system::error_code ec;
  // A room frame is small; nothing a client sends needs more than this.
  session->ws.read_message_max(1 << 20);
  co_await session->ws.async_accept(req, asio::redirect_error(asio::use_awaitable, ec));
  if (ec || stopping) co_return;
  media_sockets.push_back(session);
  auto peer = std::make_shared<MediaSocket>(session);
  asio::co_spawn(ioc, write_loop(session), report_exception);
  // The first frame names the token; a socket that keeps it back would hold its place for ever.
  beast::get_lowest_layer(session->ws).expires_after(options.first_frame_timeout);
  beast::flat_buffer buffer;
  for (bool first = true;; first = false) {
    co_await session->ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
    if (first) beast::get_lowest_layer(session->ws).expires_never();
    if (ec) break;
    // Once the room has closed a socket, what it still sends before the close completes is moot.
    if (session->ws.got_text() && !session->close_requested) {
      media.received(peer, call, beast::buffers_to_string(buffer.data()));
    }
    buffer.consume(buffer.size());
  }
  media.closed(peer);
  session->ended = true;
  session->signal.cancel();
  std::erase(media_sockets, session);
}

asio::awaitable<void> Server::Impl::media_ticks() {
  media_timer = std::make_shared<asio::steady_timer>(ioc);
  auto timer = media_timer;
  boost::system::error_code ec;
  while (!stopping) {
    timer->expires_after(media.tick_interval());
    co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ec));
    if (stopping) co_return;
    media.tick();
  }
}

std::vector<MediaPlayer> Server::Impl::media_cast(Uuid workspace, Uuid call) {
  std::vector<MediaPlayer> cast;
  std::lock_guard lock(store_mu);
  const WorkspaceState* ws = store.workspace(workspace);
  if (!ws) return cast;
  auto it = ws->objects.find(ObjectKey{"call", call, Uuid{}});
  if (it == ws->objects.end() || !it->second["ended_at"].is_null()) return cast;
  const auto* people = it->second["participants"].get_array();
  if (!people) return cast;
  for (const json::Value& p : *people) {
    auto user = id_of(p["user_id"]);
    if (!user) continue;
    const json::Value* member = store.member(workspace, *user);
    const std::string* name = member ? (*member)["name"].get_string() : nullptr;
    cast.push_back(MediaPlayer{*user, name ? *name : std::string("Someone")});
  }
  return cast;
}

asio::awaitable<void> Server::Impl::trickle(std::shared_ptr<WsSession> s,
                                            std::chrono::milliseconds every) {
  // An unmasked text frame of 65535 bytes, written past the websocket layer a byte at a time.
  static constexpr unsigned char kHead[] = {0x81, 0x7E, 0xFF, 0xFF};
  auto& socket = beast::get_lowest_layer(s->ws).socket();
  boost::system::error_code ec;
  co_await asio::async_write(socket, asio::buffer(kHead),
                             asio::redirect_error(asio::use_awaitable, ec));
  asio::steady_timer pause(ioc);
  for (int sent = 0; !ec && !stopping && !s->ended && sent < 0xFFFF; ++sent) {
    pause.expires_after(every);
    co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    if (ec || stopping || s->ended) break;
    co_await asio::async_write(socket, asio::buffer("x", 1),
                               asio::redirect_error(asio::use_awaitable, ec));
  }
}

asio::awaitable<void> Server::Impl::write_loop(std::shared_ptr<WsSession> s) {
  boost::system::error_code ec;
  while (!s->ended) {
    if (s->queue.empty()) {
      if (s->close_requested) {
        co_await s->ws.async_close(s->close_code, asio::redirect_error(asio::use_awaitable, ec));
        co_return;
      }
      s->signal.expires_at(asio::steady_timer::time_point::max());
      co_await s->signal.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    std::string text = std::move(s->queue.front());
    s->queue.pop_front();
    s->queued -= text.size();
    if (s->binary) {
      s->ws.binary(true);
    } else {
      s->ws.text(true);
    }
    co_await s->ws.async_write(asio::buffer(text), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
  }
}

std::set<Uuid> Server::Impl::online(Uuid workspace) const {
  std::set<Uuid> users;
  for (const auto& s : sessions) {
    if (s->workspace == workspace) users.insert(s->user);
  }
  if (auto it = virtual_online.find(workspace); it != virtual_online.end()) {
    users.insert(it->second.begin(), it->second.end());
  }
  return users;
}

void Server::Impl::broadcast(Uuid workspace, const std::string& text, const WsSession* except) {
  for (const auto& s : sessions) {
    if (s->workspace == workspace && s.get() != except) s->send(text);
  }
}

void Server::Impl::register_session(const std::shared_ptr<WsSession>& s) {
  bool was_online = online(s->workspace).contains(s->user);
  sessions.push_back(s);
  if (!was_online)
    broadcast(s->workspace, json::dump(presence_frame(s->workspace, s->user, true)), s.get());
  json::Value snapshot;
  snapshot["type"] = "presence_snapshot";
  snapshot["workspace_id"] = s->workspace.str();
  snapshot["online"] = json::Value::empty_array();
  for (const auto& u : online(s->workspace)) snapshot["online"].push_back(u.str());
  s->send(json::dump(snapshot));
  update_counts();
}

void Server::Impl::unregister_session(const std::shared_ptr<WsSession>& s) {
  auto it = std::find(sessions.begin(), sessions.end(), s);
  if (it == sessions.end()) return;
  sessions.erase(it);
  if (!stopping && !online(s->workspace).contains(s->user)) {
    broadcast(s->workspace, json::dump(presence_frame(s->workspace, s->user, false)));
  }
  update_counts();
}

void Server::Impl::update_counts() {
  std::map<Uuid, std::size_t> counts;
  for (const auto& s : sessions) ++counts[s->workspace];
  {
    std::lock_guard lock(counts_mu);
    socket_counts = std::move(counts);
  }
  counts_cv.notify_all();
}

void Server::Impl::deliver(std::vector<Batch> batches) {
  // Even a request that logged nothing (a workspace's deletion) may have taken someone's access.
  on_io([this, batches = std::move(batches)] { deliver_now(batches); });
}

void Server::Impl::deliver_now(const std::vector<Batch>& batches) {
  std::lock_guard lock(store_mu);
  for (const auto& batch : batches) {
    const WorkspaceState* ws = store.workspace(batch.workspace);
    if (!ws) continue;
    for (const auto& s : sessions) {
      if (s->workspace != batch.workspace) continue;
      s->send(json::dump(changes_frame(batch, reader_in(ws->objects, s->user))));
    }
  }
  close_unentitled();
}

void Server::Impl::close_unentitled() {
  const auto member = [&](Uuid workspace, Uuid user) {
    const WorkspaceState* ws = store.workspace(workspace);
    return ws && !ws->deleted && store.member(workspace, user);
  };
  for (const auto& s : sessions) {
    if (!member(s->workspace, s->user)) s->close_clean(websocket::close_code::policy_error);
  }
  for (const auto& s : page_sessions) {
    const json::Value* page =
        member(s->workspace, s->user) ? store.object(s->workspace, "wiki_page", s->page) : nullptr;
    if (!page || !may_see(store.workspace(s->workspace)->objects, "wiki_page", *page, s->user)) {
      s->close_clean(websocket::close_code::policy_error);
    }
  }
  media.expel(member);
}

std::optional<Control> Server::Impl::take_control(std::string_view method, std::string_view path) {
  std::lock_guard lock(controls_mu);
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (method_matches(it->method, method) && path_matches(it->path, path)) {
      Control c = std::move(*it);
      controls.erase(it);
      return c;
    }
  }
  return std::nullopt;
}

void Server::Impl::save() {
  std::lock_guard lock(store_mu);
  if (database) database->save(store);
}

void Server::Impl::log(const Request& req) {
  if (options.request_log == 0) return;
  constexpr std::size_t kBodyBytes = 1 << 20;  // of one body, at most
  constexpr std::size_t kAllBodies = 64 << 20;
  LoggedRequest entry{req.method, req.target, req.headers, {}};
  if (req.body_file.empty()) {
    entry.body = req.body.substr(0, kBodyBytes);
  } else if (std::FILE* f = std::fopen(req.body_file.c_str(), "rb")) {
    entry.body.resize(kBodyBytes);
    entry.body.resize(std::fread(entry.body.data(), 1, kBodyBytes, f));
    std::fclose(f);
  }
  {
    std::lock_guard lock(log_mu);
    log_bytes += entry.body.size();
    log_entries.push_back(std::move(entry));
    while (log_entries.size() > options.request_log ||
           (log_bytes > kAllBodies && log_entries.size() > 1)) {
      log_bytes -= log_entries.front().body.size();
      log_entries.pop_front();
    }
  }
  log_cv.notify_all();
}

std::optional<Uuid> Server::Impl::user_for_token(std::string_view token) {
  std::lock_guard lock(store_mu);
  auto user = store.user_for_token(token);
  // The members page's "last active" is the person's latest request.
  if (Person* p = user ? store.person(*user) : nullptr) p->last_request = store.now();
  return user;
}

// ---------------------------------------------------------------------------------------------
// The endpoints

namespace {

// The workspace of capture 0, checked to exist and to hold the person as a member.
Outcome<Uuid> member_workspace(const Store& store, const Request& req) {
  auto id = req.id_param(0);
  const WorkspaceState* ws = id ? store.workspace(*id) : nullptr;
  if (!ws || ws->deleted) return std::unexpected(Refusal{404, "no such workspace"});
  if (!store.member(*id, *req.user)) {
    return std::unexpected(Refusal{403, "not a member of this workspace"});
  }
  return *id;
}

Response refused(const Refusal& r) { return Response::error(r.status, r.message); }

std::optional<std::int64_t> parse_int(std::string_view s) {
  if (s.empty() || s.size() > 20) return std::nullopt;
  std::int64_t v = 0;
  bool negative = s.front() == '-';
  std::size_t i = negative ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    int d = s[i] - '0';
    if (v > (std::numeric_limits<std::int64_t>::max() - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return negative ? -v : v;
}

}  // namespace

void Server::Impl::add_builtin_routes() {
  auto add = [this](std::string method, std::string pattern, Auth auth, Handler h) {
    routes.push_back(Route{std::move(method), std::move(pattern), auth, std::move(h)});
  };

  add("GET", "/v1/auth/config", Auth::none, [](const Request&) {
    json::Value v;
    v["apple"] = false;
    v["google_client_id"] = nullptr;
    v["dev"] = true;
    return Response::json(v);
  });

  add("POST", "/v1/auth/dev-sign-in", Auth::none, [this](const Request& req) {
    auto body = json::parse(req.body);
    if (!body) return Response::error(400, "invalid JSON: " + body.error().message);
    const json::Value* email = body->find("email");
    const json::Value* name = body->find("name");
    if (body->is_array() && body->size() == 2) {
      email = &(*body)[0];
      name = &(*body)[1];
    }
    if (!email || !email->is_string() || !name || !name->is_string()) {
      return Response::error(400, "email and name are required");
    }
    if (email->as_string().find('@') == std::string::npos) {
      return Response::error(400, "that is not an e-mail address");
    }
    std::vector<Batch> batches;
    json::Value session;
    {
      std::lock_guard lock(store_mu);
      const Person* known = store.person_by_email(email->as_string());
      Uuid id = known ? known->id : store.add_person(email->as_string(), name->as_string());
      batches = join_everywhere(id, !known);
      session = store.session(id, store.new_token(id));
    }
    deliver(std::move(batches));
    return Response::json(session);
  });

  add("GET", "/v1/me", Auth::token, [this](const Request& req) {
    std::lock_guard lock(store_mu);
    return Response::json(store.session(*req.user, req.token));
  });

  add("GET", "/v1/workspaces/{id}/sync", Auth::token, [this](const Request& req) {
    std::int64_t after = 0;
    if (auto it = req.query.find("after"); it != req.query.end()) {
      auto n = parse_int(it->second);
      if (!n) return Response::error(400, "after must be an integer");
      after = *n;
    }
    std::lock_guard lock(store_mu);
    auto ws = member_workspace(store, req);
    if (!ws) return refused(ws.error());
    return Response::json(store.sync_page(*ws, *req.user, after, options.page_size));
  });

  add("POST", "/v1/mutations", Auth::token, [this](const Request& req) {
    auto body = json::parse(req.body);
    if (!body) return Response::error(400, "invalid JSON: " + body.error().message);
    Outcome<MutationResult> result;
    {
      std::lock_guard lock(store_mu);
      result = mutate(store, *req.user, *body);
    }
    if (!result) return refused(result.error());
    deliver(std::move(result->batches));
    json::Value answer;
    answer["last_seq"] = result->last_seq;
    return Response::json(answer);
  });

  add("GET", "/v1/workspaces/{id}/ws", Auth::none, [](const Request&) {
    return Response::error(426, "this address takes websocket upgrades only");
  });

  add("POST", "/v1/workspaces/{id}/files", Auth::token, [this](const Request& req) {
    std::optional<Uuid> page;
    if (auto it = req.query.find("page"); it != req.query.end()) {
      auto id = Uuid::parse(it->second);
      if (!id) return Response::error(400, "page is not an id");
      page = *id;
    }
    auto name = req.query.find("name");
    if (name == req.query.end() || name->second.empty()) {
      return Response::error(400, "a file name is required");
    }
    std::lock_guard lock(store_mu);
    auto ws = member_workspace(store, req);
    if (!ws) return refused(ws.error());
    StoredFile file{Uuid::new_v7(),
                    *req.user,
                    *ws,
                    page,
                    name->second,
                    req.header("content-type").value_or("application/octet-stream")};
    return Response::json(store.take_upload(std::move(file), req.body_file));
  });

  add("GET", "/v1/files/{id}", Auth::token, [this](const Request& req) {
    auto id = req.id_param(0);
    std::lock_guard lock(store_mu);
    const StoredFile* file = id ? store.file(*id) : nullptr;
    if (!file || !file->workspace) return Response::error(404, "no such file");
    if (!store.member(*file->workspace, *req.user)) return Response::error(403, "not allowed");
    if (!store.may_read(*file, *req.user)) return Response::error(404, "no such file");
    return Response::from_file(store.file_path(*file), file->mime);
  });

  add("POST", "/v1/images", Auth::token, [this](const Request& req) {
    std::lock_guard lock(store_mu);
    StoredFile file{
        Uuid::new_v7(), *req.user, std::nullopt,
        std::nullopt,   "image",   req.header("content-type").value_or("application/octet-stream")};
    Uuid id = file.id;
    store.take_upload(std::move(file), req.body_file);
    json::Value answer;
    answer["id"] = id.str();
    return Response::json(answer);
  });

  add("GET", "/v1/images/{id}", Auth::token, [this](const Request& req) {
    auto id = req.id_param(0);
    std::lock_guard lock(store_mu);
    const StoredFile* file = id ? store.file(*id) : nullptr;
    if (!file || file->workspace || !store.may_read(*file, *req.user)) {
      return Response::error(404, "no such image");
    }
    return Response::from_file(store.file_path(*file), file->mime);
  });
}

// ---------------------------------------------------------------------------------------------
// Server

Server::Server(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
  impl_->add_builtin_routes();
  add_account_routes(*this);
  add_administration_routes(*this);
  add_version_routes(*this);
  add_call_routes(*this);
  impl_->start();
}

Server::~Server() {
  impl_->stop();
  try {
    impl_->save();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vusk-local-server: %s\n", e.what());
  }
}

void Server::save() { impl_->save(); }

std::string Server::media_room_url(Uuid call) const {
  if (!impl_->options.media_url.empty()) return impl_->options.media_url;
  return fmt::format("ws://{}:{}/v1/media/{}", impl_->options.host, port(), call.str());
}

std::string Server::grant_media(Uuid workspace, Uuid call, Uuid user, std::string name) {
  return impl_->media.grant(workspace, call, user, std::move(name));
}

void Server::set_media_players(bool on) { impl_->media.set_players(on); }

std::size_t Server::media_peers(Uuid call) const { return impl_->media.peers(call); }

std::uint16_t Server::port() const { return impl_->bound_port; }

std::string Server::url() const { return fmt::format("http://{}:{}", impl_->options.host, port()); }

void Server::set_update_feed(std::string body, std::string content_type) {
  route("GET", "/updates/feed", Auth::none,
        [body = std::move(body), type = std::move(content_type)](const Request&) {
          return Response::bytes(body, type);
        });
}

void Server::route(std::string method, std::string pattern, Auth auth, Handler handler) {
  std::lock_guard lock(impl_->routes_mu);
  impl_->routes.push_back(Route{std::move(method), std::move(pattern), auth, std::move(handler)});
}

std::unique_lock<std::mutex> Server::lock_store() const {
  return std::unique_lock<std::mutex>(impl_->store_mu);
}

Store& Server::store_unlocked() { return impl_->store; }

Uuid Server::add_person(std::string email, std::string name) {
  std::lock_guard lock(impl_->store_mu);
  return impl_->store.add_person(std::move(email), std::move(name));
}

std::vector<Batch> Server::Impl::join_everywhere(Uuid id, bool newcomer) {
  std::vector<Batch> batches;
  if (newcomer && options.invite_on_sign_in) invite_everywhere(id);
  if (!options.join_on_sign_in) return batches;
  for (Uuid ws : store.workspace_ids()) {
    if (store.workspace(ws)->deleted || store.member(ws, id)) continue;
    batches.push_back(store.add_member(ws, id, options.join_role));
    // Public channels take the newcomer in, so the sidebar is not empty.
    std::vector<Change> joins;
    for (const auto& [key, obj] : store.workspace(ws)->objects) {
      if (key.kind != "channel" || obj["kind"] != json::Value("public")) continue;
      json::Value channel = obj;
      channel["member_ids"].push_back(id.str());
      joins.push_back(Change{0, "channel", key.id, Op::upsert, channel, std::nullopt});
    }
    if (!joins.empty()) batches.push_back(store.append(ws, std::move(joins)));
  }
  return batches;
}

void Server::Impl::invite_everywhere(Uuid id) {
  const Person* person = store.person(id);
  if (!person) return;
  const DateTime now = store.now();
  for (Uuid ws_id : store.workspace_ids()) {
    WorkspaceState& ws = *store.workspace(ws_id);
    if (ws.deleted || store.member(ws_id, id)) continue;
    const json::Value email(person->email);
    if (std::any_of(ws.invites.begin(), ws.invites.end(),
                    [&](const json::Value& i) { return i["email"] == email; })) {
      continue;
    }
    json::Value invite;
    invite["id"] = Uuid::new_v7().str();
    invite["email"] = email;
    invite["role"] = options.join_role;
    invite["invited_by"] = "";
    for (const auto& [key, object] : ws.objects) {
      if (key.kind == "member" && object["role"] == json::Value("owner")) {
        invite["invited_by"] = object["name"];
        break;
      }
    }
    invite["sent_at"] = now.str();
    invite["expires_at"] = DateTime{now.seconds + 7 * 24 * 3600, now.nanos}.str();
    invite["access"] = "";
    ws.invites.push_back(std::move(invite));
  }
}

void Server::join_on_sign_in(Uuid person, bool newcomer) {
  std::vector<Batch> batches;
  {
    std::lock_guard lock(impl_->store_mu);
    batches = impl_->join_everywhere(person, newcomer);
  }
  impl_->deliver(std::move(batches));
}

std::string Server::sign_in(Uuid person) {
  std::lock_guard lock(impl_->store_mu);
  return impl_->store.new_token(person);
}

void Server::revoke_token(std::string_view token) {
  std::lock_guard lock(impl_->store_mu);
  impl_->store.revoke_token(token);
}

Uuid Server::add_workspace(std::string name) {
  Batch batch;
  {
    std::lock_guard lock(impl_->store_mu);
    batch = impl_->store.add_workspace(std::move(name));
  }
  Uuid id = batch.workspace;
  impl_->deliver({std::move(batch)});
  return id;
}

Uuid Server::add_member(Uuid workspace, Uuid person, std::string_view role) {
  Batch batch;
  {
    std::lock_guard lock(impl_->store_mu);
    batch = impl_->store.add_member(workspace, person, role);
  }
  Uuid id = batch.changes.empty() ? Uuid{} : batch.changes.front().id;
  impl_->deliver({std::move(batch)});
  return id;
}

bool Server::set_role(Uuid workspace, Uuid person, std::string_view role) {
  Outcome<Batch> batch;
  {
    std::lock_guard lock(impl_->store_mu);
    batch = impl_->store.set_role(workspace, person, role);
  }
  if (!batch) return false;
  impl_->deliver({std::move(*batch)});
  return true;
}

std::int64_t Server::append(Uuid workspace, std::vector<Change> changes, Push push) {
  Batch batch;
  {
    std::lock_guard lock(impl_->store_mu);
    batch = impl_->store.append(workspace, std::move(changes));
  }
  std::int64_t head = batch.last_seq;
  if (push == Push::yes) impl_->deliver({std::move(batch)});
  return head;
}

std::int64_t Server::upsert(Uuid workspace, std::string_view kind, json::Value data, Push push) {
  auto id = Uuid::parse(data["id"].get_string() ? *data["id"].get_string() : "");
  Change change{0, std::string(kind), id ? *id : Uuid{}, Op::upsert, std::move(data), std::nullopt};
  return append(workspace, {std::move(change)}, push);
}

std::int64_t Server::head(Uuid workspace) const {
  std::lock_guard lock(impl_->store_mu);
  const auto* ws = impl_->store.workspace(workspace);
  return ws ? ws->head : 0;
}

std::optional<json::Value> Server::object(Uuid workspace, std::string_view kind, Uuid id,
                                          Uuid owner) const {
  std::lock_guard lock(impl_->store_mu);
  const json::Value* v = impl_->store.object(workspace, kind, id, owner);
  if (!v) return std::nullopt;
  return *v;
}

void Server::set_page_versions(Uuid workspace, Uuid page, std::vector<SavedVersion> versions) {
  std::lock_guard lock(impl_->store_mu);
  impl_->store.set_versions(workspace, page, std::move(versions));
}

std::vector<SavedVersion> Server::page_versions(Uuid workspace, Uuid page) const {
  std::lock_guard lock(impl_->store_mu);
  const auto* updates = impl_->store.page_updates(workspace, page);
  if (!updates) return impl_->store.versions(workspace, page);
  auto versions = pages::versions_of(*updates);
  for (SavedVersion& v : versions) v.state = pages::version_state(*updates, v.id).value_or("");
  return versions;
}

void Server::push_text(Uuid workspace, std::string text) {
  impl_->on_io([impl = impl_.get(), workspace, text = std::move(text)] {
    impl->broadcast(workspace, text);
  });
}

void Server::push_changes(Uuid workspace, std::int64_t first_seq, std::int64_t last_seq,
                          json::Value changes) {
  json::Value frame;
  frame["type"] = "changes";
  frame["workspace_id"] = workspace.str();
  frame["first_seq"] = first_seq;
  frame["last_seq"] = last_seq;
  frame["changes"] = changes.is_null() ? json::Value::empty_array() : std::move(changes);
  push_text(workspace, json::dump(frame));
}

void Server::push_logged(Uuid workspace, std::int64_t first, std::int64_t last) {
  Batch batch;
  {
    std::lock_guard lock(impl_->store_mu);
    batch = impl_->store.logged(workspace, first, last);
  }
  impl_->deliver({std::move(batch)});
}

void Server::close_sockets(Uuid workspace, Close how) {
  impl_->on_io([impl = impl_.get(), workspace, how] {
    auto all = impl->sessions;
    all.insert(all.end(), impl->page_sessions.begin(), impl->page_sessions.end());
    for (const auto& s : all) {
      if (s->workspace != workspace) continue;
      if (how == Close::clean) {
        s->close_clean();
      } else {
        s->abort();
      }
    }
  });
}

std::size_t Server::socket_count(Uuid workspace) const {
  std::lock_guard lock(impl_->counts_mu);
  auto it = impl_->socket_counts.find(workspace);
  return it == impl_->socket_counts.end() ? 0 : it->second;
}

bool Server::wait_for_sockets(Uuid workspace, std::size_t count,
                              std::chrono::milliseconds timeout) {
  std::unique_lock lock(impl_->counts_mu);
  return impl_->counts_cv.wait_for(lock, timeout, [&] {
    auto it = impl_->socket_counts.find(workspace);
    return (it == impl_->socket_counts.end() ? 0 : it->second) == count;
  });
}

void Server::refuse_websockets(std::optional<unsigned> status) {
  std::lock_guard lock(impl_->controls_mu);
  impl_->refuse_status = status;
}

void Server::trickle_websockets(std::optional<std::chrono::milliseconds> every) {
  std::lock_guard lock(impl_->controls_mu);
  impl_->trickle_every = every;
}

void Server::set_online(Uuid workspace, Uuid person, bool online) {
  impl_->on_io([impl = impl_.get(), workspace, person, online] {
    bool was = impl->online(workspace).contains(person);
    auto& set = impl->virtual_online[workspace];
    if (online) {
      set.insert(person);
    } else {
      set.erase(person);
    }
    if (impl->online(workspace).contains(person) != was) {
      impl->broadcast(workspace, json::dump(presence_frame(workspace, person, !was)));
    }
  });
}

void Server::fail_next(std::string method, std::string path, unsigned status, std::string body,
                       std::string content_type) {
  std::lock_guard lock(impl_->controls_mu);
  impl_->controls.push_back(Control{Control::Kind::fail, std::move(method), std::move(path), status,
                                    std::move(body), std::move(content_type)});
}

void Server::hang_next(std::string method, std::string path) {
  std::lock_guard lock(impl_->controls_mu);
  impl_->controls.push_back(
      Control{Control::Kind::hang, std::move(method), std::move(path), 0, {}, {}});
}

void Server::release_hung() {
  impl_->on_io([impl = impl_.get()] {
    for (auto& t : impl->hang_timers) t->cancel();
  });
}

std::size_t Server::hung_count() const { return impl_->hung.load(); }

void Server::reset_next(std::string method, std::string path) {
  std::lock_guard lock(impl_->controls_mu);
  impl_->controls.push_back(
      Control{Control::Kind::reset, std::move(method), std::move(path), 0, {}, {}});
}

void Server::drip_next(std::string method, std::string path, std::string body,
                       std::chrono::milliseconds every, std::string content_type) {
  std::lock_guard lock(impl_->controls_mu);
  impl_->controls.push_back(Control{Control::Kind::drip, std::move(method), std::move(path), 200,
                                    std::move(body), std::move(content_type), every});
}

std::vector<LoggedRequest> Server::requests() const {
  std::lock_guard lock(impl_->log_mu);
  return {impl_->log_entries.begin(), impl_->log_entries.end()};
}

std::vector<LoggedRequest> Server::requests(std::string_view method, std::string_view path) const {
  std::vector<LoggedRequest> out;
  std::lock_guard lock(impl_->log_mu);
  for (const auto& r : impl_->log_entries) {
    if (method_matches(method, r.method) && path_matches(path, r.path())) out.push_back(r);
  }
  return out;
}

void Server::clear_requests() {
  std::lock_guard lock(impl_->log_mu);
  impl_->log_entries.clear();
  impl_->log_bytes = 0;
}

bool Server::wait_for_request(std::string_view method, std::string_view path,
                              std::chrono::milliseconds timeout) {
  std::unique_lock lock(impl_->log_mu);
  return impl_->log_cv.wait_for(lock, timeout, [&] {
    return std::any_of(impl_->log_entries.begin(), impl_->log_entries.end(), [&](const auto& r) {
      return method_matches(method, r.method) && path_matches(path, r.path());
    });
  });
}

}  // namespace vusk::local
