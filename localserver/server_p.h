#pragma once
// The server's insides, shared by its sources: server.cpp (set-up, the data controls, the
// built-in endpoints), http.cpp (connections and requests), routing.cpp (the route table,
// dispatch, faults and the request log), live.cpp (the live sockets and delivery),
// page_relay.cpp (the page-editing sockets) and media_socket.cpp (the call rooms' sockets).

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <set>
#include <thread>

#include "localserver/database.h"
#include "localserver/media.h"
#include "localserver/pages.h"
#include "localserver/server.h"

namespace vusk::local {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Named, not file-local: Server::Impl holds these, and GCC warns of a class holding file-local
// types outside the main file, which a header is.
namespace server_parts {

// The rules of reading requests that the sockets and the routes share (in http.cpp).
bool iequals(std::string_view a, std::string_view b);
// Percent-decoding; with `plus_is_space` also the form rule that "+" stands for a blank.
std::string decode(std::string_view s, bool plus_is_space);
// Matches and collects the captures (still encoded).
bool match_path(std::string_view pattern, std::string_view path,
                std::vector<std::string_view>* captures);
// The completion of every task the io thread spawns.
void report_exception(std::exception_ptr e);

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

inline void reset_socket(tcp::socket& socket) {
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

}  // namespace vusk::local
