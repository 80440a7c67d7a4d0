/*
 * Carries the live sockets of a workspace from upgrade request to close, and fans presence and
 * change frames out to them. A request passes check_upgrade, open_session makes its session, and
 * websocket_session registers it and reads until the socket ends, while write_loop drains the
 * queue that send fills. Server methods that touch the session lists hand their work to on_io, as
 * those lists have no lock here. The store, the test switches and the socket counts each have
 * their own mutex.
 */
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/websocket.hpp>

#include "localserver/server_p.h"

namespace vusk::local {

namespace {

std::string reason_text(unsigned status) {
  auto reason = http::obsolete_reason(static_cast<http::status>(status));
  return reason.empty() ? std::string("error") : std::string(reason);
}

}  // namespace

namespace server_parts {

json::Value presence_frame(Uuid workspace, Uuid user, bool online) {
  json::Value v;
  v["type"] = "presence";
  v["workspace_id"] = workspace.str();
  v["user_id"] = user.str();
  v["online"] = online;
  return v;
}

}  // namespace server_parts

// Returns the refusal to send, or nullopt once the socket may open. The workspace and user outputs
// are written only on success, so a caller must not read them after a refusal.
std::optional<Response> Server::Impl::check_socket(
    Request& req, std::string_view workspace_text, Uuid& workspace, Uuid& user,
    const std::function<std::optional<Response>(Uuid, Uuid)>& more) {
  {
    // The block ends this lock before the store is locked, so the two are not held together.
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
  // A deleted workspace answers exactly like an unknown one.
  if (!ws || ws->deleted) return Response::error(404, "no such workspace");
  if (!store.member(*id, *person)) return Response::error(403, "not a member of this workspace");
  // Runs with store_mu still held, so the extra check sees the same store state as the membership
  // check before it.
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
  // The captured segment goes on undecoded, because check_socket decodes it. The empty function
  // means no further check.
  return check_socket(req, captures[0], workspace, user, {});
}

std::shared_ptr<WsSession> Server::Impl::open_session(beast::tcp_stream&& stream, Uuid workspace,
                                                      Uuid user) {
  auto session = std::make_shared<WsSession>(std::move(stream), workspace, user);
  session->backlog = options.socket_backlog;
  return session;
}

// The coroutine owns a share of the session, which therefore lives until both this and write_loop
// have finished.
asio::awaitable<void> Server::Impl::websocket_session(std::shared_ptr<WsSession> session,
                                                      http::request<http::string_body> req) {
  boost::system::error_code ec;
  co_await session->ws.async_accept(req, asio::redirect_error(asio::use_awaitable, ec));
  // Leaving here is fine without unregistering, since the session is not yet in the list.
  if (ec || stopping) co_return;
  register_session(session);
  std::optional<std::chrono::milliseconds> every;
  {
    // The setting is copied so that the lock is not held across a co_await.
    std::lock_guard lock(controls_mu);
    every = trickle_every;
  }
  if (every) {
    // No write_loop is started on this path, because its frames would land inside the unfinished
    // trickled one.
    co_await trickle(session, *every);
    session->ended = true;
    unregister_session(session);
    co_return;
  }
  // Writing gets its own coroutine because this one stays in the read, which is also where Beast
  // handles the peer's pings and close frames.
  asio::co_spawn(ioc, write_loop(session), report_exception);
  beast::flat_buffer buffer;
  for (;;) {
    co_await session->ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;
    buffer.consume(buffer.size());  // the client sends nothing the server acts on
  }
  // Cancelling the timer wakes write_loop from its wait, and the flag makes it leave rather than
  // wait again.
  session->ended = true;
  session->signal.cancel();
  unregister_session(session);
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
  // The limit equals the length announced in the header, so the frame does complete if left alone.
  // At 100 ms a byte that takes 6553.5 seconds, about 109 minutes.
  for (int sent = 0; !ec && !stopping && !s->ended && sent < 0xFFFF; ++sent) {
    pause.expires_after(every);
    co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    // Checked again because the server or the session may have ended during the pause.
    if (ec || stopping || s->ended) break;
    co_await asio::async_write(socket, asio::buffer("x", 1),
                               asio::redirect_error(asio::use_awaitable, ec));
  }
}

// The one place that writes queued messages, one after another, since a Beast stream allows a
// single outstanding write.
asio::awaitable<void> Server::Impl::write_loop(std::shared_ptr<WsSession> s) {
  boost::system::error_code ec;
  while (!s->ended) {
    if (s->queue.empty()) {
      // Looked at only when the queue is empty, so messages queued before a clean close still go
      // out first.
      if (s->close_requested) {
        co_await s->ws.async_close(s->close_code, asio::redirect_error(asio::use_awaitable, ec));
        co_return;
      }
      // With no real deadline, only a cancel or a new expiry ends the wait. The error that brings
      // is ignored, and the loop looks at the flags and the queue afresh.
      s->signal.expires_at(asio::steady_timer::time_point::max());
      co_await s->signal.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    // Moved into the coroutine because the write only refers to the bytes and they must outlive
    // it. From here on, queued no longer counts this message.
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

// Merges real sockets with the people set_online added. Being a set, it lists someone with two
// sockets once.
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
  // Must be read before the session joins the list, or the user would always seem online already
  // and nobody would be told. A second socket of the same user thus causes no presence frame.
  bool was_online = online(s->workspace).contains(s->user);
  sessions.push_back(s);
  if (!was_online)
    broadcast(s->workspace, json::dump(presence_frame(s->workspace, s->user, true)), s.get());
  json::Value snapshot;
  snapshot["type"] = "presence_snapshot";
  snapshot["workspace_id"] = s->workspace.str();
  snapshot["online"] = json::Value::empty_array();
  // Taken after the push, so the newcomer finds themselves in their own snapshot.
  for (const auto& u : online(s->workspace)) snapshot["online"].push_back(u.str());
  s->send(json::dump(snapshot));
  update_counts();
}

void Server::Impl::unregister_session(const std::shared_ptr<WsSession>& s) {
  auto it = std::find(sessions.begin(), sessions.end(), s);
  // A repeated call for the same session ends here and announces nothing twice.
  if (it == sessions.end()) return;
  sessions.erase(it);
  // Asked after the erase, so the offline frame goes out only when the user's last socket is gone.
  if (!stopping && !online(s->workspace).contains(s->user)) {
    broadcast(s->workspace, json::dump(presence_frame(s->workspace, s->user, false)));
  }
  update_counts();
}

// Rebuilds the counts from the list instead of adjusting them, so a workspace without sockets has
// no entry and reads as 0. The map is built before locking, to keep the lock short.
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
      // Built anew for each session, because what a frame may contain depends on its reader.
      s->send(json::dump(changes_frame(batch, reader_in(ws->objects, s->user))));
    }
  }
  close_unentitled();
}

// The caller must hold store_mu, since the store is read here without locking.
void Server::Impl::close_unentitled() {
  const auto member = [&](Uuid workspace, Uuid user) {
    const WorkspaceState* ws = store.workspace(workspace);
    return ws && !ws->deleted && store.member(workspace, user);
  };
  for (const auto& s : sessions) {
    if (!member(s->workspace, s->user)) s->close_clean(websocket::close_code::policy_error);
  }
  // A page socket needs more than membership: the page must exist and be visible to the user. A
  // page is only found for a member, so the workspace looked up in the second test is there.
  for (const auto& s : page_sessions) {
    const json::Value* page =
        member(s->workspace, s->user) ? store.object(s->workspace, "wiki_page", s->page) : nullptr;
    if (!page || !may_see(store.workspace(s->workspace)->objects, "wiki_page", *page, s->user)) {
      s->close_clean(websocket::close_code::policy_error);
    }
  }
  // This takes the media lock while store_mu is held, so code holding the media lock must not go
  // on to lock the store.
  media.expel(member);
}

void Server::push_text(Uuid workspace, std::string text) {
  impl_->on_io([impl = impl_.get(), workspace, text = std::move(text)] {
    impl->broadcast(workspace, text);
  });
}

// Sends one identical frame to every socket of the workspace, without the per-reader filtering
// that push_logged gets through deliver_now.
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
    // Released before deliver, because deliver_now locks the store itself.
    std::lock_guard lock(impl_->store_mu);
    batch = impl_->store.logged(workspace, first, last);
  }
  impl_->deliver({std::move(batch)});
}

void Server::close_sockets(Uuid workspace, Close how) {
  impl_->on_io([impl = impl_.get(), workspace, how] {
    // A copy, so closing a session cannot disturb the loop, and it keeps each session alive
    // meanwhile.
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

// Waits for exactly this count, not at least it, and returns false on timeout. A count of 0 is met
// at once by a workspace with no entry.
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

// Each session reads this once, after its handshake, so a change affects only sockets opened
// later.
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
    // Compares the outcome, not the request: someone with a real socket stays online when taken
    // out of the virtual set, and no frame is sent.
    if (impl->online(workspace).contains(person) != was) {
      impl->broadcast(workspace, json::dump(presence_frame(workspace, person, !was)));
    }
  });
}

}  // namespace vusk::local
