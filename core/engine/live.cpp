/*
 * Keeps a workspace's cache current over a websocket: each attempt connects, catches up, reports
 * live, then handles server messages until the connection ends, after which it waits and tries
 * again. Connection runs this as one coroutine: loop awaits session, which awaits connect and then
 * serve, and serve gives each text message to handle. SocketOver offers serve the same calls for
 * plain and TLS streams, and its Pinger closes the transport when a ping goes unanswered. Failures
 * travel up to loop as Result values, and among them NotSignedIn alone ends the task. startLive
 * ties a new task to the current session generation.
 */
#include "core/engine/live.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cctype>
#include <functional>
#include <unordered_set>
#include <variant>

#include "core/engine/asio_forms.h"
#include "core/engine/catch_up.h"
#include "core/engine/frame.h"
#include "core/engine/notify_kinds.h"
#include "protocol/coroutine_frames.h"

namespace vusk {

namespace live {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr unsigned kMaxWaitUnits = 30;

// Makes an awaited operation store its failure in `ec` instead of throwing. A cancelled operation
// then also looks like an ordinary error, which is why callers check for cancellation before they
// read `ec` as a network failure.
auto redirect(error_code& ec) { return asio::redirect_error(asio::use_awaitable, ec); }

// Network with the socket layer's own description; never the address, which carries the token.
CoreError network(const error_code& ec) { return CoreError::Network{ec.message()}; }

Result<Address> invalid_address() {
  return std::unexpected(CoreError::Network{"the live connection's address is not valid"});
}

// Expects an IPv6 address without its brackets, which is how parse_address stores the host.
bool is_ip_literal(std::string_view host) {
  error_code ec;
  (void)asio::ip::make_address(std::string(host), ec);
  return !ec;
}

// One open websocket, plain or over TLS; the task's code is written once for both.
class Socket {
 public:
  virtual ~Socket() = default;
  // The websocket opening handshake; the transport is connected (and TLS done) before.
  virtual asio::awaitable<error_code> handshake(const Address& address) = 0;
  // Whether the server answered the handshake 401: the session is refused, not the network.
  [[nodiscard]] virtual bool refused() const = 0;
  // The next message into `buffer`.
  virtual asio::awaitable<error_code> read(beast::flat_buffer& buffer) = 0;
  [[nodiscard]] virtual bool got_text() const = 0;
  // While on, a silent peer is pinged after half of `idle` and dropped after all of it, and
  // every ping must be answered within `idle` of watched time, whatever else arrives.
  virtual void watch_peer(bool on) = 0;
  // Whether the connection was dropped for a ping left unanswered.
  [[nodiscard]] virtual bool peer_gone() const = 0;
};

// The pings of one connection and the wait for their pongs. Time counts only while the peer is
// watched: a pong left unread during a long catch-up is no silence. Runs on the connection's
// strand; outlives the socket only as a stopped husk.
class Pinger : public std::enable_shared_from_this<Pinger> {
 public:
  using Clock = std::chrono::steady_clock;

  // The object must be owned by a shared_ptr before start is called, because its timer and ping
  // callbacks find it again through weak_from_this.
  Pinger(asio::any_io_executor executor, std::chrono::milliseconds idle)
      : timer_(std::move(executor)), idle_(idle) {}

  // `ping` sends one ping and calls back when it has gone; `drop` ends the connection.
  void start(std::function<void(std::function<void()>)> ping, std::function<void()> drop) {
    ping_ = std::move(ping);
    drop_ = std::move(drop);
    arm();
  }
  // Dropping both functions matters as much as cancelling the timer: they refer to the socket, and
  // a timer handler already queued as successful can still run after cancel. It then finds `drop_`
  // empty and does nothing.
  void stop() {
    ping_ = nullptr;
    drop_ = nullptr;
    timer_.cancel();
  }
  void watch(bool on) {
    if (on == watching_) return;
    // Turning the watch off banks the stretch just ended; turning it on only sets a new start.
    // Repeating the current state returns above, so a stretch is never counted twice or restarted
    // halfway.
    if (!on) watched_ += Clock::now() - since_;
    since_ = Clock::now();
    watching_ = on;
  }
  void pong() {
    awaiting_ = false;
    last_answer_ = watched();
  }
  [[nodiscard]] bool gone() const { return gone_; }

 private:
  // The reading of a clock that stands still while unwatched. After 3 s watched, 60 s off and 2 s
  // watched again it gives 5 s, so a long pause brings neither a ping nor a drop nearer.
  [[nodiscard]] Clock::duration watched() const {
    return watched_ + (watching_ ? Clock::now() - since_ : Clock::duration{});
  }

  void arm() {
    // Four looks per idle period, so a deadline is noticed at most about a quarter of `idle` late.
    // The floor of 1 ms keeps a very small `idle` from making the timer spin with no delay.
    timer_.expires_after(
        std::max<std::chrono::milliseconds>(idle_ / 4, std::chrono::milliseconds(1)));
    // Holds only a weak reference, so a pending timer does not keep the pinger alive once its
    // socket is gone.
    timer_.async_wait([weak = weak_from_this()](error_code ec) {
      auto self = weak.lock();
      if (ec || !self || !self->drop_) return;
      self->tick();
    });
  }

  // With an idle time of 20 s, ticks come about every 5 s. A ping goes out once 10 s of watched
  // time have passed since the last pong, and if none arrives within 20 s of watched time after
  // that, the connection is dropped. Other traffic does not count as an answer here.
  void tick() {
    const Clock::duration now = watched();
    if (awaiting_ && now - ping_at_ >= idle_) {
      gone_ = true;
      // Moved out first because stop empties `drop_`, and stopped before the call so that nothing
      // is armed again. `gone_` is already set when the closed socket makes the pending read fail,
      // so serve can tell the cause.
      auto drop = std::move(drop_);
      stop();
      drop();
      return;
    }
    // A websocket allows one ping operation at a time. `awaiting_` alone would not ensure that,
    // since a pong can arrive before the completion of the send has been reported; `sending_`
    // covers that interval.
    if (!awaiting_ && !sending_ && now - last_answer_ >= idle_ / 2) {
      awaiting_ = true;
      sending_ = true;
      ping_at_ = now;
      ping_([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->sending_ = false;
      });
    }
    arm();
  }

  asio::steady_timer timer_;
  const std::chrono::milliseconds idle_;
  std::function<void(std::function<void()>)> ping_;
  std::function<void()> drop_;
  bool watching_ = false;
  Clock::time_point since_{};
  // This and the two durations below are readings of the watched clock, not instants, and may be
  // compared only with watched(). `since_` is the one real point in time, used while the watch is
  // on.
  Clock::duration watched_{};
  Clock::duration last_answer_{};
  Clock::duration ping_at_{};
  bool awaiting_ = false;
  bool sending_ = false;
  bool gone_ = false;
};

// Gives one stream type the Socket calls. `Next` is the layer under the websocket: the TCP stream
// itself, or TLS over it. The pinger takes its executor from `ws_`, so `ws_` has to stay declared
// before `pinger_`.
template <class Next>
class SocketOver final : public Socket {
 public:
  template <class... Args>
  SocketOver(std::chrono::milliseconds idle, Args&&... args)
      : ws_(std::forward<Args>(args)...),
        idle_(idle),
        pinger_(std::make_shared<Pinger>(ws_.get_executor(), idle)) {}
  SocketOver(const SocketOver&) = delete;
  SocketOver& operator=(const SocketOver&) = delete;
  // The functions given to the pinger capture this socket, so they must be gone before its members
  // are destroyed.
  ~SocketOver() override { pinger_->stop(); }

  websocket::stream<Next>& ws() { return ws_; }

  asio::awaitable<error_code> handshake(const Address& address) override {
    // From here the websocket keeps its own time.
    beast::get_lowest_layer(ws_).expires_never();
    // Also installs the handshake timeout, so it has to come before the handshake: the TCP layer's
    // own deadline was switched off just above and would no longer bound it.
    watch_peer(false);
    // The token travels in the query only; nothing beyond the handshake's own headers.
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& request) { request.erase(beast::http::field::user_agent); }));
    error_code ec;
    websocket::response_type answer;
    co_await ws_.async_handshake(answer, address.authority, address.target, redirect(ec));
    // Read before the error is returned, because a 401 answer also makes the handshake fail. If no
    // answer came at all, the response keeps its default status, which is not 401, and the failure
    // counts as one of the network.
    refused_ = answer.result() == beast::http::status::unauthorized;
    if (ec) co_return ec;
    // Control frames are delivered while a read is in progress, so pongs are seen only when serve
    // is reading. That matches the watched clock, which serve runs for just those stretches.
    ws_.control_callback([pinger = pinger_.get()](websocket::frame_type kind, auto) {
      if (kind == websocket::frame_type::pong) pinger->pong();
    });
    pinger_->start(
        [this](std::function<void()> sent) {
          ws_.async_ping({}, [sent = std::move(sent)](error_code) { sent(); });
        },
        [this] {
          // Closes the TCP socket directly, without a websocket closing handshake, since the peer
          // has stopped answering. The pending read then ends with an error.
          error_code ignored;
          beast::get_lowest_layer(ws_).socket().close(ignored);
        });
    co_return ec;
  }

  asio::awaitable<error_code> read(beast::flat_buffer& buffer) override {
    error_code ec;
    co_await ws_.async_read(buffer, redirect(ec));
    co_return ec;
  }

  [[nodiscard]] bool got_text() const override { return ws_.got_text(); }

  void watch_peer(bool on) override {
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = idle_;
    timeout.idle_timeout =
        on ? std::chrono::steady_clock::duration(idle_) : websocket::stream_base::none();
    timeout.keep_alive_pings = on;
    ws_.set_option(timeout);
    pinger_->watch(on);
  }

  [[nodiscard]] bool peer_gone() const override { return pinger_->gone(); }
  [[nodiscard]] bool refused() const override { return refused_; }

 private:
  websocket::stream<Next> ws_;
  std::chrono::milliseconds idle_;
  std::shared_ptr<Pinger> pinger_;
  bool refused_ = false;
};

using PlainSocket = SocketOver<beast::tcp_stream>;
using TlsSocket = SocketOver<beast::ssl_stream<beast::tcp_stream>>;

// One live task's state across all its reconnects. The generation is fixed at construction and
// goes along with the token lookup, each catch-up and each batch, binding them to the session the
// task was started for.
class Connection {
 public:
  Connection(std::shared_ptr<Inner> inner, Uuid workspace, std::uint64_t generation,
             LiveOptions options)
      : inner_(std::move(inner)),
        workspace_(workspace),
        generation_(generation),
        options_(std::move(options)) {}

  asio::awaitable<void> loop();

 private:
  asio::awaitable<Result<void>> session();
  asio::awaitable<Result<std::unique_ptr<Socket>>> connect(const Address& address);
  asio::awaitable<Result<void>> serve(Socket& socket);
  asio::awaitable<Result<void>> handle(std::string text);
  Result<ssl::context*> tls_context();
  void diagnose(const Diagnostic& diagnostic) const;

  std::shared_ptr<Inner> inner_;
  const Uuid workspace_;
  const std::uint64_t generation_;
  const LiveOptions options_;
  bool reached_live_ = false;
  std::unique_ptr<ssl::context> tls_;
};

asio::awaitable<void> Connection::loop() {
  unsigned failed = 0;
  for (;;) {
    inner_->notify_status(workspace_, LiveStatus::connecting);
    reached_live_ = false;
    Result<void> end = co_await session();
    // A connection that got as far as live starts the count afresh, so its loss is followed by the
    // shortest wait. Attempts that fail earlier keep adding up.
    if (reached_live_) failed = 0;
    // Trying again cannot help a session that has ended or been refused, so this is the one
    // failure that does not lead to another round.
    if (!end && end.error().is<CoreError::NotSignedIn>()) {
      inner_->notify_status(workspace_, LiveStatus::offline);
      co_return;
    }
    if (!end) {
      diagnose(Diagnostic{
          Diagnostic::Level::warning, "live connection dropped", {{"error", end.error().text()}}});
    }
    // Nobody's presence is known without a connection. The set is emptied before the listener is
    // told, so that a listener which reads it in response finds it already empty.
    inner_->with_online([](std::unordered_set<Uuid>& online) { online.clear(); });
    inner_->notify(workspace_, ChangedKinds::presence());
    inner_->notify_status(workspace_, LiveStatus::offline);

    const std::chrono::milliseconds wait = wait_after(++failed, options_.unit);
    diagnose(Diagnostic{Diagnostic::Level::debug,
                        "live connection waits",
                        {{"wait_ms", std::to_string(wait.count())}}});
    // Throws when the task is cancelled meanwhile, which ends it without a report.
    asio::steady_timer timer(co_await asio::this_coro::executor, wait);
    co_await timer.async_wait(asio::use_awaitable);
  }
}

asio::awaitable<Result<void>> Connection::session() {
  // Looked up anew for each attempt, not kept from the last one. It is percent-encoded below
  // because it becomes part of the address's query.
  VUSK_CO_TRY(std::string token, detail::bearer(*inner_, generation_));
  VUSK_CO_TRY(Address address,
              parse_address(inner_->api().ws_url(workspace_, encode_query_value(token))));
  VUSK_CO_TRY(std::unique_ptr<Socket> socket, co_await connect(address));
  error_code ec = co_await socket->handshake(address);
  co_await detail::stop_if_cancelled();
  // Must come before the general error check, which would turn a refused session into a network
  // failure and have loop retry it.
  if (ec && socket->refused()) co_return std::unexpected(CoreError::NotSignedIn{});
  if (ec) co_return std::unexpected(network(ec));
  co_return co_await serve(*socket);
}

asio::awaitable<Result<std::unique_ptr<Socket>>> Connection::connect(const Address& address) {
  auto executor = co_await asio::this_coro::executor;
  error_code ec;
  tcp::resolver resolver(executor);
  auto endpoints = co_await resolver.async_resolve(address.host, address.port, redirect(ec));
  co_await detail::stop_if_cancelled();
  if (ec) co_return std::unexpected(network(ec));

  if (!address.tls) {
    auto socket = std::make_unique<PlainSocket>(options_.idleTimeout, executor);
    auto& tcp_layer = beast::get_lowest_layer(socket->ws());
    tcp_layer.expires_after(options_.idleTimeout);
    co_await tcp_layer.async_connect(endpoints, redirect(ec));
    co_await detail::stop_if_cancelled();
    if (ec) co_return std::unexpected(network(ec));
    co_return std::unique_ptr<Socket>(std::move(socket));
  }

  VUSK_CO_TRY(ssl::context * context, tls_context());
  auto socket = std::make_unique<TlsSocket>(options_.idleTimeout, executor, *context);
  auto& tls_layer = socket->ws().next_layer();
  auto& tcp_layer = beast::get_lowest_layer(socket->ws());
  // One deadline for both the TCP connect and the TLS handshake below: it is not renewed between
  // them, so together they get a single idle period.
  tcp_layer.expires_after(options_.idleTimeout);
  co_await tcp_layer.async_connect(endpoints, redirect(ec));
  co_await detail::stop_if_cancelled();
  if (ec) co_return std::unexpected(network(ec));
  // Server name indication is for names only, never for address literals.
  if (!is_ip_literal(address.host) &&
      !SSL_set_tlsext_host_name(tls_layer.native_handle(), address.host.c_str())) {
    co_return std::unexpected(CoreError::Network{"the server name cannot be sent"});
  }
  // Checks that the certificate belongs to this host, on top of the chain check set in
  // tls_context. It has to be set before the handshake, which is when certificates are verified.
  tls_layer.set_verify_callback(ssl::host_name_verification(address.host));
  co_await tls_layer.async_handshake(ssl::stream_base::client, redirect(ec));
  co_await detail::stop_if_cancelled();
  if (ec) co_return std::unexpected(network(ec));
  co_return std::unique_ptr<Socket>(std::move(socket));
}

asio::awaitable<Result<void>> Connection::serve(Socket& socket) {
  // Frames the server sends meanwhile wait in the connection. (Awaited calls with arguments are
  // made in statements of their own: GCC 12 destroys an argument made inside a co_await twice.)
  auto first = catch_up_asio(inner_, workspace_, generation_);
  // The socket is opened before catching up so that changes made during the catch-up are already
  // queued on it. A failed catch-up ends the attempt before live is ever reported.
  VUSK_CO_TRY(std::int64_t seq, co_await std::move(first));
  (void)seq;
  inner_->notify_status(workspace_, LiveStatus::live);
  reached_live_ = true;

  beast::flat_buffer buffer;
  for (;;) {
    // The peer is watched only while reading: frames left unread during a long catch-up would
    // otherwise look like silence.
    socket.watch_peer(true);
    error_code ec = co_await socket.read(buffer);
    co_await detail::stop_if_cancelled();
    // Looked at before `ec`, since a drop by the pinger shows up in the read only as some socket
    // error.
    if (socket.peer_gone()) {
      co_return std::unexpected(CoreError::Network{"the server did not answer a ping in time"});
    }
    // An orderly close is a success, so loop logs no warning, but it still reports offline, waits
    // and reconnects.
    if (ec == websocket::error::closed) co_return Result<void>{};
    if (ec) co_return std::unexpected(network(ec));
    socket.watch_peer(false);
    if (!socket.got_text()) {
      // Reads append to the buffer, so it is emptied after every message; otherwise the next text
      // would begin with the old one. Binary messages are thrown away.
      buffer.clear();
      continue;
    }
    std::string text = beast::buffers_to_string(buffer.data());
    buffer.clear();
    auto handling = handle(std::move(text));
    // Awaited before the next read, so messages are handled strictly in the order they arrive. An
    // error here ends the connection.
    VUSK_CO_TRY_VOID(co_await std::move(handling));
  }
}

asio::awaitable<Result<void>> Connection::handle(std::string text) {
  auto event = read_server_event(text);
  // A message that cannot be read, or one for another workspace, is skipped and the connection
  // stays up.
  if (!event || workspace_of(*event) != workspace_) co_return Result<void>{};

  if (auto* snapshot = std::get_if<server_event::PresenceSnapshot>(&*event)) {
    // Built before the lock is taken; the old set goes after it is released.
    std::unordered_set<Uuid> online(snapshot->online.begin(), snapshot->online.end());
    inner_->with_online([&online](std::unordered_set<Uuid>& set) { set.swap(online); });
    inner_->notify(workspace_, ChangedKinds::presence());
    co_return Result<void>{};
  }
  if (auto* presence = std::get_if<server_event::Presence>(&*event)) {
    inner_->with_online([presence](std::unordered_set<Uuid>& set) {
      // Repeats do no harm: inserting someone already online or erasing someone absent leaves the
      // set as it was. The listener is told either way.
      if (presence->online) {
        set.insert(presence->user_id);
      } else {
        set.erase(presence->user_id);
      }
    });
    inner_->notify(workspace_, ChangedKinds::presence());
    co_return Result<void>{};
  }

  const auto& batch = std::get<server_event::Changes>(*event);
  VUSK_CO_TRY(ApplyOutcome outcome, apply_batch(*inner_, workspace_, batch.first_seq,
                                                batch.last_seq, batch.changes, generation_));
  // A gap means the batch cannot simply follow what is cached, so a fresh catch-up is run on the
  // same connection. An empty batch without a gap passes quietly, with no call to the listener.
  if (std::holds_alternative<Gap>(outcome)) {
    auto again = catch_up_asio(inner_, workspace_, generation_);
    VUSK_CO_TRY(std::int64_t seq, co_await std::move(again));
    (void)seq;
  } else if (!batch.changes.empty()) {
    inner_->notify(workspace_, kinds_of(batch.changes));
  }
  co_return Result<void>{};
}

Result<ssl::context*> Connection::tls_context() {
  // Built at the first TLS attempt and reused by later reconnects. `tls_` is assigned only after
  // every step has succeeded, so a failure leaves it empty and the next attempt builds it from the
  // start.
  if (tls_) return tls_.get();
  try {
    auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    context->set_default_verify_paths();
    context->set_verify_mode(ssl::verify_peer);
    tls_ = std::move(context);
  } catch (const boost::system::system_error& e) {
    return std::unexpected(network(e.code()));
  }
  return tls_.get();
}

void Connection::diagnose(const Diagnostic& diagnostic) const {
  if (options_.diagnostics) options_.diagnostics(diagnostic);
}

}  // namespace

VUSK_COROUTINE_FRAMES_BEGIN
// The body of the live task, for the session of `generation`: once that session has ended the
// task reports offline and stops, without writing anything.
asio::awaitable<void> run(std::shared_ptr<Inner> inner, Uuid workspace, std::uint64_t generation,
                          LiveOptions options) {
  // Lives in this coroutine's frame, so it stays valid across all the suspensions of loop. The
  // parameters are taken by value because the task outlasts the call that started it.
  Connection task(std::move(inner), workspace, generation, std::move(options));
  co_await task.loop();
}
VUSK_COROUTINE_FRAMES_END

std::chrono::milliseconds wait_after(unsigned failed, std::chrono::milliseconds unit) {
  // Doubles per failure up to the cap. With a unit of 1 s, failures 1 to 6 wait 1, 2, 4, 8, 16 and
  // 30 s, the last cut down from 32. The loop stops at the cap, so a large count neither overflows
  // nor costs more steps.
  std::chrono::milliseconds wait = unit;
  for (unsigned i = 1; i < failed && wait < kMaxWaitUnits * unit; ++i) {
    wait = std::min(wait * 2, kMaxWaitUnits * unit);
  }
  return wait;
}

std::string encode_query_value(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that bytes from 0x80 up are valid input for isalnum and give a correct high
  // digit. A plus sign, 0x2B, becomes %2B, and a two-byte UTF-8 character becomes two escapes.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

Result<Address> parse_address(std::string_view url) {
  Address address;
  std::string_view rest;
  if (url.starts_with("wss://")) {
    address.tls = true;
    rest = url.substr(6);
  } else if (url.starts_with("ws://")) {
    rest = url.substr(5);
  } else {
    return std::unexpected(
        CoreError::Network{"the live connection's address is neither wss:// nor ws://"});
  }

  const std::size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  std::string_view target = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  if (auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return invalid_address();

  std::string_view host, port;
  // Brackets keep the colons of an IPv6 address apart from the one before the port: "[::1]:9000"
  // gives host "::1" and port "9000". After the bracket only a colon or the end is accepted.
  if (authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return invalid_address();
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return invalid_address();
      port = after.substr(1);
    }
  } else {
    const std::size_t colon = authority.rfind(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (host.empty()) return invalid_address();
  // Covers both a missing port and an empty one, as in "host:".
  if (port.empty()) port = address.tls ? "443" : "80";
  // The length and digit checks also protect std::stoi, which would throw on text or on a number
  // too large for an int. At most 99999 reaches it, and the range check refuses what is above
  // 65535.
  if (port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return invalid_address();
  }
  if (const int number = std::stoi(std::string(port)); number < 1 || number > 65535) {
    return invalid_address();
  }

  if (!address.tls && !is_loopback_host(host)) {
    return std::unexpected(CoreError::Network{
        "an unencrypted live connection is only made to this computer; use wss://"});
  }
  address.host = host;
  address.port = port;
  // Kept as written, with brackets and port, because the websocket handshake sends it as the Host
  // header, while `host` alone serves for the lookup and the certificate check.
  address.authority = authority;
  address.target = target.empty()          ? "/"
                   : target.front() == '?' ? "/" + std::string(target)
                                           : std::string(target);
  return address;
}

}  // namespace live

// ---------------------------------------------------------------------------------------------
// Client operations

Result<void> VuskClient::startLive(std::string_view workspaceId) const {
  // Comes before stopLive, so an id that does not parse returns its error and leaves a running
  // live task alone.
  VUSK_TRY(Uuid workspace, parse_id(workspaceId));
  stopLive();
  // The task belongs to the session current now.
  const std::uint64_t generation = inner_->generation();
  replace_live(*this, spawn_cancellable(*runtime_,
                                        live::run(inner_, workspace, generation, options_->live)));
  return {};
}

}  // namespace vusk
