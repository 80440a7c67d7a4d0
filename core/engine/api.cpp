/*
 * Assembles the address, headers and body of each endpoint call, hands the request to the
 * transport and judges the answer. Paths supplied by a caller go through generic_url first, while
 * the dedicated calls join base_ with fixed text, ids and numbers, encoding a file name on the
 * way. JSON answers end in read, which falls back on answer_error for a failure status; calls that
 * return raw bytes test the status themselves. me and sync have their bodies in free Asio
 * coroutines, and the member functions wrap those into a Task. An error at one step is returned at
 * once, so the later steps do not run.
 */
#include "core/engine/api.h"

#include <fmt/format.h>

#include <map>

#include "core/engine/asio_bridge.h"
#include "core/engine/asio_forms.h"
#include "core/engine/text.h"

namespace vusk {

namespace asio = boost::asio;

// ---------------------------------------------------------------------------------------------
// Addresses

namespace {

// Gives 0 to 15, or -1 for a character that is not a hex digit; callers must rule out -1 before
// doing arithmetic with it. Both cases count: 'E' is lowered to 'e' and gives 4 + 10 = 14.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = ascii_lowercased(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A segment that a server or a proxy would take for "." or "..", literally or percent-encoded.
bool is_dot_segment(std::string_view segment) {
  // Decodes one level of percent-encoding and compares the result. For ".%2E" the dot is copied,
  // then 2 * 16 + 14 = 46 adds another dot, so the segment counts as "..". "%252e" decodes to
  // "%2e" and does not count.
  std::string decoded;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    // The length test keeps both digit reads inside the segment. A cut-off or malformed escape
    // such as "%2" or "%zz" is copied as plain characters.
    if (segment[i] == '%' && i + 2 < segment.size() && hex_value(segment[i + 1]) >= 0 &&
        hex_value(segment[i + 2]) >= 0) {
      decoded.push_back(
          static_cast<char>(hex_value(segment[i + 1]) * 16 + hex_value(segment[i + 2])));
      // Moves to the second digit; the loop's own increment then steps past it.
      i += 2;
    } else {
      decoded.push_back(segment[i]);
    }
  }
  return decoded == "." || decoded == "..";
}

constexpr char kHex[] = "0123456789ABCDEF";

// Takes an unsigned char so that bytes above 127 shift to a table index of 8 to 15; a negative
// value would index outside kHex. Byte 0xE9 gives "%E9".
void percent(unsigned char c, std::string& out) {
  out.push_back('%');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

// Spelled out as ASCII ranges, so the locale has no say and the bytes of a multi-byte UTF-8
// character are all percent-encoded.
bool ascii_alnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// The dot is kept as it is by the loop below, so "." and ".." would come out unchanged and have to
// be refused up front. Separators and percent signs are encoded: "a/b" becomes "a%2Fb" and "%2e"
// becomes "%252e", which is_dot_segment does not take for a dot.
Result<std::string> path_segment(std::string_view text) {
  if (text.empty() || text == "." || text == "..") {
    return std::unexpected(CoreError::Invalid{fmt::format("not a path segment: {}", text)});
  }
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      percent(c, out);
    }
  }
  return out;
}

// Differs from path_segment in the blank, in "*", which stays, and in "~", which becomes "%7E". A
// literal plus must be encoded because "+" stands for a blank: "a b+c" gives "a+b%2Bc". "&" and
// "=" are encoded too, so a value cannot start another query parameter.
std::string form_encode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (ascii_alnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      percent(c, out);
    }
  }
  return out;
}

// The table is built once, on the first call, and only read afterwards; C++ makes that
// initialisation thread-safe.
std::string status_line(std::uint16_t status) {
  static const std::map<std::uint16_t, std::string_view> kPhrases = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {102, "Processing"},
      {103, "Early Hints"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {208, "Already Reported"},
      {226, "IM Used"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Payload Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  // find rather than operator[], which a const map does not have. The number is padded to three
  // digits, so 7 would print as "007".
  auto it = kPhrases.find(status);
  return fmt::format("{:03} {}", status,
                     it == kPhrases.end() ? "<unknown status code>" : it->second);
}

// ---------------------------------------------------------------------------------------------
// The endpoint calls, each a request made and its answer judged

CoreError Api::answer_error(const HttpAnswer& answer) {
  // Tested before the body is parsed, so a 401 gives NotSignedIn whatever text came with it.
  if (answer.status == 401) return CoreError::NotSignedIn{};
  auto error = json::from_text<ApiError>(answer.body);
  // A body that does not parse as an ApiError, such as a proxy's HTML page, still gives a readable
  // message: "502 Bad Gateway".
  return CoreError::Server{answer.status,
                           error ? std::move(error->error) : status_line(answer.status)};
}

std::string Api::decoding_error(std::string_view url) {
  return fmt::format("error decoding response body for url ({})", url);
}

Result<std::string> Api::generic_url(std::string_view path) const {
  // Only the part before a query or fragment is split into segments, so dots in a query value are
  // allowed. Without either mark find_first_of returns npos and substr keeps the whole path.
  std::string_view route = path.substr(0, path.find_first_of("?#"));
  bool dots = false;
  // The bound includes route.size() so that the empty piece after a trailing slash is visited too;
  // the last piece sets start to size + 1, which ends the loop. "/v1/a/.." is seen as "", "v1",
  // "a" and "..", and the last one sets dots.
  for (std::size_t start = 0; start <= route.size();) {
    std::size_t end = route.find('/', start);
    if (end == std::string_view::npos) end = route.size();
    dots = dots || is_dot_segment(route.substr(start, end - start));
    start = end + 1;
  }
  // The slash after "v1" matters: "/v1" and "/v10/x" are both refused. A dot segment is refused
  // because it could lead back out of the prefix, as in "/v1/../x".
  if (!path.starts_with("/v1/") || dots) {
    return std::unexpected(CoreError::Invalid{fmt::format("not a server path: {}", path)});
  }
  return base_ + std::string(path);
}

// The body arrives as a Result so that post can pass on its own encoding failure; that error is
// returned first, before the path is looked at. The parameters are taken by value because the
// coroutine may outlive the caller's strings.
Task<Result<HttpAnswer>> Api::send_json(std::string path, std::optional<std::string> token,
                                        Result<std::string> body) const {
  if (!body) co_return std::unexpected(std::move(body).error());
  auto url = generic_url(path);
  if (!url) co_return std::unexpected(std::move(url).error());
  // Designated initialisers must follow the declaration order of Request's fields; a new field has
  // to be placed accordingly.
  Request request{.post = true,
                  .url = std::move(*url),
                  .token = std::move(token),
                  .content_type = "application/json",
                  .body = std::move(*body)};
  co_return co_await send(std::move(request));
}

Task<Result<std::string>> Api::get_bytes(std::string path, std::string token) const {
  auto url = generic_url(path);
  if (!url) co_return std::unexpected(std::move(url).error());
  Request request{.url = std::move(*url), .token = std::move(token), .file = true};
  auto answer = co_await send(std::move(request));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  // read is not used here because a successful body is raw bytes, not JSON. For the same reason a
  // failing body is not parsed, and the message comes from the status alone.
  if (answer->status >= 200 && answer->status <= 299) co_return std::move(answer->body);
  if (answer->status == 401) co_return std::unexpected(CoreError::NotSignedIn{});
  co_return std::unexpected(CoreError::Server{answer->status, status_line(answer->status)});
}

// Not a coroutine itself: it passes *this by reference into me_asio, so the Api must stay alive
// and in place until the Task has finished.
Task<Result<SessionResponse>> Api::me(std::string token) const {
  return from_asio(detail::ApiAccess::executor(*this), me_asio(*this, std::move(token)));
}

asio::awaitable<Result<SessionResponse>> me_asio(const Api& api, std::string token) {
  // The base has no trailing slash, since the constructor removes them, so joining gives exactly
  // one.
  Api::Request request{.url = api.base() + "/v1/me", .token = std::move(token)};
  auto answer = co_await detail::ApiAccess::send(api, std::move(request));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  co_return Api::read<SessionResponse>(*answer);
}

Task<Result<MutationResponse>> Api::mutate(std::string token, MutationRequest request) const {
  // JSON has no form for NaN or infinity, so such a request is refused before it is turned into
  // text and nothing is sent.
  if (has_non_finite(request)) {
    co_return std::unexpected(CoreError::Invalid{"a number in the request is not finite"});
  }
  Request post{.post = true,
               .url = base_ + "/v1/mutations",
               .token = std::move(token),
               .content_type = "application/json",
               .body = json::to_text(request)};
  auto answer = co_await send(std::move(post));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  co_return read<MutationResponse>(*answer);
}

// Wraps the Asio form as me does, with the same need for the Api to outlive the Task.
Task<Result<SyncResponse>> Api::sync(std::string token, Uuid workspace, std::int64_t after) const {
  return from_asio(detail::ApiAccess::executor(*this),
                   sync_asio(*this, std::move(token), workspace, after));
}

asio::awaitable<Result<SyncResponse>> sync_asio(const Api& api, std::string token, Uuid workspace,
                                                std::int64_t after) {
  // A UUID and a decimal integer hold no character that needs encoding, so they go into the
  // address directly; an `after` of 42 ends it in "sync?after=42".
  Api::Request request{
      .url = fmt::format("{}/v1/workspaces/{}/sync?after={}", api.base(), workspace.str(), after),
      .token = std::move(token)};
  auto answer = co_await detail::ApiAccess::send(api, std::move(request));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  co_return Api::read<SyncResponse>(*answer);
}

Task<Result<SessionResponse>> Api::dev_sign_in(std::string email, std::string name) const {
  const DevSignInRequest body{std::move(email), std::move(name)};
  // No token is set, because this call is what obtains a session; the answer has the same type as
  // that of me.
  Request request{.post = true,
                  .url = base_ + "/v1/auth/dev-sign-in",
                  .content_type = "application/json",
                  .body = json::to_text(body)};
  auto answer = co_await send(std::move(request));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  co_return read<SessionResponse>(*answer);
}

namespace {

// Shared by both upload forms so that their addresses agree. The name is free text and must be
// encoded: "a b.png" becomes "name=a+b.png". The page parameter is left out altogether when there
// is no page.
std::string upload_url(const std::string& base, const Uuid& workspace, std::string_view name,
                       const std::optional<Uuid>& page) {
  std::string url =
      fmt::format("{}/v1/workspaces/{}/files?name={}", base, workspace.str(), form_encode(name));
  if (page) url += "&page=" + page->str();
  return url;
}

}  // namespace

Task<Result<Attachment>> Api::upload(std::string token, Uuid workspace, std::string name,
                                     std::string mime, std::string path,
                                     std::optional<Uuid> page) const {
  // body_file takes the place of body, so the file's content is not loaded here; file = true
  // exempts the transfer from the deadline of the JSON requests.
  Request request{.post = true,
                  .url = upload_url(base_, workspace, name, page),
                  .token = std::move(token),
                  .content_type = std::move(mime),
                  .body_file = std::move(path),
                  .file = true};
  auto answer = co_await send(std::move(request));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  co_return read<Attachment>(*answer);
}

Task<Result<Attachment>> Api::upload_bytes(std::string token, Uuid workspace, std::string name,
                                           std::string mime, std::string bytes,
                                           std::optional<Uuid> page) const {
  // body_file stays unset, which makes the transport send `body`. The answer is the same
  // Attachment JSON as for upload.
  Request request{.post = true,
                  .url = upload_url(base_, workspace, name, page),
                  .token = std::move(token),
                  .content_type = std::move(mime),
                  .body = std::move(bytes),
                  .file = true};
  auto answer = co_await send(std::move(request));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  co_return read<Attachment>(*answer);
}

Task<Result<ImageResponse>> Api::upload_image(std::string token, std::string mime,
                                              std::string bytes) const {
  // The address names neither a workspace nor a file name; the content type is all that describes
  // the bytes.
  Request request{.post = true,
                  .url = base_ + "/v1/images",
                  .token = std::move(token),
                  .content_type = std::move(mime),
                  .body = std::move(bytes),
                  .file = true};
  auto answer = co_await send(std::move(request));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  co_return read<ImageResponse>(*answer);
}

Task<Result<std::string>> Api::image(std::string token, Uuid image) const {
  Request request{.url = fmt::format("{}/v1/images/{}", base_, image.str()),
                  .token = std::move(token),
                  .file = true};
  auto answer = co_await send(std::move(request));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  if (answer->status >= 200 && answer->status <= 299) co_return std::move(answer->body);
  // A 401 lands here as well, but the status is kept in the error, so a caller can still tell it
  // from a 404.
  co_return std::unexpected(CoreError::Server{answer->status, "that image isn't available"});
}

Task<Result<std::string>> Api::file_bytes(std::string token, Uuid file) const {
  Request request{.url = fmt::format("{}/v1/files/{}", base_, file.str()),
                  .token = std::move(token),
                  .file = true};
  auto answer = co_await send(std::move(request));
  if (!answer) co_return std::unexpected(std::move(answer).error());
  if (answer->status >= 200 && answer->status <= 299) co_return std::move(answer->body);
  // Has to come before the general return below, which would otherwise report a 401 as a missing
  // file.
  if (answer->status == 401) co_return std::unexpected(CoreError::NotSignedIn{});
  co_return std::unexpected(CoreError::Server{answer->status, "that file isn't available"});
}

std::string Api::ws_url(Uuid workspace, std::string_view token) const {
  std::string url;
  // Swaps the scheme and keeps the rest of the base, including a port or path: 8 and 7 are the
  // lengths of the two prefixes. A base with another scheme is used unchanged. This is text work
  // only; check_address is not called here.
  if (base_.starts_with("https://")) {
    url = "wss://" + base_.substr(8);
  } else if (base_.starts_with("http://")) {
    url = "ws://" + base_.substr(7);
  } else {
    url = base_;
  }
  return fmt::format("{}/v1/workspaces/{}/ws?token={}", url, workspace.str(), token);
}

std::string Api::page_live_base(Uuid workspace) const {
  std::string url = ws_url(workspace, "");
  // Must match the end of the format in ws_url, up to the token. If the two drift apart nothing is
  // stripped, and "/pages" lands in the query instead of the path. After one removal the text ends
  // in the workspace id, so the loop stops.
  constexpr std::string_view kTail = "/ws?token=";
  while (std::string_view(url).ends_with(kTail)) url.resize(url.size() - kTail.size());
  return url + "/pages";
}

}  // namespace vusk
