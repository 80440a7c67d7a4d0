#pragma once
// A workspace server on loopback, for tests and local development: the HTTP API, the live
// websocket, a change log per workspace, the page-editing sockets ("/v1/workspaces/{id}/pages/
// {page}?token=..."), and controls that let a test script the server's faults.
//
// One thread serves every connection; the controls may be called from any thread. Every append to
// a change log is pushed to the workspace's open sockets as one "changes" frame.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "localserver/store.h"
#include "protocol/json.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk::local {

struct Header {
  std::string name;
  std::string value;
};

// One request as it reached the server.
struct LoggedRequest {
  std::string method;
  std::string target;           // path and query as sent
  std::vector<Header> headers;  // in the order sent
  std::string body;             // the body bytes

  // The first header of that name (ASCII case ignored).
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
  [[nodiscard]] std::string path() const;  // the target without its query
};

// What a route handler sees.
struct Request {
  std::string method;
  std::string target;
  std::string path;
  std::map<std::string, std::string, std::less<>> query;  // form-decoded
  std::vector<Header> headers;
  std::string body;
  std::filesystem::path body_file;  // an upload's body, written to disk instead of `body`
  std::vector<std::string> params;  // the {...} captures of the route pattern, percent-decoded
  std::optional<Uuid> user;         // the signed-in person, on routes that take a token
  std::string token;

  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
  // The capture at `index` as an id; nothing when it does not parse.
  [[nodiscard]] std::optional<Uuid> id_param(std::size_t index) const;
};

struct Response {
  unsigned status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<Header> headers{};  // sent besides the content type (a redirect's Location)
  std::filesystem::path file{};   // when set, the body is this file's bytes

  static Response json(const json::Value& body, unsigned status = 200);
  // The ApiError form: {"error": message}.
  static Response error(unsigned status, std::string_view message);
  static Response bytes(std::string body, std::string content_type);
  static Response from_file(std::filesystem::path path, std::string content_type);
};

enum class Auth {
  none,   // no token needed (sign-in routes)
  token,  // "Authorization: Bearer {token}" of a live session, else 401
};

using Handler = std::function<Response(const Request&)>;

enum class Push { yes, no };
enum class Close {
  clean,  // a websocket close handshake
  reset,  // the TCP connection dropped without a close frame
};

struct Options {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;  // 0: any free port (read it with port())
  // Development sign-in makes the person a member of every workspace (and of its public
  // channels) with `join_role`.
  bool join_on_sign_in = false;
  // Development sign-in invites a person it makes to every live workspace with `join_role`, in
  // the owner's name, so that they choose in the workspace picker what to join.
  bool invite_on_sign_in = false;
  std::string join_role = "member";
  std::size_t page_size = 100;  // changes per sync page
  Store::Clock clock;           // the server's time; the system clock when empty
  // The room server that call joins name; empty: this server's own rooms,
  // "ws://{host}:{port}/v1/media/{call id}".
  std::string media_url;
  // How often the participants a room plays take a step.
  std::chrono::milliseconds media_tick{1000};
  // Bodies beyond these are refused with 413: JSON requests, and uploads of files and images.
  std::uint64_t json_limit = 16 << 20;
  std::uint64_t file_limit = 100 << 20;
  // How long a client may take to send a request's head (counted from when the server waits for
  // it, so also how long a kept-alive connection may idle), its body, and a call room socket's
  // first frame; a connection that takes longer is closed.
  std::chrono::milliseconds head_timeout{10'000};
  std::chrono::milliseconds body_timeout{30'000};
  std::chrono::milliseconds first_frame_timeout{10'000};
  // How far behind a socket may fall, in bytes waiting to be sent, before it is dropped.
  std::size_t socket_backlog = 8 << 20;
  // How many of the latest requests requests() keeps (each body up to 1 MiB); 0 keeps none.
  std::size_t request_log = 1000;
  // The SQLite file the server keeps its state in, its files in a folder beside it named
  // "{file}-files"; empty, everything is gone with the server.
  std::filesystem::path data;
};

class Server {
 public:
  explicit Server(Options options = {});
  // Stops serving: hung requests and open sockets are dropped, the thread is joined.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  [[nodiscard]] std::uint16_t port() const;
  // Writes the state to Options::data (done after every request that may change it, and when
  // the server stops).
  void save();
  [[nodiscard]] std::string url() const;  // "http://127.0.0.1:{port}"

  // Adds a route; a pattern segment "{name}" captures one path segment. Later routes with the
  // same method and pattern replace earlier ones.
  void route(std::string method, std::string pattern, Auth auth, Handler handler);

  // ---- the update feed: GET /updates/feed answers `body` from now on (404 until set)
  void set_update_feed(std::string body, std::string content_type = "application/json");

  // ---- data (changes made here are appended to the log and pushed unless told otherwise)
  Uuid add_person(std::string email, std::string name);
  std::string sign_in(Uuid person);  // a new token for the person
  // What a development sign-in does for the person (Options::join_on_sign_in and
  // Options::invite_on_sign_in); `newcomer`: the sign-in made them.
  void join_on_sign_in(Uuid person, bool newcomer);
  void revoke_token(std::string_view token);
  Uuid add_workspace(std::string name);
  // The member object's id.
  Uuid add_member(Uuid workspace, Uuid person, std::string_view role = "member");
  // Changes the member's role (appending the member change); false when not a member.
  bool set_role(Uuid workspace, Uuid person, std::string_view role);
  // Appends changes (their seq is assigned here) and returns the head afterwards.
  std::int64_t append(Uuid workspace, std::vector<Change> changes, Push push = Push::yes);
  // Upserts one shared object; its id is taken from data["id"].
  std::int64_t upsert(Uuid workspace, std::string_view kind, json::Value data,
                      Push push = Push::yes);
  [[nodiscard]] std::int64_t head(Uuid workspace) const;
  [[nodiscard]] std::optional<json::Value> object(Uuid workspace, std::string_view kind, Uuid id,
                                                  Uuid owner = {}) const;
  // Direct access to the data under the server's lock; f must not call back into the server.
  template <class F>
  decltype(auto) with_store(F&& f) {
    auto lock = lock_store();
    return std::forward<F>(f)(store_unlocked());
  }

  // ---- starting from another server
  // Takes what `other` holds now (people and tokens, workspaces with their logs, files, versions
  // and who it shows online) in place of this server's own, so that many servers start from one
  // seeding. Call it before any client connects; `other` goes on as it was.
  void copy_from(const Server& other);

  // ---- media rooms
  // What a join of `call` answers as the room's address.
  [[nodiscard]] std::string media_room_url(Uuid call) const;
  // A token that lets the person into the call's room.
  std::string grant_media(Uuid workspace, Uuid call, Uuid user, std::string name);
  // Whether the rooms play the participants that have no socket (on by default).
  void set_media_players(bool on);
  // The sockets in the call's room.
  [[nodiscard]] std::size_t media_peers(Uuid call) const;

  // ---- page versions, kept apart from the change log: replaces the page's list, used while the
  // page has no edits from its page-editing socket (those make its versions, states and all)
  void set_page_versions(Uuid workspace, Uuid page, std::vector<SavedVersion> versions);
  [[nodiscard]] std::vector<SavedVersion> page_versions(Uuid workspace, Uuid page) const;

  // ---- live sockets
  void push_text(Uuid workspace, std::string text);
  // A "changes" frame with the given numbers; `changes` is a JSON array sent as it is.
  void push_changes(Uuid workspace, std::int64_t first_seq, std::int64_t last_seq,
                    json::Value changes);
  // Pushes the logged changes first..last again, as one frame.
  void push_logged(Uuid workspace, std::int64_t first, std::int64_t last);
  void close_sockets(Uuid workspace, Close how = Close::clean);
  [[nodiscard]] std::size_t socket_count(Uuid workspace) const;
  bool wait_for_sockets(Uuid workspace, std::size_t count, std::chrono::milliseconds timeout);
  // Upgrades are answered with this status and an error body until called with nothing.
  void refuse_websockets(std::optional<unsigned> status = 503);
  // While set, a websocket that opens sends the head of a long text frame and then one byte of
  // it per `every`, and reads nothing, so the client's pings go unanswered. Called with nothing,
  // sockets opened later behave again.
  void trickle_websockets(std::optional<std::chrono::milliseconds> every);
  // Marks a person online without a socket (a presence frame goes out when that changes).
  void set_online(Uuid workspace, Uuid person, bool online);

  // ---- faults. `path` is a concrete path or a route pattern ("{id}" segments match any);
  // an empty method or "*" matches every method. Each control is used up by one request.
  void fail_next(std::string method, std::string path, unsigned status, std::string body = {},
                 std::string content_type = "application/json");
  // The request waits, unanswered, until release_hung() or the server stops.
  void hang_next(std::string method, std::string path);
  void release_hung();
  [[nodiscard]] std::size_t hung_count() const;
  // The connection is reset (TCP RST) instead of answering.
  void reset_next(std::string method, std::string path);
  // Answers 200 with `body`, its head at once and then one byte of the body per `every`: slow
  // but steady.
  void drip_next(std::string method, std::string path, std::string body,
                 std::chrono::milliseconds every, std::string content_type = "application/json");

  // ---- request log, the latest Options::request_log requests
  [[nodiscard]] std::vector<LoggedRequest> requests() const;
  [[nodiscard]] std::vector<LoggedRequest> requests(std::string_view method,
                                                    std::string_view path) const;
  void clear_requests();
  // Waits until a logged request matches; false on time-out.
  bool wait_for_request(std::string_view method, std::string_view path,
                        std::chrono::milliseconds timeout);

  struct Impl;

 private:
  [[nodiscard]] std::unique_lock<std::mutex> lock_store() const;
  [[nodiscard]] Store& store_unlocked();

  std::unique_ptr<Impl> impl_;
};

// True when `path` matches `pattern` segment by segment, "{...}" segments matching any segment.
[[nodiscard]] bool path_matches(std::string_view pattern, std::string_view path);

}  // namespace vusk::local
