#pragma once
// The server's HTTP API: the one door of the core to the workspace server. It builds every
// request (address, method, bearer token, body) and turns every answer into the expected record
// or one CoreError. It never retries, caches or reads the session: callers pass the token. The
// endpoint calls are in api.cpp; the transport under them (Api::send) is in http.cpp.
//
// Requests run on libcurl's multi interface, driven on the client's worker threads (its sockets
// and time-outs watched by the engine's I/O, core/engine/asio_forms.h), so the two core threads
// serve every exchange. Each request is a Task; the engine's cancellable Asio coroutines have Asio
// forms of the calls they make, and cancelling one of them abandons its request.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/engine/task.h"
#include "core/errors.h"
#include "core/options.h"
#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/sync.h"
#include "protocol/uuid.h"

namespace vusk {

// One HTTP answer, before it is judged.
struct HttpAnswer {
  std::uint16_t status = 0;
  std::string body;
  std::string url;  // the request's address (never holds a token)
};

// The limits of the requests; uploads read their file on the runtime's blocking pool.
struct HttpOptions : HttpLimits {};

class Runtime;

namespace detail {
class HttpEngine;
struct AddressCheck;
struct ApiAccess;
}  // namespace detail

// 127.0.0.0/8, ::1 (bracketed or not) and "localhost" in any case: the only hosts that plain
// http:// and ws:// may reach.
[[nodiscard]] bool is_loopback_host(std::string_view host);

// A text (a join code) as one path segment: every byte but ASCII letters, digits and "-._~"
// percent-encoded. "", "." and ".." are Invalid: they would name another path.
Result<std::string> path_segment(std::string_view text);

// An HTML form query value: letters, digits and "*-._" stay, a blank becomes "+", every other
// byte "%XX" in upper-case hex.
std::string form_encode(std::string_view text);

// "404 Not Found"; "599 <unknown status code>" for a status without a registered phrase.
std::string status_line(std::uint16_t status);

class Api {
 public:
  // Removes every trailing "/"; makes the one HTTP client (connection pool) of this Api, driven
  // on `runtime`'s workers. Nothing is checked here: a plain-text address to
  // another computer is refused by every request (check_address).
  Api(std::string_view server_url, Runtime& runtime, HttpOptions options = {});
  Api(Api&&) noexcept;
  Api& operator=(Api&&) noexcept;
  Api(const Api&) = delete;
  Api& operator=(const Api&) = delete;
  ~Api();

  [[nodiscard]] const std::string& base() const { return base_; }

  // Invalid when the base is "http://" to anything but this computer (127.0.0.0/8, ::1,
  // localhost); every request checks it before it is sent, and so must the live connection.
  // Decided at the first check, which loads the HTTP library; Network when it cannot be loaded.
  [[nodiscard]] Result<void> check_address() const;

  // Judges an answer whose body is JSON of type T: 2xx -> T or Network "error decoding response
  // body for url (...)"; 401 -> NotSignedIn; other -> Server(status, ApiError.error or the
  // status line).
  template <class T>
  static Result<T> read(const HttpAnswer& answer);
  static CoreError answer_error(const HttpAnswer& answer);
  static std::string decoding_error(std::string_view url);

  // Callers: GCC 12 destroys an aggregate or a lambda made inside a co_await expression twice,
  // so build request records (MutationRequest, a post body) as named variables first.

  // Generic calls: `path` begins with "/v1/" and has no "." or ".." segment (Invalid otherwise,
  // before any request); the bearer token only when given.
  template <class T>
  Task<Result<T>> get(std::string path, std::optional<std::string> token) const;
  template <class R, class B>
  Task<Result<R>> post(std::string path, std::optional<std::string> token, B body) const;
  // The raw body, as a file transfer (no deadline); 401 -> NotSignedIn, other non-2xx -> Server
  // with the status line.
  Task<Result<std::string>> get_bytes(std::string path, std::string token) const;

  // Dedicated calls.
  Task<Result<SessionResponse>> me(std::string token) const;
  Task<Result<MutationResponse>> mutate(std::string token, MutationRequest request) const;
  Task<Result<SyncResponse>> sync(std::string token, Uuid workspace, std::int64_t after) const;
  Task<Result<SessionResponse>> dev_sign_in(std::string email, std::string name) const;
  // Streams the file at `path` from disk as the body; a file that cannot be read is Storage.
  Task<Result<Attachment>> upload(std::string token, Uuid workspace, std::string name,
                                  std::string mime, std::string path,
                                  std::optional<Uuid> page) const;
  // The same with the bytes in memory.
  Task<Result<Attachment>> upload_bytes(std::string token, Uuid workspace, std::string name,
                                        std::string mime, std::string bytes,
                                        std::optional<Uuid> page) const;
  Task<Result<ImageResponse>> upload_image(std::string token, std::string mime,
                                           std::string bytes) const;
  // 401 and every other failure status: Server "that image isn't available".
  Task<Result<std::string>> image(std::string token, Uuid image) const;
  // 401: NotSignedIn; other failure statuses: Server "that file isn't available".
  Task<Result<std::string>> file_bytes(std::string token, Uuid file) const;

  [[nodiscard]] std::string ws_url(Uuid workspace, std::string_view token) const;
  [[nodiscard]] std::string page_live_base(Uuid workspace) const;

  // --- The transport under every call
  struct Request {
    bool post = false;
    std::string url{};
    std::optional<std::string> token{};
    std::optional<std::string> content_type{};
    std::string body{};
    std::optional<std::string> body_file{};  // streamed from disk in place of `body`
    // A file's bytes, up or down: bounded by the stall limit alone, not by the deadline of the
    // JSON requests.
    bool file = false;
  };
  // Network for a failure before or while the answer arrived, Storage when the body file
  // cannot be read, Invalid when the address is refused.
  Task<Result<HttpAnswer>> send(Request request) const;

 private:
  Result<std::string> generic_url(std::string_view path) const;
  Task<Result<HttpAnswer>> send_json(std::string path, std::optional<std::string> token,
                                     Result<std::string> body) const;

  friend struct detail::ApiAccess;

  std::string base_;
  std::unique_ptr<detail::AddressCheck> address_;
  std::shared_ptr<detail::HttpEngine> engine_;
};

// --- Template definitions

template <class T>
Result<T> Api::read(const HttpAnswer& answer) {
  if (answer.status < 200 || answer.status > 299) return std::unexpected(answer_error(answer));
  auto value = json::from_text<T>(answer.body);
  if (!value) return std::unexpected(CoreError::Network{decoding_error(answer.url)});
  return std::move(*value);
}

template <class T>
Task<Result<T>> Api::get(std::string path, std::optional<std::string> token) const {
  auto url = generic_url(path);
  if (!url) co_return std::unexpected(std::move(url).error());
  Request request{.url = std::move(*url), .token = std::move(token)};
  auto answer = co_await send(std::move(request));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  co_return read<T>(*answer);
}

template <class R, class B>
Task<Result<R>> Api::post(std::string path, std::optional<std::string> token, B body) const {
  Result<std::string> text;
  if (json::has_non_finite(body)) {
    text = std::unexpected(CoreError::Invalid{"a number in the request is not finite"});
  } else {
    text = json::to_text(body);
  }
  auto answer = co_await send_json(std::move(path), std::move(token), std::move(text));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  co_return read<R>(*answer);
}

}  // namespace vusk
