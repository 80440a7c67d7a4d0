/*
 * Runs a workspace server on one io thread and lets other threads work on the same data through
 * Server's methods. The constructor registers the routes, then opens the storage and the listening
 * socket, and starts the thread last. Route handlers and outside callers share one Store, guarded
 * by store_mu. A logged change comes back from the store as a batch, which is handed to deliver
 * after the lock is released, unless the caller asks for no push. On destruction the thread is
 * stopped first and the state saved afterwards.
 */
#include <fmt/format.h>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <cstdio>
#include <limits>

#include "localserver/mutations.h"
#include "localserver/routes.h"
#include "localserver/server_p.h"

namespace vusk::local {

// Stored state is loaded before the socket opens, so the first request already finds it. A folder
// that cannot be made or an address that cannot be bound throws from here, before the thread
// exists.
void Server::Impl::start() {
  if (!options.data.empty()) {
    files_dir = options.data.string() + "-files";
    std::filesystem::create_directories(files_dir);
    database = std::make_unique<Database>(options.data);
    database->load(store);
  }
  if (files_dir.empty()) {
    std::string folder = (std::filesystem::temp_directory_path() / "vusk-local-XXXXXX").string();
    // mkdtemp writes the name it chose over the six X's, which is why it gets the string's own
    // buffer.
    if (!::mkdtemp(folder.data())) throw std::runtime_error("cannot make a folder for files");
    files_dir = folder;
    // Marks the folder for removal in stop(); the folder beside a data file is never marked and
    // stays for the next start.
    own_files_dir = true;
  }
  store.set_files_dir(files_dir);
  tcp::endpoint endpoint(asio::ip::make_address(options.host), options.port);
  acceptor.open(endpoint.protocol());
  // Has to be set before bind. It lets a restarted server take the same port while old connections
  // still linger in TIME_WAIT.
  acceptor.set_option(asio::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(asio::socket_base::max_listen_connections);
  // With port 0 the system picks one during bind, so the real number has to be read back; port()
  // and url() report this value.
  bound_port = acceptor.local_endpoint().port();
  // Both coroutines are spawned before run() is called, since run() returns as soon as it has no
  // work left.
  asio::co_spawn(ioc, accept_loop(), report_exception);
  asio::co_spawn(ioc, media_ticks(), report_exception);
  thread = std::thread([this] {
    ioc.run();
    // Tells stop() that run() has returned; a thread's join has no time limit, a future's wait
    // has.
    done.set_value();
  });
}

// Can run once per server, because a promise gives out its future a single time.
void Server::Impl::stop() {
  auto finished = done.get_future();
  on_io([this] { shutdown_io(); });
  // Everything winds down once its socket or timer is gone; a task that does not is cut off.
  if (finished.wait_for(std::chrono::seconds(5)) != std::future_status::ready) ioc.stop();
  // Joined before the folder goes, so that the io thread no longer uses the files.
  thread.join();
  std::error_code ec;
  // The error code form keeps a failed removal from throwing out of Server's destructor.
  if (own_files_dir) std::filesystem::remove_all(files_dir, ec);
}

// Runs on the io thread, where these sockets and timers live. Closing and cancelling ends the
// waits that would keep run() from returning.
void Server::Impl::shutdown_io() {
  stopping = true;
  boost::system::error_code ec;
  acceptor.close(ec);
  // The list holds weak pointers, so a connection that has already ended is passed over.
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

// Works in three steps: read who is online on the other server's io thread, copy store and files
// under both locks, then set who is online on this server's thread. The caller blocks until all
// are done.
void Server::copy_from(const Server& other) {
  // Who shows online lives on each server's io thread.
  const auto on_io_and_wait = [](Impl& impl, auto f) {
    // The wait makes the handed-over call a blocking one, which the captures by reference depend
    // on.
    std::promise<void> ran;
    auto done = ran.get_future();
    impl.on_io([&] {
      f();
      ran.set_value();
    });
    done.wait();
  };
  std::map<Uuid, std::set<Uuid>> online;
  on_io_and_wait(*other.impl_, [&] { online = other.impl_->virtual_online; });
  {
    // Takes both mutexes without a fixed order between them, so two servers copying from each
    // other cannot deadlock. `other` must be a different server, as the two mutexes have to be
    // distinct.
    std::scoped_lock lock(impl_->store_mu, other.impl_->store_mu);
    impl_->store.copy_contents(other.impl_->store);
    namespace fs = std::filesystem;
    // Copied while the locks are held, so the files match the store's records of them. Files of
    // the same name are replaced; others already in this folder stay.
    for (const auto& entry : fs::directory_iterator(other.impl_->files_dir)) {
      fs::copy(entry.path(), impl_->files_dir / entry.path().filename(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // Calls the database directly, because Impl::save would lock store_mu a second time.
    if (impl_->database) impl_->database->save(impl_->store);
  }
  on_io_and_wait(*impl_, [&] { impl_->virtual_online = std::move(online); });
}

// Does nothing when the server was started without a data file.
void Server::Impl::save() {
  std::lock_guard lock(store_mu);
  if (database) database->save(store);
}

// ---------------------------------------------------------------------------------------------
// The endpoints

namespace {

// The workspace of capture 0, checked to exist and to hold the person as a member.
Outcome<Uuid> member_workspace(const Store& store, const Request& req) {
  // The caller holds store_mu, and the route must be one that takes a token, since the user is
  // read without a check. An id that does not parse gives the same 404 as an unknown or deleted
  // workspace.
  auto id = req.id_param(0);
  const WorkspaceState* ws = id ? store.workspace(*id) : nullptr;
  if (!ws || ws->deleted) return std::unexpected(Refusal{404, "no such workspace"});
  if (!store.member(*id, *req.user)) {
    return std::unexpected(Refusal{403, "not a member of this workspace"});
  }
  return *id;
}

Response refused(const Refusal& r) { return Response::error(r.status, r.message); }

// Reads an optional minus and decimal digits; a plus sign, a space or a lone "-" gives nothing.
std::optional<std::int64_t> parse_int(std::string_view s) {
  // Twenty characters are a sign and nineteen digits, the longest form a 64-bit value has.
  if (s.empty() || s.size() > 20) return std::nullopt;
  std::int64_t v = 0;
  bool negative = s.front() == '-';
  std::size_t i = negative ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    int d = s[i] - '0';
    // Tested before multiplying, so v never overflows. With v at 922337203685477580, a 7 reaches
    // the maximum and passes, while an 8 lowers the bound to 922337203685477579 and is refused.
    // The digits are built up as a positive number, so the lowest 64-bit value is refused too.
    if (v > (std::numeric_limits<std::int64_t>::max() - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return negative ? -v : v;
}

}  // namespace

// Called before the io thread starts. The handlers lock store_mu around their work on the store,
// and those that produce batches let go of it before calling deliver.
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
    // The body may also be an array of exactly two, the e-mail address first and the name second.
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
      // The name counts for a new person; someone already known keeps the name they have.
      Uuid id = known ? known->id : store.add_person(email->as_string(), name->as_string());
      // Done before the session is built, so the answer is made from a store that already holds
      // the new memberships.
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
    // Without the parameter the page starts after 0; a malformed number is refused and not taken
    // as 0.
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

  // Takes no token, so a plain GET gets this 426 and not a 401.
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
    // Name and page are checked before the lock is taken, so a bad request does not hold up the
    // store.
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
    // The bytes already lie on disk in body_file; the store is given the path, not the content.
    return Response::json(store.take_upload(std::move(file), req.body_file));
  });

  add("GET", "/v1/files/{id}", Auth::token, [this](const Request& req) {
    auto id = req.id_param(0);
    std::lock_guard lock(store_mu);
    const StoredFile* file = id ? store.file(*id) : nullptr;
    if (!file || !file->workspace) return Response::error(404, "no such file");
    if (!store.member(*file->workspace, *req.user)) return Response::error(403, "not allowed");
    // A member who may not read the file gets the same 404 as for one that does not exist, so the
    // answer does not reveal it.
    if (!store.may_read(*file, *req.user)) return Response::error(404, "no such file");
    return Response::from_file(store.file_path(*file), file->mime);
  });

  add("POST", "/v1/images", Auth::token, [this](const Request& req) {
    std::lock_guard lock(store_mu);
    // An image has no workspace, and that tells the two kinds apart: the files route refuses a
    // record without one, the images route a record with one.
    StoredFile file{
        Uuid::new_v7(), *req.user, std::nullopt,
        std::nullopt,   "image",   req.header("content-type").value_or("application/octet-stream")};
    // Read before the record is moved into the store.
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
  // All routes are in place before start(), because requests can arrive as soon as the thread
  // runs.
  impl_->add_builtin_routes();
  add_account_routes(*this);
  add_administration_routes(*this);
  add_version_routes(*this);
  add_call_routes(*this);
  impl_->start();
}

Server::~Server() {
  // Stopping first means no request can change the store while it is saved. A failed save is
  // printed, since an exception leaving a destructor would end the program.
  impl_->stop();
  try {
    impl_->save();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vusk-local-server: %s\n", e.what());
  }
}

void Server::save() { impl_->save(); }

std::uint16_t Server::port() const { return impl_->bound_port; }

std::string Server::url() const { return fmt::format("http://{}:{}", impl_->options.host, port()); }

std::unique_lock<std::mutex> Server::lock_store() const {
  return std::unique_lock<std::mutex>(impl_->store_mu);
}

// Takes no lock itself: the caller must hold the one from lock_store(), as with_store does.
Store& Server::store_unlocked() { return impl_->store; }

Uuid Server::add_person(std::string email, std::string name) {
  std::lock_guard lock(impl_->store_mu);
  return impl_->store.add_person(std::move(email), std::move(name));
}

// Call with store_mu held and pass the result to deliver after releasing it. The result is empty
// when joining is turned off, even if invitations were made.
std::vector<Batch> Server::Impl::join_everywhere(Uuid id, bool newcomer) {
  std::vector<Batch> batches;
  if (newcomer && options.invite_on_sign_in) invite_everywhere(id);
  if (!options.join_on_sign_in) return batches;
  for (Uuid ws : store.workspace_ids()) {
    // A member is passed over entirely, so signing in again neither repeats the membership nor
    // puts them back into channels they left.
    if (store.workspace(ws)->deleted || store.member(ws, id)) continue;
    batches.push_back(store.add_member(ws, id, options.join_role));
    // Public channels take the newcomer in, so the sidebar is not empty.
    std::vector<Change> joins;
    for (const auto& [key, obj] : store.workspace(ws)->objects) {
      if (key.kind != "channel" || obj["kind"] != json::Value("public")) continue;
      json::Value channel = obj;
      channel["member_ids"].push_back(id.str());
      // Carries the whole channel with the person added; the 0 is replaced by a real number in
      // append. The changes are gathered and appended after the loop, so the objects are not
      // altered while being walked.
      joins.push_back(Change{0, "channel", key.id, Op::upsert, channel, std::nullopt});
    }
    if (!joins.empty()) batches.push_back(store.append(ws, std::move(joins)));
  }
  return batches;
}

// Call with store_mu held. Invitations go straight into the workspace's list, so nothing is logged
// or delivered. Someone who is a member or already has an invitation to the same address gets no
// second one.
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
    // Stays empty unless an owner is found below; with several owners the first in the map's order
    // is named.
    invite["invited_by"] = "";
    for (const auto& [key, object] : ws.objects) {
      if (key.kind == "member" && object["role"] == json::Value("owner")) {
        invite["invited_by"] = object["name"];
        break;
      }
    }
    invite["sent_at"] = now.str();
    // Seven days are 604800 seconds; the nanoseconds are carried over, so the span is exact.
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
  // Read before the batch is moved away.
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
  // The first change is taken as the member object; a batch without changes gives a default id.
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
  // A refusal by the store becomes false, and nothing is delivered.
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
  // With Push::no the change is in the log and the head has moved, but open sockets are not told;
  // push_logged can send it later.
  if (push == Push::yes) impl_->deliver({std::move(batch)});
  return head;
}

std::int64_t Server::upsert(Uuid workspace, std::string_view kind, json::Value data, Push push) {
  // Parsed before `data` is moved into the change. A missing or malformed id becomes the default
  // id and is not reported.
  auto id = Uuid::parse(data["id"].get_string() ? *data["id"].get_string() : "");
  Change change{0, std::string(kind), id ? *id : Uuid{}, Op::upsert, std::move(data), std::nullopt};
  return append(workspace, {std::move(change)}, push);
}

std::int64_t Server::head(Uuid workspace) const {
  std::lock_guard lock(impl_->store_mu);
  const auto* ws = impl_->store.workspace(workspace);
  // An unknown workspace gives 0 and no error.
  return ws ? ws->head : 0;
}

std::optional<json::Value> Server::object(Uuid workspace, std::string_view kind, Uuid id,
                                          Uuid owner) const {
  std::lock_guard lock(impl_->store_mu);
  const json::Value* v = impl_->store.object(workspace, kind, id, owner);
  if (!v) return std::nullopt;
  // Returns a copy, because the pointer into the store may be used only while the lock is held.
  return *v;
}

}  // namespace vusk::local
