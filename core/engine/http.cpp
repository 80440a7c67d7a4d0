#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "core/engine/api.h"
#include "core/engine/asio_bridge.h"
#include "core/engine/asio_forms.h"
#include "core/engine/system_library.h"
#include "core/engine/text.h"
#include "protocol/coroutine_frames.h"

namespace vusk {

namespace asio = boost::asio;
using boost::system::error_code;

// ---------------------------------------------------------------------------------------------
// libcurl, opened at the first request rather than linked (see system_library.h)

namespace {

// Every curl function the core calls. Only their types come from the header: a direct call would
// not link.
struct Curl {
  Curl() {
    // Here, on whichever thread first needs curl, and no longer at the client's creation before
    // its threads exist: curl's global set-up is thread-safe from 7.84 on, and the static below
    // runs this once in front of every use.
    if (library.failure().empty() && global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      global_failure = "curl_global_init failed";
    }
  }

  // Why requests cannot be made; empty when they can.
  [[nodiscard]] std::string_view failure() const {
    return library.failure().empty() ? std::string_view(global_failure) : library.failure();
  }

  SystemLibrary library{"libcurl.so.4"};
  std::string global_failure;

#define VUSK_CURL(name) \
  decltype(::curl_##name)* name = library.function<decltype(::curl_##name)>("curl_" #name)
  VUSK_CURL(global_init);
  VUSK_CURL(free);
  VUSK_CURL(url);
  VUSK_CURL(url_set);
  VUSK_CURL(url_get);
  VUSK_CURL(url_cleanup);
  VUSK_CURL(multi_init);
  VUSK_CURL(multi_setopt);
  VUSK_CURL(multi_add_handle);
  VUSK_CURL(multi_remove_handle);
  VUSK_CURL(multi_socket_action);
  VUSK_CURL(multi_info_read);
  VUSK_CURL(multi_cleanup);
  VUSK_CURL(easy_init);
  VUSK_CURL(easy_setopt);
  VUSK_CURL(easy_getinfo);
  VUSK_CURL(easy_pause);
  VUSK_CURL(easy_cleanup);
  VUSK_CURL(slist_append);
  VUSK_CURL(slist_free_all);
#undef VUSK_CURL
};

// Loaded by the first caller; after a failure every caller gets the same one, with no new try.
// Only the address check asks before a transfer exists, and a request starts only when it passed:
// every other use has a transfer, so a library that loaded.
const Curl& curl() {
  static const Curl loaded;
  return loaded;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Addresses

bool is_loopback_host(std::string_view host) {
  if (ascii_lowercased(host) == "localhost") return true;
  std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2);
  }
  in6_addr v6{};
  return inet_pton(AF_INET6, text.c_str(), &v6) == 1 &&
         std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
}

// Named, not file-local: the engine's transfers hold one (see detail::http_parts below).
namespace http_parts {

struct UrlParts {
  std::string scheme;
  std::string host;  // lower case
  std::string port;  // the scheme's own when the address names none

  // The same origin: scheme, host and port.
  bool operator==(const UrlParts&) const = default;
};

}  // namespace http_parts
using http_parts::UrlParts;

namespace {

// Nothing when curl cannot read the address; a scheme-less address counts as https, as it is
// requested.
std::optional<UrlParts> url_parts(const std::string& url) {
  const Curl& lib = curl();
  CURLU* handle = lib.url();
  if (!handle) return std::nullopt;
  std::optional<UrlParts> parts;
  if (lib.url_set(handle, CURLUPART_URL, url.c_str(),
                  CURLU_DEFAULT_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (lib.url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        lib.url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      // A scheme curl does not know has no default port: the address's own or none.
      if (lib.url_get(handle, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) != CURLUE_OK) {
        port = nullptr;
      }
      parts = UrlParts{ascii_lowercased(scheme), ascii_lowercased(host), port ? port : ""};
    }
    lib.free(scheme);
    lib.free(host);
    lib.free(port);
  }
  lib.url_cleanup(handle);
  return parts;
}

// Plain text only to this computer. Other schemes are left to curl's protocol list.
bool plain_text_refused(const UrlParts& parts) {
  return parts.scheme == "http" && !is_loopback_host(parts.host);
}

bool header_safe(std::string_view value) {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

constexpr std::string_view kPlainTextRefused =
    "plain http:// is allowed only for a server on this computer; use https://";

}  // namespace

// ---------------------------------------------------------------------------------------------
// The engine: one curl multi handle driven on a strand of the client's io_context

namespace detail {

class HttpEngine;

// Named, not file-local: HttpEngine holds these, and GCC warns of a class holding file-local types
// outside the main file, which this source is in a unity build.
namespace http_parts {

constexpr std::size_t kChunk = 64 * 1024;

// What one transfer ended with.
struct HttpOutcome {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::optional<std::string> file_error;
};

using RequestDone = std::move_only_function<void(error_code, HttpOutcome)>;

// A body read from a file in chunks on the file executor while curl sends it.
struct Upload {
  Upload(int fd, asio::any_io_executor executor) : fd(fd), executor(std::move(executor)) {}
  Upload(const Upload&) = delete;
  Upload& operator=(const Upload&) = delete;
  ~Upload() {
    if (fd >= 0) ::close(fd);
  }

  int fd;
  asio::any_io_executor executor;
  std::vector<char> chunk;
  std::size_t pos = 0;
  bool eof = false;
  bool reading = false;
  bool paused = false;
  std::optional<std::string> error;
};

// One socket curl asked us to watch. The descriptor never owns the socket: curl closes it.
struct Watch {
  Watch(const asio::strand<asio::any_io_executor>& strand, curl_socket_t fd)
      : descriptor(strand), fd(fd) {
    error_code ec;
    descriptor.assign(fd, ec);
    ok = !ec;
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  ~Watch() { stop(); }

  void stop() {
    stopped = true;
    if (descriptor.is_open()) descriptor.release();
  }

  asio::posix::stream_descriptor descriptor;
  curl_socket_t fd;
  int what = 0;
  bool ok = false;
  bool reading = false;
  bool writing = false;
  bool stopped = false;
};

struct Transfer : std::enable_shared_from_this<Transfer> {
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl().easy_cleanup(easy);
    if (headers) curl().slist_free_all(headers);
  }

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;  // the request body when it is in memory; curl reads it in place
  std::string received;
  std::unique_ptr<Upload> upload;
  std::weak_ptr<HttpEngine> engine;
  RequestDone complete;
  std::optional<UrlParts> origin;  // of the server address; redirects stay within it
  long hop = -1;                   // the redirect count of the last request sent
  bool finished = false;           // on the engine's strand only
};

// Engines of one io_context, so that its shutdown can drop their sockets, timers and strands
// while the context's services still exist.
struct EngineRegistry {
  std::mutex mutex;
  bool down = false;
  std::vector<std::weak_ptr<HttpEngine>> engines;
};

class HttpService : public asio::execution_context::service {
 public:
  static asio::execution_context::id id;

  explicit HttpService(asio::execution_context& context)
      : service(context), registry(std::make_shared<EngineRegistry>()) {}

  std::shared_ptr<EngineRegistry> registry;

 private:
  void shutdown() override;
};

asio::execution_context::id HttpService::id;

}  // namespace http_parts
using namespace http_parts;

class HttpEngine : public std::enable_shared_from_this<HttpEngine> {
 public:
  using Strand = asio::strand<asio::any_io_executor>;

  static std::shared_ptr<HttpEngine> make(asio::any_io_executor executor,
                                          asio::any_io_executor file_executor,
                                          HttpOptions options) {
    auto& service = asio::use_service<HttpService>(asio::query(executor, asio::execution::context));
    auto engine = std::shared_ptr<HttpEngine>(new HttpEngine(
        std::move(executor), std::move(file_executor), std::move(options), service.registry));
    std::lock_guard lock(engine->registry_->mutex);
    std::erase_if(engine->registry_->engines, [](const auto& w) { return w.expired(); });
    engine->registry_->engines.push_back(engine);
    return engine;
  }

  HttpEngine(const HttpEngine&) = delete;
  HttpEngine& operator=(const HttpEngine&) = delete;

  ~HttpEngine() {
    bool down = false;
    {
      std::lock_guard lock(registry_->mutex);
      down = registry_->down;
    }
    // After the context's shutdown there is nothing left to release (see shutdown()).
    if (!down) release_io();
  }

  [[nodiscard]] const HttpOptions& options() const { return options_; }
  [[nodiscard]] const asio::any_io_executor& executor() const { return executor_; }
  [[nodiscard]] const asio::any_io_executor& file_executor() const { return file_executor_; }

  VUSK_COROUTINE_FRAMES_BEGIN
  asio::awaitable<HttpOutcome> perform(std::shared_ptr<Transfer> transfer) {
    auto self = shared_from_this();
    transfer->engine = self;
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    auto initiation = [self, transfer](auto handler) mutable {
      self->start(std::move(transfer), std::move(handler));
    };
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable),
                                            void(error_code, HttpOutcome)>(std::move(initiation),
                                                                           asio::use_awaitable);
  }
  VUSK_COROUTINE_FRAMES_END

  // The io_context is going away and no thread runs it any more: drop every socket, the timer,
  // the strand and the pending requests (their handlers are destroyed, never called).
  void shutdown() {
    std::map<CURL*, std::shared_ptr<Transfer>> dropped;
    dropped.swap(active_);
    // A request's handler holds the coroutine that holds the request: only dropping the handler
    // itself breaks that circle.
    std::vector<detail::RequestDone> handlers;
    for (auto& [easy, transfer] : dropped) {
      transfer->finished = true;
      handlers.push_back(std::move(transfer->complete));
      transfer->complete = nullptr;
    }
    release_io();
    strand_.reset();
    dropped.clear();
    handlers.clear();
  }

  // Reads the next chunk of an upload on the file executor and hands it over on the strand.
  void fetch(const std::shared_ptr<Transfer>& transfer) {
    Upload& upload = *transfer->upload;
    upload.reading = true;
    asio::post(upload.executor, [weak = weak_from_this(), transfer] {
      std::vector<char> data(kChunk);
      ssize_t n;
      do {
        n = ::read(transfer->upload->fd, data.data(), data.size());
      } while (n < 0 && errno == EINTR);
      std::optional<std::string> error;
      if (n < 0) error = std::error_code(errno, std::generic_category()).message();
      data.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      auto engine = weak.lock();
      if (!engine || !engine->strand_) return;
      asio::post(*engine->strand_,
                 [engine, transfer, data = std::move(data), error = std::move(error)]() mutable {
                   engine->deliver(transfer, std::move(data), std::move(error));
                 });
    });
  }

 private:
  HttpEngine(asio::any_io_executor executor, asio::any_io_executor file_executor,
             HttpOptions options, std::shared_ptr<EngineRegistry> registry)
      : executor_(std::move(executor)),
        file_executor_(std::move(file_executor)),
        options_(std::move(options)),
        registry_(std::move(registry)),
        strand_(asio::make_strand(executor_)),
        timer_(std::in_place, *strand_) {}

  // At the first transfer, on the strand: an engine that never sends leaves curl unloaded.
  bool open_multi() {
    if (multi_) return true;
    const Curl& lib = curl();
    multi_ = lib.multi_init();
    if (!multi_) return false;
    lib.multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &HttpEngine::on_socket);
    lib.multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    lib.multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &HttpEngine::on_timer);
    lib.multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    return true;
  }

  // Sockets go out of the reactor before curl closes them, so a reused descriptor number is
  // never mistaken for an old one.
  void release_io() {
    for (auto& [fd, watch] : sockets_) watch->stop();
    sockets_.clear();
    released_ = true;
    if (multi_) {
      const Curl& lib = curl();
      lib.multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, nullptr);
      lib.multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
      for (auto& [easy, transfer] : active_) lib.multi_remove_handle(multi_, easy);
      lib.multi_cleanup(multi_);
      multi_ = nullptr;
    }
    timer_.reset();
  }

  template <class Handler>
  void start(std::shared_ptr<Transfer> transfer, Handler handler) {
    auto slot = asio::get_associated_cancellation_slot(handler);
    auto executor = asio::get_associated_executor(handler, executor_);
    // Always posted: the awaiting coroutine never resumes inside curl's callbacks.
    transfer->complete = [executor, handler = std::move(handler)](error_code ec,
                                                                  HttpOutcome outcome) mutable {
      asio::post(executor,
                 [handler = std::move(handler), ec, outcome = std::move(outcome)]() mutable {
                   std::move(handler)(ec, std::move(outcome));
                 });
    };
    if (slot.is_connected()) {
      slot.assign([weak_engine = weak_from_this(),
                   weak = std::weak_ptr<Transfer>(transfer)](asio::cancellation_type type) {
        if (type == asio::cancellation_type::none) return;
        auto engine = weak_engine.lock();
        if (!engine || !engine->strand_) return;
        asio::post(*engine->strand_, [engine, weak] {
          if (auto t = weak.lock()) engine->cancel(t);
        });
      });
    }
    asio::post(*strand_, [self = shared_from_this(), transfer = std::move(transfer)] {
      self->add(transfer);
    });
  }

  void add(const std::shared_ptr<Transfer>& transfer) {
    if (transfer->finished || released_) return;
    if (!open_multi() || curl().multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
      HttpOutcome outcome;
      outcome.code = CURLE_FAILED_INIT;
      finish(transfer, {}, std::move(outcome));
      return;
    }
    active_[transfer->easy] = transfer;
  }

  void cancel(const std::shared_ptr<Transfer>& transfer) {
    if (transfer->finished) return;
    if (active_.erase(transfer->easy) && multi_) {
      curl().multi_remove_handle(multi_, transfer->easy);
    }
    finish(transfer, asio::error::operation_aborted, {});
  }

  static void finish(const std::shared_ptr<Transfer>& transfer, error_code ec,
                     HttpOutcome outcome) {
    transfer->finished = true;
    RequestDone complete = std::move(transfer->complete);
    transfer->complete = nullptr;
    if (complete) complete(ec, std::move(outcome));
  }

  void deliver(const std::shared_ptr<Transfer>& transfer, std::vector<char> data,
               std::optional<std::string> error) {
    Upload& upload = *transfer->upload;
    upload.reading = false;
    if (transfer->finished) return;
    if (error) {
      upload.error = std::move(error);
    } else if (data.empty()) {
      upload.eof = true;
    } else {
      upload.chunk = std::move(data);
      upload.pos = 0;
    }
    if (upload.paused) {
      upload.paused = false;
      curl().easy_pause(transfer->easy, CURLPAUSE_CONT);
      drain();
    }
  }

  void action(curl_socket_t fd, int mask) {
    if (!multi_) return;
    int running = 0;
    curl().multi_socket_action(multi_, fd, mask, &running);
    drain();
  }

  void drain() {
    if (!multi_) return;
    const Curl& lib = curl();
    int left = 0;
    while (CURLMsg* message = lib.multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      HttpOutcome outcome;
      outcome.code = message->data.result;
      auto it = active_.find(easy);
      if (it == active_.end()) continue;
      std::shared_ptr<Transfer> transfer = std::move(it->second);
      active_.erase(it);
      lib.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.status);
      lib.multi_remove_handle(multi_, easy);
      outcome.body = std::move(transfer->received);
      if (transfer->upload) outcome.file_error = transfer->upload->error;
      finish(transfer, {}, std::move(outcome));
    }
  }

  static int on_socket(CURL*, curl_socket_t fd, int what, void* self, void*) {
    static_cast<HttpEngine*>(self)->watch(fd, what);
    return 0;
  }

  static int on_timer(CURLM*, long timeout_ms, void* self) {
    static_cast<HttpEngine*>(self)->schedule(timeout_ms);
    return 0;
  }

  void watch(curl_socket_t fd, int what) {
    if (what == CURL_POLL_REMOVE) {
      if (auto it = sockets_.find(fd); it != sockets_.end()) {
        it->second->stop();
        sockets_.erase(it);
      }
      return;
    }
    auto& watch = sockets_[fd];
    if (!watch) watch = std::make_shared<Watch>(*strand_, fd);
    watch->what = what;
    if (!watch->ok) {
      // The reactor refused the socket; let curl find out what is wrong with it.
      asio::post(*strand_, [weak = weak_from_this(), fd] {
        if (auto engine = weak.lock()) engine->action(fd, CURL_CSELECT_ERR);
      });
      return;
    }
    arm(watch);
  }

  void arm(const std::shared_ptr<Watch>& watch) {
    using asio::posix::descriptor_base;
    if ((watch->what & CURL_POLL_IN) && !watch->reading) {
      watch->reading = true;
      watch->descriptor.async_wait(descriptor_base::wait_read,
                                   [weak = weak_from_this(), watch](error_code ec) {
                                     watch->reading = false;
                                     if (auto engine = weak.lock()) {
                                       engine->ready(watch, CURL_CSELECT_IN, ec);
                                     }
                                   });
    }
    if ((watch->what & CURL_POLL_OUT) && !watch->writing) {
      watch->writing = true;
      watch->descriptor.async_wait(descriptor_base::wait_write,
                                   [weak = weak_from_this(), watch](error_code ec) {
                                     watch->writing = false;
                                     if (auto engine = weak.lock()) {
                                       engine->ready(watch, CURL_CSELECT_OUT, ec);
                                     }
                                   });
    }
  }

  void ready(const std::shared_ptr<Watch>& watch, int mask, error_code ec) {
    if (watch->stopped || ec == asio::error::operation_aborted) return;
    action(watch->fd, ec ? CURL_CSELECT_ERR : mask);
    if (!watch->stopped) arm(watch);
  }

  void schedule(long timeout_ms) {
    if (!timer_) return;
    if (timeout_ms < 0) {
      timer_->cancel();
      return;
    }
    timer_->expires_after(std::chrono::milliseconds(timeout_ms));
    timer_->async_wait([weak = weak_from_this()](error_code ec) {
      if (ec) return;  // replaced by a newer time-out, or cancelled
      if (auto engine = weak.lock()) engine->action(CURL_SOCKET_TIMEOUT, 0);
    });
  }

  asio::any_io_executor executor_;
  asio::any_io_executor file_executor_;
  HttpOptions options_;
  std::shared_ptr<EngineRegistry> registry_;
  std::optional<Strand> strand_;
  std::optional<asio::steady_timer> timer_;
  CURLM* multi_ = nullptr;  // made by the first transfer
  bool released_ = false;
  std::map<curl_socket_t, std::shared_ptr<Watch>> sockets_;
  std::map<CURL*, std::shared_ptr<Transfer>> active_;
};

namespace http_parts {

void HttpService::shutdown() {
  std::vector<std::shared_ptr<HttpEngine>> engines;
  {
    std::lock_guard lock(registry->mutex);
    registry->down = true;
    for (auto& weak : registry->engines) {
      if (auto engine = weak.lock()) engines.push_back(std::move(engine));
    }
    registry->engines.clear();
  }
  // Held until each is done: dropping a request's handler can release the engine's last owner.
  for (auto& engine : engines) engine->shutdown();
}

}  // namespace http_parts

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The transport under every call: one request as a curl transfer on the engine

namespace {

using detail::HttpOutcome;
using detail::Transfer;

size_t on_write(char* data, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->received.append(data, size * count);
  return size * count;
}

size_t on_read(char* buffer, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  auto& upload = *transfer->upload;
  if (upload.error) return CURL_READFUNC_ABORT;
  if (upload.pos < upload.chunk.size()) {
    std::size_t n = std::min(size * count, upload.chunk.size() - upload.pos);
    std::memcpy(buffer, upload.chunk.data() + upload.pos, n);
    upload.pos += n;
    // Read ahead while curl sends what it has.
    if (upload.pos == upload.chunk.size() && !upload.eof && !upload.reading) {
      if (auto engine = transfer->engine.lock()) engine->fetch(transfer->shared_from_this());
    }
    return n;
  }
  if (upload.eof) return 0;
  if (!upload.reading) {
    auto engine = transfer->engine.lock();
    if (!engine) return CURL_READFUNC_ABORT;
    engine->fetch(transfer->shared_from_this());
  }
  upload.paused = true;
  return CURL_READFUNC_PAUSE;
}

// Before every request curl sends. Plain text only to this computer; a redirect only within the
// origin of the server address, so that no other host's answer is ever read as the server's;
// and no second try of the same hop, which curl makes by itself when a reused connection died
// before an answer came (the server may have acted on the first).
int on_prereq(void* user, char*, char*, int, int) {
  auto* transfer = static_cast<Transfer*>(user);
  const Curl& lib = curl();
  long hop = 0;
  lib.easy_getinfo(transfer->easy, CURLINFO_REDIRECT_COUNT, &hop);
  if (hop == transfer->hop) return CURL_PREREQFUNC_ABORT;
  transfer->hop = hop;
  char* url = nullptr;
  if (lib.easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url) {
    return CURL_PREREQFUNC_ABORT;
  }
  auto parts = url_parts(url);
  if (!parts || plain_text_refused(*parts)) return CURL_PREREQFUNC_ABORT;
  if (hop > 0 && parts != transfer->origin) return CURL_PREREQFUNC_ABORT;
  return CURL_PREREQFUNC_OK;
}

struct OpenedFile {
  int fd = -1;
  std::int64_t size = 0;
  std::string error;
};

asio::awaitable<OpenedFile> open_for_upload(std::string path) {
  OpenedFile file;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    file.error = std::error_code(errno, std::generic_category()).message();
    co_return file;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    file.error = std::error_code(errno, std::generic_category()).message();
    ::close(fd);
    co_return file;
  }
  if (!S_ISREG(info.st_mode)) {
    file.error = S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory).message()
                                       : std::string("not a regular file");
    ::close(fd);
    co_return file;
  }
  file.fd = fd;
  file.size = info.st_size;
  co_return file;
}

template <class T>
void set(CURL* easy, CURLoption option, T value) {
  curl().easy_setopt(easy, option, value);
}

}  // namespace

namespace detail {

// What the server address allows, read at the first check rather than at construction: reading
// it takes curl's parser, and curl is not loaded before a request needs it.
struct AddressCheck {
  std::once_flag once;
  Result<void> verdict;
  std::optional<UrlParts> origin;
};

}  // namespace detail

Api::Api(std::string_view server_url, Runtime& runtime, HttpOptions options)
    : address_(std::make_unique<detail::AddressCheck>()) {
  while (!server_url.empty() && server_url.back() == '/') server_url.remove_suffix(1);
  base_ = server_url;
  engine_ =
      detail::HttpEngine::make(io_executor(runtime), pool_executor(runtime), std::move(options));
}

Api::Api(Api&&) noexcept = default;
Api& Api::operator=(Api&&) noexcept = default;
Api::~Api() = default;

Result<void> Api::check_address() const {
  detail::AddressCheck& check = *address_;
  std::call_once(check.once, [&] {
    if (auto failure = curl().failure(); !failure.empty()) {
      check.verdict = std::unexpected(
          CoreError::Network{fmt::format("the HTTP library could not be loaded ({})", failure)});
      return;
    }
    check.origin = url_parts(base_);
    if (check.origin && plain_text_refused(*check.origin)) {
      check.verdict = std::unexpected(CoreError::Invalid{std::string(kPlainTextRefused)});
    }
  });
  return check.verdict;
}

Task<Result<HttpAnswer>> Api::send(Request request) const {
  return from_asio(engine_->executor(), detail::ApiAccess::send(*this, std::move(request)));
}

namespace detail {

asio::any_io_executor ApiAccess::executor(const Api& api) { return api.engine_->executor(); }

VUSK_COROUTINE_FRAMES_BEGIN
asio::awaitable<Result<HttpAnswer>> ApiAccess::send(const Api& api, Api::Request request) {
  const auto& base_ = api.base_;
  if (auto allowed = api.check_address(); !allowed) co_return std::unexpected(allowed.error());
  if ((request.token && !header_safe(*request.token)) ||
      (request.content_type && !header_safe(*request.content_type))) {
    co_return std::unexpected(CoreError::Invalid{"a header of the request holds a line break"});
  }
  auto engine = api.engine_;
  const HttpOptions& options = engine->options();

  auto transfer = std::make_shared<Transfer>();
  std::int64_t upload_size = 0;
  if (request.body_file) {
    OpenedFile file = co_await asio::co_spawn(
        engine->file_executor(), open_for_upload(*request.body_file), asio::use_awaitable);
    if (file.fd < 0) co_return std::unexpected(CoreError::Storage{std::move(file.error)});
    transfer->upload = std::make_unique<detail::Upload>(file.fd, engine->file_executor());
    upload_size = file.size;
  }

  CURL* easy = curl().easy_init();
  if (!easy) co_return std::unexpected(CoreError::Network{"the HTTP client could not start"});
  transfer->easy = easy;
  transfer->origin = api.address_->origin;
  const bool https = base_.starts_with("https://");
  set(easy, CURLOPT_URL, request.url.c_str());
  set(easy, CURLOPT_NOSIGNAL, 1L);
  set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  set(easy, CURLOPT_DEFAULT_PROTOCOL, "https");
  set(easy, CURLOPT_FOLLOWLOCATION, 1L);
  set(easy, CURLOPT_MAXREDIRS, 10L);
  // An https server is never followed to plain text.
  set(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  set(easy, CURLOPT_PREREQFUNCTION, &on_prereq);
  set(easy, CURLOPT_PREREQDATA, transfer.get());
  set(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  set(easy, CURLOPT_LOW_SPEED_LIMIT, options.stallBytesPerSecond);
  set(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTime.count()));
  if (!request.file) {
    set(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.requestTimeout.count()));
  }
  set(easy, CURLOPT_TCP_KEEPALIVE, 1L);
  set(easy, CURLOPT_TCP_KEEPIDLE, 30L);
  set(easy, CURLOPT_TCP_KEEPINTVL, 15L);
  set(easy, CURLOPT_WRITEFUNCTION, &on_write);
  set(easy, CURLOPT_WRITEDATA, transfer.get());

  // curl keeps a custom Authorization header from every other host, port and scheme.
  auto add_header = [&](const std::string& line) {
    transfer->headers = curl().slist_append(transfer->headers, line.c_str());
  };
  add_header("Expect:");
  if (request.token) add_header("Authorization: Bearer " + *request.token);
  if (request.content_type) add_header("Content-Type: " + *request.content_type);
  set(easy, CURLOPT_HTTPHEADER, transfer->headers);

  if (request.post) {
    set(easy, CURLOPT_POST, 1L);
    if (transfer->upload) {
      set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload_size));
      set(easy, CURLOPT_READFUNCTION, &on_read);
      set(easy, CURLOPT_READDATA, transfer.get());
    } else {
      transfer->body = std::move(request.body);
      set(easy, CURLOPT_POSTFIELDS, transfer->body.data());
      set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
    }
  }

  HttpOutcome outcome = co_await engine->perform(transfer);
  if (outcome.file_error) co_return std::unexpected(CoreError::Storage{*outcome.file_error});
  if (outcome.code != CURLE_OK) {
    // An answer that had begun to arrive (anything but a redirect) failed in its body.
    const bool answered = outcome.status >= 200 && !(outcome.status >= 300 && outcome.status < 400);
    co_return std::unexpected(CoreError::Network{fmt::format(
        "{} for url ({})", answered ? "error reading response body" : "error sending request",
        request.url)});
  }
  co_return HttpAnswer{static_cast<std::uint16_t>(outcome.status), std::move(outcome.body),
                       std::move(request.url)};
}
VUSK_COROUTINE_FRAMES_END

}  // namespace detail

}  // namespace vusk
